// The program itself run unattended, as a scheduler runs it: command files that store and run scripts on the demo
// database (once, and over the two instances of instance.txt), a script that breaks off, the last-version check,
// usage and logon errors with their exit statuses and messages, and a run over the demo's three installations.
#include "admin/admin_fixture.h"
#include "program_fixture.h"

namespace {

using deploytest::Outcome;
using deploytest::RunnerProgram;

TEST_F(RunnerProgram, ACommandFileStoresAndRunsAScriptAndEndsWith0WithoutADisplay)
{
    write(scriptDir() + QStringLiteral("/v2001_orders.sql"),
        QStringLiteral("CREATE TABLE VOXA.RUN_ORDERS (A NUMBER)\n/\nINSERT INTO VOXA.RUN_ORDERS VALUES (7)\n/\n"));
    // The directory and file name are upper-cased by the command file and found all the same.
    write(work + QStringLiteral("/deploy.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V2001_ORDERS ") + scriptDir() + QLatin1Char('\n'));
    QDir().mkpath(QFileInfo(errorFile()).path());
    write(errorFile(), QStringLiteral("an earlier run's failure\n"));

    const Outcome o = run({ "@DEPLOY.TXT" }, false);
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(scriptRows("DEMO", "V2001_ORDERS"), (std::vector<std::string> { "1 X VOXA", "2 X VOXA" }));
    EXPECT_EQ(rows("DEMO", "select a from voxa.run_orders"), (std::vector<std::string> { "7" }));
    EXPECT_FALSE(QFile::exists(errorFile())); // a successful run leaves no error file behind
}

TEST_F(RunnerProgram, ACommandFileRunsOnEveryInstanceOfInstanceTxt)
{
    engine::kit::demoTemplate(QDir(databases).filePath(QStringLiteral("DEMO2")).toStdString());
    write(scriptDir() + QStringLiteral("/v2002_both.sql"), QStringLiteral("CREATE TABLE VOXA.RUN_BOTH (A NUMBER)\n/\n"));
    write(instanceFile(), QStringLiteral("DEMO\n\nDEMO2\n"));
    write(work + QStringLiteral("/both.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V2002_BOTH ") + scriptDir() + QStringLiteral("\nLASTVERSIONCHECK V2002_BOTH\n"));

    const Outcome o = run({ "@both.txt" });
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    for (const char* database : { "DEMO", "DEMO2" }) {
        SCOPED_TRACE(database);
        EXPECT_EQ(scriptRows(database, "V2002_BOTH"), (std::vector<std::string> { "1 X VOXA" }));
    }
}

TEST_F(RunnerProgram, AStatementThatFailsWithBreakOnErrorEndsWith1AndTheErrorFile)
{
    write(scriptDir() + QStringLiteral("/v2003_broken.sql"),
        QStringLiteral("SELECT 1 FROM DUAL\n/\nINSERT INTO VOXA.NO_SUCH_TABLE VALUES (1)\n/\nSELECT 3 FROM DUAL\n/\n"));
    write(work + QStringLiteral("/broken.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V2003_BROKEN ") + scriptDir() + QStringLiteral("\nOWNER VOXA\n"));

    const Outcome o = run({ "@broken.txt" });
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("ORA-00942"))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("Line 2: SCRIPT failed"))) << o.err.toStdString();
    EXPECT_EQ(scriptRows("DEMO", "V2003_BROKEN"), (std::vector<std::string> { "1 X VOXA", "2 E VOXA", "3 N VOXA" }));
    const QString errors = read(errorFile());
    EXPECT_TRUE(errors.startsWith(QLatin1String("Line 2: SCRIPT failed: the script V2003_BROKEN broke off at row 2: ORA-00942")))
        << errors.toStdString();
}

TEST_F(RunnerProgram, UsageAndLogonErrorsEndWith2AndSayWhy)
{
    write(work + QStringLiteral("/unknown.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nDEPLOY V1\n"));
    write(work + QStringLiteral("/logon.txt"), QStringLiteral("CONNECT VOXA \"\" DEMO\nLANGUAGE SLO\nOWNER VOXA\n"));
    struct Case {
        const char* name;
        QStringList arguments;
        int code;
        const char* says;
    };
    const std::vector<Case> cases = {
        { "an unknown command", { "@unknown.txt" }, 2, "Line 2: DEPLOY is no command of the command language." },
        { "a missing command file", { "@nothere.txt" }, 2, "The command file nothere.txt does not exist." },
        { "a bad password", { "@logon.txt", "VOXA", "WRONG", "DEMO" }, 2, "ORA-01017" },
        { "no credentials at all", { "OWNER", "VOXA" }, 2,
            "The run cannot log on: the command list has no CONNECT line and the command line gives no user, and the "
            "settings name no user (CURR_USER in " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(c.arguments);
        EXPECT_EQ(o.code, c.code);
        EXPECT_TRUE(o.err.contains(QLatin1String(c.says))) << o.err.toStdString();
    }
    const Outcome help = run({ "--help" }, false);
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("Exit status: 0 every command succeeded"))) << help.out.toStdString();
}

