// What the script executor says to the person who runs a script by hand: a failed row's message with the server's
// error, what a stopped run left, the failed rows kept in the list, Enter loading the file, the captions in both
// languages, empty error cells, and the statistics of every owner. Dialogs are answered by the shared answerer.
#include "db/dataset.h"
#include "script_window_fixture.h"
#include "shell/themedgrid.h"
#include "support/modalanswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

using testsupport::ModalAnswers;
using testsupport::waitFor;

namespace {

// What a message dialog showed: its text, its buttons and whether its icon is the warning icon.
struct ShownDialog {
    QString text;
    QStringList buttons;
    bool warning = false;
};

void watchDialogs(ModalAnswers& answers, std::vector<ShownDialog>& shown)
{
    answers.handle([&shown](QDialog* dialog) {
        ShownDialog d;
        if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("Message")))
            d.text = message->text();
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            d.buttons << b->objectName();
        if (auto* image = dialog->findChild<QLabel*>(QStringLiteral("Image"))) {
            const QImage warning
                = dialog->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, dialog).pixmap(32, 32).toImage();
            d.warning = image->pixmap().toImage() == warning;
        }
        shown.push_back(d);
        return false; // answered as usual
    });
}

} // namespace

class ScriptMessages : public deploytest::ScriptWindowTest { };

TEST_F(ScriptMessages, ARowThatBreaksTheRunOffShowsTheServersErrorAndStaysInTheList)
{
    open();
    ASSERT_TRUE(store(QStringLiteral("V0850"),
        QStringLiteral("SELECT 1 FROM DUAL\n/\nINSERT INTO VOXA.NO_SUCH VALUES (1)\n/\nSELECT 3 FROM DUAL\n/\n")));
    std::vector<ShownDialog> shown;
    {
        ModalAnswers answers(shell::mrOk);
        watchDialogs(answers, shown);
        window->spExecAllScript->click();
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QLatin1String("INSERT INTO VOXA.NO_SUCH VALUES (1)")))
        << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(QLatin1String("ORA-00942"))) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].buttons, QStringList { "OK" });
    EXPECT_TRUE(shown[0].warning);

    // The list shows every row of the script, the failed one current.
    EXPECT_EQ(window->cbShowType->currentText(), QStringLiteral("A - ALL"));
    EXPECT_EQ(window->quSkripte->recordCount(), 3);
    EXPECT_EQ(window->currentRow().counter, 2);
    EXPECT_EQ(rowsOf(QStringLiteral("V0850")), (QStringList { "1 X", "2 E", "3 N" }));
}

TEST_F(ScriptMessages, StopSaysHowManyRowsAreLeft)
{
    open();
    // Another session holds the table, so the first statement waits on the thread until it is released.
    value(QStringLiteral("create table voxa.deploy_m (a number)"));
    db::Session holder;
    logOn(holder);
    db::Query lock(&holder);
    lock.setSql(QStringLiteral("LOCK TABLE VOXA.DEPLOY_M IN EXCLUSIVE MODE"));
    lock.execute();
    ASSERT_TRUE(store(QStringLiteral("V0851"),
        QStringLiteral("LOCK TABLE VOXA.DEPLOY_M IN EXCLUSIVE MODE\n/\nINSERT INTO VOXA.DEPLOY_M VALUES (2)\n/\n"
                       "INSERT INTO VOXA.DEPLOY_M VALUES (3)\n/\n")));
    window->cbThread->setChecked(true);
    QTimer step;
    step.setInterval(10);
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (window->laCurrent->text() == QLatin1String("1") && !window->threadNadaljuj && window->btStop->isEnabled()) {
            window->btStop->click();
            holder.commit();
            step.stop();
        }
    });
    step.start();
    std::vector<ShownDialog> shown;
    {
        ModalAnswers answers(shell::mrOk);
        watchDialogs(answers, shown);
        window->spExecAllScript->click();
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("RUN STOPPED: 2 ROWS LEFT NOT EXECUTED"));
    EXPECT_TRUE(shown[0].warning);
    EXPECT_EQ(rowsOf(QStringLiteral("V0851")), (QStringList { "1 X", "2 N", "3 N" }));
    EXPECT_EQ(window->laToExecute->text(), QStringLiteral("2"));

    // Run again to its end: now it is done.
    shown.clear();
    {
        ModalAnswers answers(shell::mrOk);
        watchDialogs(answers, shown);
        window->spExecAllScript->click();
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("SCRIPTS EXECUTED OK"));
}

