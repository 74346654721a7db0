// The table-size window on a fresh demo database, logged on as VOXA: the job started and stopped with the buttons'
// states, a posted change of its settings, and the report on the demo's snapshots. Pictures in both languages when
// DREMMOX_SHOTS_DIR is set.
#include "admin/fmDT.h"
#include "jobwindows_fixture.h"
#include "support/shots.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using jobwindows::JobDialogs;

constexpr int kYes = 6;
constexpr int kNo = 7;

class TableSizeWindow : public jobwindows::JobWindowTest {
protected:
    TFmDolTabel* open(const QString& language = QStringLiteral("ANG"))
    {
        if (!main)
            start("12.1", language);
        auto* w = qobject_cast<TFmDolTabel*>(admin::openTableSizeWindow(*main));
        EXPECT_TRUE(w);
        return w;
    }
    QString jobs() { return value(QStringLiteral("select count(*) from dba_jobs where upper(what) like '%VEXO_DT%'")); }
    static QStringList rows(TFmDolTabel* w)
    {
        QStringList out;
        for (int r = 0; r < w->sgRez->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << (w->sgRez->item(r, c) ? w->sgRez->item(r, c)->text() : QString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(TableSizeWindow, StartAndStopWithTheButtonsStates)
{
    JobDialogs dialogs;
    TFmDolTabel* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Calculate Tables size"));
    EXPECT_TRUE(w->btStart->isEnabled());
    EXPECT_FALSE(w->btStop->isEnabled());
    EXPECT_EQ(w->dbeTimeFrom->text(), QStringLiteral("22"));

    dialogs.reply(kNo);
    w->btStart->click();
    EXPECT_EQ(dialogs.texts.value(0), QStringLiteral("Starting Job?"));
    EXPECT_EQ(jobs(), QStringLiteral("0"));
    dialogs.reply(kYes);
    w->btStart->click();
    EXPECT_EQ(jobs(), QStringLiteral("1"));
    EXPECT_FALSE(w->btStart->isEnabled());
    EXPECT_TRUE(w->btStop->isEnabled());
    EXPECT_EQ(w->dbeUser->text(), QStringLiteral("VOXA"));

    // Another user may not stop it.
    main->connUser = QStringLiteral("MNOVAK");
    w->btStop->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !"));
    EXPECT_EQ(jobs(), QStringLiteral("1"));
    main->connUser = QStringLiteral("VOXA");
    dialogs.reply(kYes);
    w->btStop->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("STOP THE JOB? "));
    // Removed and committed: another session no longer lists it.
    EXPECT_EQ(jobs(), QStringLiteral("0"));
    EXPECT_FALSE(main->osOracle->inTransaction());
    EXPECT_TRUE(w->btStart->isEnabled());
    EXPECT_FALSE(w->btStop->isEnabled());
}

TEST_F(TableSizeWindow, PostedSettingsAreSavedAndAStartNeedsAnHour)
{
    JobDialogs dialogs;
    TFmDolTabel* w = open();
    w->dbeTimeFrom->setText(QStringLiteral("25"));
    w->dbmViewTables->setPlainText(QStringLiteral("CUSTOMERS,O'BRIEN"));
    w->btPost->click();
    EXPECT_EQ(value(QStringLiteral("select dt_timefrom || ' ' || dt_view_tables from vexo_util.imon_param")),
        QStringLiteral("25 CUSTOMERS,O'BRIEN"));
    w->btStart->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("The setting From (hour) must be a whole hour from 0 to 23."));
    EXPECT_EQ(jobs(), QStringLiteral("0"));
    // Cancel brings back what is saved.
    w->dbeOwners->setText(QStringLiteral("NOBODY"));
    w->btCancel->click();
    EXPECT_EQ(w->dbeOwners->text(), QStringLiteral("VOXA,BILDOR"));
}

TEST_F(TableSizeWindow, ReportOnTheDemosSnapshots)
{
    JobDialogs dialogs;
    TFmDolTabel* w = open(QStringLiteral("SLO"));
    w->btOsvezi->click();
    EXPECT_EQ(w->pcMain->currentWidget(), w->tsPregledi);
    EXPECT_EQ(rows(w).size(), 5);
    w->edTabela->setText(QStringLiteral("CUSTOMERS"));
    w->edZapisov->setText(QStringLiteral("1000"));
    w->btOsvezi->click();
    // The detail rows stay; the summary of a table that grew less than the threshold goes.
    EXPECT_EQ(rows(w).size(), 6);
    EXPECT_EQ(rows(w).first(), QStringLiteral("CUSTOMERS|1,363|2|6|"));
    EXPECT_EQ(rows(w).last(), QStringLiteral("||||"));
    w->edDatumOD->setText(QStringLiteral("1.1.2000"));
    w->edDatumDo->setText(QStringLiteral("2.1.2000"));
    w->btOsvezi->click();
    EXPECT_EQ(rows(w), QStringList({ "||||" }));
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    w->edDatumOD->setText(QStringLiteral("2000-01-01"));
    w->btOsvezi->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("Datuma obdobja se pišeta kot DD.MM.YYYY."));
}

TEST_F(TableSizeWindow, Pictures)
{
    const QString dir = testsupport::shotsDirectory();
    if (dir.isEmpty())
        GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
    for (const char* language : { "SLO", "ANG" }) {
        JobDialogs dialogs;
        TFmDolTabel* w = open(QString::fromLatin1(language));
        testsupport::saveShot(w, dir, QStringLiteral("tablesize_settings_") + QLatin1String(language));
        w->edTabela->setText(QStringLiteral("*"));
        w->btOsvezi->click();
        testsupport::saveShot(w, dir, QStringLiteral("tablesize_report_") + QLatin1String(language));
        TearDown();
        QDir(path(QStringLiteral("DEMO"))).removeRecursively();
    }
}

} // namespace
