// The script window on the demo database: a script of a query, an update, a failing statement and a block that writes
// two lines, run all at once and stepped through with the keys; the selection that runs instead of the statement; the
// transaction buttons and the closing question going through the main window's check of other windows' work; and the
// unattended IZVEDISQL writing its result file.
#include "deploy/runnerregistry.h"
#include "develop/partSQL.h"
#include "shell/pendingwork.h"
#include "shell/sqleditor.h"
#include "shell/themedgrid.h"
#include "sqltools_fixture.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using testsupport::ModalAnswers;
using testsupport::waitFor;

namespace {

const QString script = QStringLiteral("SELECT CUSTOMER_ID, NAME FROM VOXA.CUSTOMERS WHERE CUSTOMER_ID <= 3 ORDER BY 1\n"
                                      "/\n"
                                      "UPDATE VOXA.ORDERS SET NOTE = 'script' WHERE ORDER_ID = 1001\n"
                                      "/\n"
                                      "SELECT * FROM VOXA.NO_SUCH_TABLE\n"
                                      "/\n"
                                      "BEGIN\n"
                                      "  DBMS_OUTPUT.PUT_LINE('first');\n"
                                      "  DBMS_OUTPUT.PUT_LINE('second');\n"
                                      "END;\n"
                                      "/\n");

class ScriptWindow : public sqltools::SqlToolsTest {
protected:
    TfmSQLPart* open()
    {
        EXPECT_TRUE(main->openWindow(QStringLiteral("tbWSPart")));
        auto* w = newestWindow<TfmSQLPart>();
        EXPECT_TRUE(w);
        EXPECT_TRUE(w->objectName().startsWith(QLatin1String("fmSQLPart")));
        return w;
    }
    static QString pane(TfmSQLPart* w) { return w->outputLines().join(QLatin1Char('\n')); }
    QString noteOf1001(db::Session* on = nullptr)
    {
        return column(QStringLiteral("SELECT NVL(NOTE, '-') FROM VOXA.ORDERS WHERE ORDER_ID = 1001"), on).value(0);
    }
    static void key(TfmSQLPart* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w->mePart, k, mods);
    }
};

TEST_F(ScriptWindow, ExecuteAllRunsEveryStatementAndKeepsEveryOutcome)
{
    TfmSQLPart* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowTitle().startsWith(QLatin1String("WorkSheet-SCRIPT  (VOXA@DEMO)")));
    w->mePart->setText(script);
    w->mePart->setCursorPosition(0, 0);
    const QString before = noteOf1001();
    ModalAnswers answers;
    w->spAll->click();
    ASSERT_EQ(answers.texts.size(), 1);
    // The end says so, and that one statement failed: its error is not hidden by the statements after it.
    EXPECT_TRUE(answers.texts[0].contains(QLatin1String("END"))) << answers.texts[0].toStdString();
    EXPECT_TRUE(answers.texts[0].contains(QLatin1String("1 of 4 statements failed"))) << answers.texts[0].toStdString();

    // The pane keeps the failure and what the block wrote, each under its statement, and counts the rest.
    const QStringList lines = w->outputLines();
    const QString hashes(80, QLatin1Char('#'));
    const QString underline(80, QLatin1Char('_'));
    const QString dashes(53, QLatin1Char('-'));
    EXPECT_EQ(lines,
        (QStringList { hashes, "SELECT * FROM VOXA.NO_SUCH_TABLE", underline, "ERROR:", dashes,
            "ORA-00942: table or view does not exist", "", "STATEMENT:", dashes, "SELECT * FROM VOXA.NO_SUCH_TABLE",
            "", //
            hashes, "BEGIN", "  DBMS_OUTPUT.PUT_LINE('first');", "  DBMS_OUTPUT.PUT_LINE('second');", "END;", underline,
            "first", "second", "", //
            "Statements run: 4, failed: 1." }));
    EXPECT_EQ(w->pcPart->currentWidget(), w->tabMemo);

    // The update waits in the main session's transaction: others do not see it until Commit.
    EXPECT_EQ(noteOf1001(main->osOracle), QStringLiteral("script"));
    EXPECT_EQ(noteOf1001(), before);
    EXPECT_TRUE(w->btCommit->isEnabled());
    EXPECT_TRUE(w->holdsOpenWork());
    w->btCommit->click();
    EXPECT_EQ(noteOf1001(), QStringLiteral("script"));
    EXPECT_FALSE(w->btCommit->isEnabled());
    EXPECT_FALSE(w->holdsOpenWork());
}