TEST_F(RunnerProgram, LastVersionCheckPassesOrEndsTheListWithTheErrorFile)
{
    // V0700_LEDGER has executed rows in the demo; the listed XV0700_LEDGER, which ends in that name,
    // is another script and has none.
    write(work + QStringLiteral("/passes.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nLASTVERSIONCHECK V0000,V0700_LEDGER\nSHOWLOG LONG\n"));
    Outcome o = run({ "@passes.txt" });
    // The command after the check runs: the server log's list is written.
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_FALSE(QDir(path(QStringLiteral("data/dremmox"))).entryList({ "LG*_LONG.txt" }).isEmpty());
    EXPECT_FALSE(o.err.contains(QLatin1String("none of the scripts")));

    write(work + QStringLiteral("/fails.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nLASTVERSIONCHECK XV0700_LEDGER,V0000\nSISTEM\n"));
    o = run({ "@fails.txt" });
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(o.err.contains(QLatin1String("Line 2: none of the scripts XV0700_LEDGER,V0000 has been executed")))
        << o.err.toStdString();
    EXPECT_FALSE(o.err.contains(QLatin1String("SISTEM"))); // the rest of the list was skipped
    EXPECT_EQ(read(errorFile()), QStringLiteral("XV0700_LEDGER,V0000\n"));
}

TEST_F(RunnerProgram, ASeveralInstallationsRunRecordsStatusAndDateForEveryInstallation)
{
    write(work + QStringLiteral("/vecInstalacij"), QStringLiteral("DEMO2 no\nDEMO TRUE several installations\n"));
    write(scriptDir() + QStringLiteral("/v2004_hosted.sql"),
        QStringLiteral("CREATE TABLE VOXA.HOSTED (A NUMBER)\n/\nINSERT INTO VOXA.HOSTED VALUES (1)\n/\n"));
    write(work + QStringLiteral("/MU_deploy.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V2004_HOSTED ") + scriptDir() + QLatin1Char('\n'));
    // The second installation has the script already.
    execute("DEMO",
        "INSERT INTO VEXO_UTIL.VEXO_EXS VALUES ('V2004_HOSTED', 1, 'X', 'CREATE TABLE VZAS2.HOSTED (A NUMBER)', NULL, "
        "'VZAS2', SYSDATE)");
    const Outcome o = run({ "@MU_deploy.txt" });
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(scriptRows("DEMO", "V2004_HOSTED"),
        (std::vector<std::string> { "1 X VZAS1", "2 X VZAS1", "1 X VZAS2", "1 X VZAS3", "2 X VZAS3" }));
    EXPECT_EQ(rows("DEMO",
                  "select owner from all_tables where table_name = 'HOSTED' order by owner"),
        (std::vector<std::string> { "VZAS1", "VZAS3" }));
    // The demo's rows are three days old (or have no date): a date of today is this run's.
    EXPECT_EQ(rows("DEMO",
                  "select userindex || ' ' || lastscriptstatus || ' ' || decode(sign(lastscriptdate - (sysdate - 1)), "
                  "1, 'new', 'old') from vexo_util.vexo_instalations order by userindex"),
        (std::vector<std::string> { "1 X new", "2 X new", "3 X new" }));
}

TEST_F(RunnerProgram, ErrorsRecompilesAndFailsWhileInvalidObjectsRemain)
{
    // BILDOR has nothing invalid; VOXA keeps P_ARCHIVE_ORDERS invalid, since its table is gone.
    write(work + QStringLiteral("/errors.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nERRORS BILDOR\nERRORS\n"));
    const Outcome o = run({ "--quiet", "@errors.txt" });
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_FALSE(o.err.contains(QLatin1String("Line 2:"))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("Line 3: invalid objects of VOXA remain after the recompilation.")))
        << o.err.toStdString();
}

TEST_F(RunnerProgram, CheckTablesValidatesAndFailsOnADamagedTable)
{
    // ORDERS validates with its indexes; REPAIR_T has a page overwritten on disk, so its check fails with ORA-01498
    // and with it the run.
    admintest::makeDamagedTable(QDir(databases).filePath(QStringLiteral("DEMO")).toStdString());
    write(work + QStringLiteral("/check.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nCHECK_TABLES VOXA ORDERS CASCADE\nCHECK_TABLES VOXA REPAIR\n"));
    const Outcome o = run({ "@check.txt", "--quiet" });
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_FALSE(o.err.contains(QLatin1String("Line 2:"))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("Line 3: CHECK_TABLES failed: the check of tables found tables"))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("ORA-01498"))) << o.err.toStdString();
}

TEST_F(RunnerProgram, RefreshAndCompareRunTheirWindows)
{
    // A refresh file that does not exist fails its line in the refresh window; a compare with a reference dump that
    // does not exist fails too. Neither is "not available" any more.
    write(work + QStringLiteral("/transfer.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nREFRESH nosuchfile.rfs\nCOMPARE nosuchdump.txt current.txt\n"));
    const Outcome o = run({ "@transfer.txt" });
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("Line 2: REFRESH failed"))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("Line 3: COMPARE failed"))) << o.err.toStdString();
    EXPECT_FALSE(o.err.contains(QLatin1String("not available"))) << o.err.toStdString();
}

} // namespace
