// A re-run of a script that did not run to its end, by the program run as a scheduler runs it: after a row that
// failed, and after the program was killed in the middle of a script, the run does not store or run the script again
// (nothing runs twice) but fails, naming the rows left and the first failed row's error, so that a person finishes it.
#include "program_fixture.h"
#include "support/waitfor.h"

#include <csignal>

namespace {

using deploytest::Outcome;
using deploytest::RunnerProgram;

class RunnerRerun : public RunnerProgram { };

TEST_F(RunnerRerun, AReRunAfterAFailedRowFailsAndNamesWhatIsLeft)
{
    write(scriptDir() + QStringLiteral("/v3101_rerun.sql"),
        QStringLiteral("CREATE TABLE VOXA.RERUN_T (A NUMBER)\n/\nINSERT INTO VOXA.RERUN_T VALUES (1)\n/\n"
                       "INSERT INTO VOXA.NO_SUCH_TABLE VALUES (1)\n/\nINSERT INTO VOXA.RERUN_T VALUES (3)\n/\n"));
    write(work + QStringLiteral("/rerun.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V3101_RERUN ") + scriptDir() + QLatin1Char('\n'));
    const Outcome first = run({ "@rerun.txt" });
    ASSERT_EQ(first.code, 1) << first.err.toStdString();

    const Outcome again = run({ "@rerun.txt" });
    EXPECT_EQ(again.code, 1) << again.err.toStdString();
    const QString says = QStringLiteral(
        "Line 2: SCRIPT failed: the script V3101_RERUN was stored before and is not finished (4 rows: 1 not executed "
        "(N), 1 failed (E)); row 3 failed first: ORA-00942");
    EXPECT_TRUE(again.err.contains(says)) << again.err.toStdString();
    EXPECT_TRUE(read(errorFile()).startsWith(says)) << read(errorFile()).toStdString();
    // Nothing ran twice, nothing more ran.
    EXPECT_EQ(rows("DEMO", "select a from voxa.rerun_t"), (std::vector<std::string> { "1" }));
    EXPECT_EQ(scriptRows("DEMO", "V3101_RERUN"),
        (std::vector<std::string> { "1 X VOXA", "2 X VOXA", "3 E VOXA", "4 N VOXA" }));

    // Finished by hand (here: the failed row set aside, the last one run), the script counts as deployed.
    execute("DEMO",
        "update vexo_util.vexo_exs set script_stat = decode(script_counter, 3, 'D', 'X') where "
        "script_name = 'V3101_RERUN'");
    const Outcome finished = run({ "@rerun.txt" });
    EXPECT_EQ(finished.code, 0) << finished.err.toStdString();
    EXPECT_TRUE(finished.err.contains(QLatin1String("Line 2: the script V3101_RERUN was stored and executed before (3 "
                                                    "rows executed); it is not stored or run again.")))
        << finished.err.toStdString();
}

TEST_F(RunnerRerun, AReRunAfterTheProgramWasKilledMidScriptFails)
{
    // Row 1 makes the table, rows 2 to 185 fill it, row 186 leaves a mark and sleeps until the program is killed,
    // rows 187 to 400 would fill it further.
    QString script = QStringLiteral("CREATE TABLE VOXA.KILL_T (A NUMBER)\n/\n");
    for (int i = 2; i <= 185; ++i)
        script += QStringLiteral("INSERT INTO VOXA.KILL_T VALUES (%1)\n/\n").arg(i);
    script += QStringLiteral(
        "DECLARE\n  f UTL_FILE.FILE_TYPE;\nBEGIN\n  f := UTL_FILE.FOPEN('.', 'row186.txt', 'w');\n"
        "  UTL_FILE.PUT_LINE(f, 'at work');\n  UTL_FILE.FCLOSE(f);\n  DBMS_LOCK.SLEEP(600);\nEND;\n/\n");
    for (int i = 187; i <= 400; ++i)
        script += QStringLiteral("INSERT INTO VOXA.KILL_T VALUES (%1)\n/\n").arg(i);
    write(scriptDir() + QStringLiteral("/v3102_killed.sql"), script);
    write(work + QStringLiteral("/killed.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V3102_KILLED ") + scriptDir() + QLatin1Char('\n'));
    const QString mark = QDir(databases).filePath(QStringLiteral("DEMO/files/row186.txt"));
    QFile::remove(mark);

    {
        const std::unique_ptr<QProcess> program = start({ "@killed.txt" });
        const bool reached = testsupport::waitFor(
            [&] { return QFile::exists(mark) || program->state() == QProcess::NotRunning; }, 170000);
        ::kill(pid_t(program->processId()), SIGKILL);
        program->waitForFinished();
        ASSERT_TRUE(reached && QFile::exists(mark))
            << "row 186 was never reached: " << program->readAllStandardError().toStdString();
    }

    const Outcome again = run({ "@killed.txt" });
    EXPECT_EQ(again.code, 1) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QLatin1String("the script V3102_KILLED was stored before and is not finished (400 "
                                                 "rows: 215 not executed (N), 0 failed (E))")))
        << again.err.toStdString();
    // Each row that ran, ran once; the one at work when the program was killed left nothing.
    EXPECT_EQ(
        rows("DEMO", "select count(*) || ' ' || count(distinct a) || ' ' || min(a) || ' ' || max(a) from voxa.kill_t"),
        (std::vector<std::string> { "184 184 2 185" }));
    EXPECT_EQ(rows("DEMO",
                  "select script_stat || ' ' || count(*) || ' ' || min(script_counter) || ' ' || max(script_counter) "
                  "from vexo_util.vexo_exs where script_name = 'V3102_KILLED' group by script_stat order by 1"),
        (std::vector<std::string> { "N 215 186 400", "X 185 1 185" }));
}

} // namespace