TEST_F(ScriptWindow, KeysStepThroughTheStatementsAndRunTheCurrentOne)
{
    TfmSQLPart* w = open();
    ASSERT_TRUE(w);
    w->mePart->setText(script);
    w->spEdit->click(); // out of edit mode: the keys step and run
    ASSERT_FALSE(w->editMode());
    w->mePart->setFocus();
    w->mePart->setCursorPosition(0, 5);
    key(w, Qt::Key_Down);
    EXPECT_EQ(
        w->mePart->selectedText(), QStringLiteral("UPDATE VOXA.ORDERS SET NOTE = 'script' WHERE ORDER_ID = 1001"));
    key(w, Qt::Key_Down);
    EXPECT_EQ(w->mePart->selectedText(), QStringLiteral("SELECT * FROM VOXA.NO_SUCH_TABLE"));
    key(w, Qt::Key_Up);
    EXPECT_EQ(
        w->mePart->selectedText(), QStringLiteral("UPDATE VOXA.ORDERS SET NOTE = 'script' WHERE ORDER_ID = 1001"));
    key(w, Qt::Key_F9);
    EXPECT_EQ(pane(w), QStringLiteral("Done"));
    EXPECT_EQ(w->pcPart->currentWidget(), w->tabMemo);
    EXPECT_TRUE(w->btCommit->isEnabled());

    // Ctrl + Enter on the first statement: its rows in the grid.
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w->pcPart->currentWidget(), w->tabResult);
    ASSERT_TRUE(w->quDyn->active());
    EXPECT_EQ(w->quDyn->recordCount(), 3);

    // 18 selected characters run as they are; 17 run the whole statement.
    struct Case {
        int length;
        bool rows;
    };
    for (const Case& c : std::vector<Case> { { 18, false }, { 17, true } }) {
        SCOPED_TRACE(c.length);
        w->mePart->setSelection(0, 0, 0, c.length);
        key(w, Qt::Key_F9);
        EXPECT_EQ(w->quDyn->active(), c.rows);
        if (!c.rows) {
            EXPECT_TRUE(pane(w).contains(
                QLatin1String("STATEMENT:\n") + QString(53, QLatin1Char('-')) + QLatin1String("\nSELECT CUSTOMER_ID")))
                << pane(w).toStdString();
            EXPECT_FALSE(pane(w).contains(QLatin1String("NAME FROM")));
        }
    }
    // A double click runs the statement under the mouse: the block writes its two lines.
    const int position = w->mePart->positionFromLineIndex(7, 4);
    const QPoint at(int(w->mePart->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, long(position))),
        int(w->mePart->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, long(position))) + 4);
    QTest::mouseDClick(w->mePart->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(waitFor([&] { return pane(w) == QLatin1String("first\nsecond"); })) << pane(w).toStdString();
    w->btRollback->click();
    EXPECT_NE(noteOf1001(main->osOracle), QStringLiteral("script"));
}

TEST_F(ScriptWindow, CommitRollbackAndClosingAskAboutOtherWindowsWork)
{
    TfmSQLPart* w = open();
    ASSERT_TRUE(w);
    w->mePart->setText(QStringLiteral("UPDATE VOXA.ORDERS SET NOTE = 'mine' WHERE ORDER_ID = 1001\n/\n"));
    w->mePart->setCursorPosition(0, 0);
    w->spExe->click();
    ASSERT_EQ(noteOf1001(main->osOracle), QStringLiteral("mine"));

    // Another window holds work on the main session: Rollback asks first, and No leaves everything as it is.
    QObject other;
    shell::registerPendingWork(&other, [](const db::Session&) { return QStringLiteral("Table structure: changes"); });
    {
        ModalAnswers no(7);
        w->btRollback->click();
        ASSERT_EQ(no.texts.size(), 1);
        EXPECT_TRUE(no.texts[0].contains(QLatin1String("Table structure: changes"))) << no.texts[0].toStdString();
    }
    EXPECT_EQ(noteOf1001(main->osOracle), QStringLiteral("mine"));
    shell::unregisterPendingWork(&other);

    // Closing asks whether to commit what this window left open; Yes commits it.
    {
        ModalAnswers yes(6);
        w->close();
        ASSERT_TRUE(waitFor([] { return !newestWindow<TfmSQLPart>(); }));
        ASSERT_EQ(yes.texts.size(), 1);
        EXPECT_TRUE(yes.texts[0].contains(QLatin1String("Commit current transaction?")));
    }
    EXPECT_EQ(noteOf1001(), QStringLiteral("mine"));
}