TEST_F(ScriptMessages, EnterInTheScriptNameLoadsTheFile)
{
    open();
    writeFile(QStringLiteral("v0852.sql"), QStringLiteral("SELECT 52 FROM DUAL\n/\n"));
    window->tbOpenF->click();
    window->edDir->setText(scriptDir());
    window->edSkripta->clear();
    window->edSkripta->setFocus();
    QTest::keyClicks(window->edSkripta, QStringLiteral("v0852"));
    EXPECT_EQ(window->edSkripta->text(), QStringLiteral("V0852")); // shown in upper case
    EXPECT_FALSE(window->btScriptPut->isEnabled());
    QTest::keyClick(window->edSkripta, Qt::Key_Return);
    EXPECT_TRUE(window->meVse->text().contains(QLatin1String("SELECT 52 FROM DUAL")));
    EXPECT_TRUE(window->btScriptPut->isEnabled());
    EXPECT_FALSE(window->btSaveScript->isEnabled());
}

TEST_F(ScriptMessages, CaptionsSayWhatTheButtonsDoInBothLanguages)
{
    struct Case {
        const char* language;
        const char* reset;
        const char* deleteAll;
        const char* deleteOne;
    };
    const Case cases[] = {
        { "ANG", "Set status \"NOT EXECUTED\" on chosen scripts", "Delete chosen scripts (permanent)",
            "Set status to deleted" },
        { "SLO", "Postavi status neizvedeno na vseh izbranih skriptah", "Dokončno briši izbrane skripte",
            "Postavi status brisan na trenutni skripti" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        main->currLanguage = QLatin1String(c.language);
        open();
        EXPECT_EQ(window->sbNeizvedeno->text(), QString::fromUtf8(c.reset));
        EXPECT_EQ(window->spDeleteAll->text(), QString::fromUtf8(c.deleteAll));
        EXPECT_EQ(window->spDelete->text(), QString::fromUtf8(c.deleteOne));
        window->close();
        ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    }
}

TEST_F(ScriptMessages, AnEmptyOutcomeIsAnEmptyCell)
{
    open();
    ASSERT_TRUE(store(QStringLiteral("V0853"), QStringLiteral("SELECT 1 FROM DUAL\n/\nSELECT 2 FROM DUAL\n/\n")));
    {
        ModalAnswers answers(shell::mrOk);
        window->spExecAllScript->click();
    }
    window->cbShowType->setCurrentIndex(window->cbShowType->findText(QStringLiteral("A - ALL")));
    ASSERT_EQ(window->quSkripte->recordCount(), 2);
    window->resize(1000, 600);
    window->show();
    QAbstractItemModel* model = window->dbgSkripte->model();
    int errColumn = -1;
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c) {
        titles << model->headerData(c, Qt::Horizontal).toString();
        if (titles.last().compare(QLatin1String("SCRIPT_ERR"), Qt::CaseInsensitive) == 0)
            errColumn = c;
    }
    ASSERT_GE(errColumn, 0) << titles.join(' ').toStdString();
    // The row that is not current: its outcome cell is painted in one colour, with no "null" in it.
    const int row = window->currentRow().counter == 1 ? 1 : 0;
    const QModelIndex index = model->index(row, errColumn);
    EXPECT_TRUE(model->data(index).toString().isEmpty());
    window->dbgSkripte->scrollTo(index);
    const QRect cell = window->dbgSkripte->visualRect(index).adjusted(1, 1, -1, -1);
    ASSERT_FALSE(cell.isEmpty());
    const QImage image = window->dbgSkripte->viewport()->grab(cell).toImage();
    const QRgb first = image.pixel(0, 0);
    int different = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            different += image.pixel(x, y) != first ? 1 : 0;
    EXPECT_EQ(different, 0);
}

TEST_F(ScriptMessages, TheStatisticsShowEachOwnersRowsWithTheOwner)
{
    value(QStringLiteral("insert into vexo_util.vexo_exs (script_name, script_counter, script_stat, script_cont, "
                         "script_owner, script_date) values ('V0854', 1, 'X', 'SELECT 1 FROM DUAL', 'VZAS1', "
                         "to_date('01.02.2024','DD.MM.YYYY'))"));
    value(QStringLiteral("insert into vexo_util.vexo_exs (script_name, script_counter, script_stat, script_cont, "
                         "script_owner, script_date) values ('V0854', 1, 'E', 'SELECT 1 FROM DUAL', 'VZAS2', "
                         "to_date('01.02.2024','DD.MM.YYYY'))"));
    open();
    window->tbStat->click();
    window->edStatScript->setText(QStringLiteral("V0854"));
    window->btStatRefresh->click();
    ASSERT_EQ(window->sgStat->rowCount(), 2);
    QStringList rows;
    for (int r = 0; r < 2; ++r) {
        QStringList cells;
        for (int c : { 0, 1, 3, 5 })
            cells << (window->sgStat->item(r, c) ? window->sgStat->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, (QStringList { "V0854|VZAS1|1|", "V0854|VZAS2||1" }));
}