TEST_F(ScriptWindow, ClosingWithNothingOfItsOwnAsksNothing)
{
    TfmSQLPart* w = open();
    ASSERT_TRUE(w);
    // Another window's change keeps the main session in a transaction; this window has none of its own.
    db::Query q(main->osOracle);
    q.setSql(QStringLiteral("UPDATE VOXA.ORDERS SET NOTE = 'theirs' WHERE ORDER_ID = 1002"));
    q.execute();
    w->mePart->setText(QStringLiteral("SELECT 1 FROM DUAL"));
    w->spExe->click();
    ModalAnswers answers;
    w->close();
    ASSERT_TRUE(waitFor([] { return !newestWindow<TfmSQLPart>(); }));
    EXPECT_TRUE(answers.texts.isEmpty());
    EXPECT_TRUE(main->osOracle->inTransaction());
    main->osOracle->rollback();
}

TEST_F(ScriptWindow, ARunOfAllStopsBetweenStatementsWhenPressedAgain)
{
    TfmSQLPart* w = open();
    ASSERT_TRUE(w);
    QString slow;
    for (int i = 0; i < 10; ++i)
        slow += QStringLiteral("BEGIN DBMS_LOCK.SLEEP(0.03); END;\n/\n");
    w->mePart->setText(slow);
    w->mePart->setCursorPosition(0, 0);
    // Pressed again as soon as the run lets the window take its events.
    QTimer::singleShot(0, w, [w] { w->spAll->click(); });
    ModalAnswers answers;
    w->spAll->click();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_FALSE(w->running());
    const QString last = w->outputLines().last();
    EXPECT_TRUE(last.startsWith(QLatin1String("Statements run: "))) << last.toStdString();
    const int run = last.section(QLatin1Char(' '), 2, 2).chopped(1).toInt();
    EXPECT_GE(run, 1);
    EXPECT_LT(run, 10);
    EXPECT_EQ(w->spAll->text(), QStringLiteral("Execute all scripts"));
}

TEST_F(ScriptWindow, ALoadedFileOpensAgainWithTheNextWindow)
{
    write(path(QStringLiteral("kept.sql")), QStringLiteral("SELECT 1 FROM DUAL\r\n/\r\nSELECT 2 FROM DUAL\r\n"));
    TfmSQLPart* w = open();
    ASSERT_TRUE(w);
    {
        ModalAnswers answers;
        answers.file(path(QStringLiteral("kept.sql")));
        w->miLoad->trigger();
    }
    EXPECT_EQ(w->mePart->text(), QStringLiteral("SELECT 1 FROM DUAL\r\n/\r\nSELECT 2 FROM DUAL\r\n"));
    EXPECT_EQ(main->CurrentPartFile, QStringLiteral("kept.sql"));
    EXPECT_EQ(QDir(main->CurrentPartInitDir), QDir(tmp.path()));
    w->close();
    ASSERT_TRUE(waitFor([] { return !newestWindow<TfmSQLPart>(); }));
    TfmSQLPart* again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->mePart->text(), QStringLiteral("SELECT 1 FROM DUAL\r\n/\r\nSELECT 2 FROM DUAL\r\n"));
    // New forgets the file; Save As names it again.
    again->miNew->trigger();
    EXPECT_TRUE(again->mePart->text().isEmpty());
    EXPECT_TRUE(main->CurrentPartFile.isEmpty());
    again->mePart->setText(QStringLiteral("SELECT 3 FROM DUAL"));
    {
        ModalAnswers answers;
        answers.file(path(QStringLiteral("saved")));
        again->miSaveAs->trigger();
    }
    EXPECT_EQ(read(path(QStringLiteral("saved.sql"))), QStringLiteral("SELECT 3 FROM DUAL\r\n"));
    EXPECT_EQ(main->CurrentPartFile, QStringLiteral("saved.sql"));
}

TEST_F(ScriptWindow, TheResultAsTextUsesTheExportSeparator)
{
    main->currDescriptor = QStringLiteral(";");
    TfmSQLPart* w = open();
    ASSERT_TRUE(w);
    w->mePart->setText(
        QStringLiteral("SELECT CUSTOMER_ID, CITY FROM VOXA.CUSTOMERS WHERE CUSTOMER_ID IN (1, 2) ORDER BY 1"));
    w->spExe->click();
    ASSERT_EQ(w->pcPart->currentWidget(), w->tabResult);
    w->spShraniVText->click();
    EXPECT_EQ(w->outputLines(),
        (QStringList { "CUSTOMER_ID   CITY   ", QString(80, QLatin1Char('-')), "1;Maribor", "2;Celje" }));
}

// IZVEDISQL through its registered window part, as the command runner calls it.
class StatementFileRun : public ScriptWindow {
protected:
    deploy::RunnerCommandResult runFile(const QString& p1)
    {
        const deploy::RunnerCommandHandler* handler = deploy::runnerCommandHandler(QStringLiteral("IZVEDISQL"));
        EXPECT_TRUE(handler);
        if (!handler)
            return {};
        deploy::RunnerCommandContext context { *main, {} };
        context.command.word = QStringLiteral("IZVEDISQL");
        context.command.p1 = p1;
        context.command.resultName = result();
        return (*handler)(context);
    }
    QString result() const { return path(QStringLiteral("QUDEMO.txt")); }
};

TEST_F(StatementFileRun, WritesTheHeaderEveryStatementAndItsResultToTheResultFile)
{
    write(path(QStringLiteral("run.sql")),
        QStringLiteral("SELECT CUSTOMER_ID, CITY FROM VOXA.CUSTOMERS WHERE CUSTOMER_ID IN (1, 2) ORDER BY 1\r\n/\r\n"
                       "UPDATE VOXA.ORDERS SET NOTE = 'file' WHERE ORDER_ID = 1003\r\n/\r\nCOMMIT\r\n/\r\n"));
    // The command file names it in upper case: it is found all the same.
    const deploy::RunnerCommandResult r = runFile(path(QStringLiteral("RUN.SQL")));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    const QString stars(48, QLatin1Char('*'));
    const QString hashes(80, QLatin1Char('#'));
    const QString underline(80, QLatin1Char('_'));
    const QString dashes(80, QLatin1Char('-'));
    const QStringList expected {
        stars, "DEMO TRGOVINA D.O.O.", "Slovenska cesta 1,1000 Ljubljana", "+386 1 234 56 78", stars, "", "", "", //
        hashes, "SELECT CUSTOMER_ID, CITY FROM VOXA.CUSTOMERS WHERE CUSTOMER_ID IN (1, 2) ORDER BY 1", underline, //
        "CUSTOMER_ID   CITY   ", dashes, "1,Maribor", "2,Celje", "", "", "", //
        hashes, "UPDATE VOXA.ORDERS SET NOTE = 'file' WHERE ORDER_ID = 1003", underline, "Done", "", dashes, "", "",
        "", //
        hashes, "COMMIT", underline, "Done", "", dashes, "", "", "", //
    };
    EXPECT_EQ(read(result()), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_EQ(column(QStringLiteral("SELECT NOTE FROM VOXA.ORDERS WHERE ORDER_ID = 1003")), QStringList { "file" });
}

TEST_F(StatementFileRun, AFailedStatementOrAnOpenTransactionFailsTheCommandButTheFileIsWritten)
{
    write(path(QStringLiteral("broken.sql")),
        QStringLiteral(
            "UPDATE VOXA.ORDERS SET NOTE = 'lost' WHERE ORDER_ID = 1004\n/\nSELECT * FROM VOXA.NO_SUCH_TABLE\n/\n"
            "SELECT 1 FROM DUAL\n/\n"));
    const deploy::RunnerCommandResult r = runFile(path(QStringLiteral("broken.sql")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QLatin1String("1 of 3 statements failed"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QLatin1String("rolled back"))) << r.message.toStdString();
    const QStringList lines = read(result()).split(QStringLiteral("\r\n"));
    const int error = int(lines.indexOf(QStringLiteral("ERROR:")));
    ASSERT_GE(error, 0);
    // No text form after the failed statement; the run went on with the next one.
    EXPECT_EQ(lines.mid(error + 6, 5),
        (QStringList { "SELECT * FROM VOXA.NO_SUCH_TABLE", "", "", "", QString(80, QLatin1Char('#')) }));
    EXPECT_TRUE(lines.contains(QStringLiteral("SELECT 1 FROM DUAL")));
    // What the statements left open was rolled back, not committed.
    EXPECT_FALSE(main->osOracle->inTransaction());
    EXPECT_NE(column(QStringLiteral("SELECT NVL(NOTE, '-') FROM VOXA.ORDERS WHERE ORDER_ID = 1004")).value(0),
        QStringLiteral("lost"));
}

TEST_F(StatementFileRun, AMissingFileFailsAtOnce)
{
    const deploy::RunnerCommandResult r = runFile(path(QStringLiteral("none.sql")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QLatin1String("none.sql"))) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(result()));
}

} // namespace
