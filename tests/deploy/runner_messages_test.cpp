// What an unattended run says and leaves behind, by the program run as a scheduler runs it: standard error holds the
// run's own lines (a line per command as it starts and ends, a last line with the totals) and nothing of Qt's, or
// only the failures with --quiet; the error file tells about the last run alone; a logon that cannot be made says
// why in the run's language; a command list of a logon alone ends without a display; the several-installations
// mode follows the command file's own name.
#include "program_fixture.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

using deploytest::Outcome;
using deploytest::RunnerProgram;

class RunnerMessages : public RunnerProgram { };

// Lines of standard error that are not the run's own: each of the run's lines begins with the time of day, or is
// the continuation of a message the run began.
QStringList foreignLines(const QString& err)
{
    static const QRegularExpression own(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d (Line \\d+: |The run ended with status )"));
    QStringList foreign;
    for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!own.match(line).hasMatch())
            foreign << line;
    return foreign;
}

TEST_F(RunnerMessages, ASuccessfulRunSaysOnlyItsOwnLinesAndTheTotals)
{
    // As a scheduler starts it: no display, no runtime directory of the session.
    unsetEnvironment << QStringLiteral("XDG_RUNTIME_DIR");
    write(scriptDir() + QStringLiteral("/v3201_quiet.sql"),
        QStringLiteral("CREATE TABLE VOXA.QUIET_T (A NUMBER)\n/\nINSERT INTO VOXA.QUIET_T VALUES (1)\n/\n"));
    write(work + QStringLiteral("/quiet.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nOWNER VOXA\nSCRIPT V3201_QUIET ") + scriptDir() + QLatin1Char('\n'));

    const Outcome o = run({ "@quiet.txt" }, false);
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(foreignLines(o.err), QStringList()) << o.err.toStdString();
    const QStringList lines = o.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << o.err.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("Line 2: OWNER VOXA")));
    EXPECT_TRUE(lines[1].contains(QLatin1String("Line 2: OWNER done in ")));
    EXPECT_TRUE(lines[2].contains(QLatin1String("Line 3: SCRIPT V3201_QUIET ")));
    EXPECT_TRUE(lines[3].contains(QLatin1String("Line 3: SCRIPT done in ")));
    EXPECT_TRUE(lines[3].endsWith(QLatin1String("; statements run: 2, failed: 0, left: 0"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].contains(QLatin1String("The run ended with status 0 after ")));
    EXPECT_TRUE(lines[4].endsWith(QLatin1String("; commands: 2, failed: 0; statements run: 2, failed: 0, left: 0.")))
        << lines[4].toStdString();

    // --quiet keeps only the failures: here there are none.
    execute("DEMO", "delete from vexo_util.vexo_exs where script_name = 'V3201_QUIET'");
    execute("DEMO", "drop table voxa.quiet_t");
    const Outcome quiet = run({ "--quiet", "@quiet.txt" }, false);
    EXPECT_EQ(quiet.code, 0) << quiet.err.toStdString();
    EXPECT_EQ(quiet.err, QString());
    EXPECT_EQ(rows("DEMO", "select count(*) from voxa.quiet_t"), (std::vector<std::string> { "1" }));
}

TEST_F(RunnerMessages, AFailingStatementIsEchoedAtMost2000Characters)
{
    const QString statement = QStringLiteral("SELECT 1 /* ") + QString(5000, QLatin1Char('x'))
        + QStringLiteral(" */ FROM VOXA.NO_SUCH_TABLE");
    write(scriptDir() + QStringLiteral("/v3202_long.sql"), statement + QStringLiteral("\n/\n"));
    write(work + QStringLiteral("/long.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V3202_LONG ") + scriptDir() + QLatin1Char('\n'));
    const Outcome o = run({ "--quiet", "@long.txt" });
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("ORA-00942"))) << o.err.left(3000).toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("(%1 more characters; the whole statement is in the script table)")
                                   .arg(statement.size() - 2000)))
        << o.err.left(3000).toStdString();
    EXPECT_LT(o.err.size(), 2000 + 1000) << o.err.left(3000).toStdString();
    // The table keeps the whole statement.
    EXPECT_EQ(rows("DEMO", "select length(script_cont) from vexo_util.vexo_exs where script_name = 'V3202_LONG'"),
        (std::vector<std::string> { std::to_string(statement.size()) }));
}

TEST_F(RunnerMessages, TheErrorFileTellsAboutTheLastRunOnly)
{
    write(scriptDir() + QStringLiteral("/v3203_fails.sql"),
        QStringLiteral("INSERT INTO VOXA.NO_SUCH_TABLE VALUES (1)\n/\n"));
    write(work + QStringLiteral("/fails.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V3203_FAILS ") + scriptDir() + QLatin1Char('\n'));
    Outcome o = run({ "@fails.txt" });
    ASSERT_EQ(o.code, 1) << o.err.toStdString();
    ASSERT_TRUE(read(errorFile()).contains(QLatin1String("V3203_FAILS"))) << read(errorFile()).toStdString();

    // A logon that cannot be made writes its own reason, and nothing of the run before.
    write(work + QStringLiteral("/logon.txt"), QStringLiteral("CONNECT\nSCRIPT V3203_FAILS\n"));
    o = run({ "@logon.txt", "VOXA", "WRONG", "DEMO" });
    EXPECT_EQ(o.code, 2) << o.err.toStdString();
    const QString errors = read(errorFile());
    EXPECT_TRUE(errors.startsWith(QLatin1String("The run could not log on to DEMO as VOXA: ORA-01017")))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(QLatin1String("V3203_FAILS"))) << errors.toStdString();
    EXPECT_EQ(errors.count(QLatin1Char('\n')), 1) << errors.toStdString();

    // A usage error is the last run too.
    o = run({ "@nothere.txt" });
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(read(errorFile()), QStringLiteral("The command file nothere.txt does not exist.\n"));
}

TEST_F(RunnerMessages, ARunThatCannotLogOnSaysWhyInItsLanguage)
{
    write(work + QStringLiteral("/noconnect.txt"), QStringLiteral("OWNER VOXA\n"));
    write(work + QStringLiteral("/noconnect_slo.txt"), QStringLiteral("LANGUAGE SLO\nOWNER VOXA\n"));
    write(work + QStringLiteral("/enduser.txt"), QStringLiteral("CONNECT MNOVAK MNOVAK DEMO\nOWNER VOXA\n"));
    struct Case {
        const char* name;
        QStringList arguments;
        int code;
        const char* says;
        const char* never;
    };
    const std::vector<Case> cases = {
        { "an English run without CONNECT", { "@noconnect.txt" }, 2,
            "The run cannot log on: the command list has no CONNECT line and the command line gives no user, and the "
            "settings name no user (CURR_USER in ",
            "Prazno" },
        { "a Slovenian one, with the English text after it", { "@noconnect_slo.txt" }, 2,
            "Izvajanje se ne more prijaviti: seznam ukazov nima vrstice CONNECT in ukazna vrstica ne podaja uporabnika",
            nullptr },
        { "the logon after the file's name, which has no CONNECT", { "@noconnect.txt", "VOXA", "VOXA", "DEMO" }, 0,
            "Line 1: OWNER done in", nullptr },
        { "an unknown database", { "@noconnect.txt", "VOXA", "VOXA", "NODB" }, 2,
            "the database NODB is unknown. It is neither an embedded database (a directory in ", nullptr },
        { "a user the application does not admit", { "@enduser.txt" }, 2,
            "The run could not log on to DEMO as MNOVAK: the user is not an administrator of the application "
            "(VOXA.ISEC_USERS does not mark MNOVAK with USERADMI)",
            "nima pravice" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(c.arguments, false);
        EXPECT_EQ(o.code, c.code) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.says))) << o.err.toStdString();
        if (c.never) {
            EXPECT_FALSE(o.err.contains(QLatin1String(c.never))) << o.err.toStdString();
        }
        EXPECT_EQ(foreignLines(o.err).filter(QStringLiteral("QStandardPaths")), QStringList());
    }
    const Outcome slovenian = run({ "@noconnect_slo.txt" });
    EXPECT_TRUE(slovenian.err.contains(QLatin1String(" / The run cannot log on: the command list has no CONNECT line")))
        << slovenian.err.toStdString();
}

TEST_F(RunnerMessages, ASlovenianRunSaysTheScriptExecutorsMessagesInEnglishToo)
{
    write(scriptDir() + QStringLiteral("/v3206_nofile.sql"), QStringLiteral("#PL/SQL# not_there.sql\n/\n"));
    write(scriptDir() + QStringLiteral("/v3207_fails.sql"), QStringLiteral("INSERT INTO VOXA.NO_SUCH VALUES (1)\n/\n"));
    write(work + QStringLiteral("/slo.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nLANGUAGE SLO\nSCRIPT V3206_NOFILE ") + scriptDir()
            + QStringLiteral("\nSCRIPT V3207_FAILS ") + scriptDir() + QLatin1Char('\n'));
    const Outcome o = run({ "--quiet", "@slo.txt" }, false);
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    for (const char* says :
        { "DATOTEKA not_there.sql UKAZA #PL/SQL# OD VRSTICE 1 NE OBSTAJA / THE FILE not_there.sql OF "
          "THE #PL/SQL# STATEMENT FROM LINE 1 DOES NOT EXIST",
            "NAPAKA / ERROR:", "Vrstica 4: ukaz SCRIPT ni uspel: ", " / Line 4: SCRIPT failed: " })
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(says))) << says << "\n" << o.err.toStdString();
}

TEST_F(RunnerMessages, ALogonAloneWithoutADisplayLogsOnAndEnds)
{
    write(work + QStringLiteral("/logon.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\n"));
    for (const QStringList& arguments :
        { QStringList { "@logon.txt" }, QStringList { "CONNECT", "VOXA", "VOXA", "DEMO" } }) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome o = run(arguments, false);
        EXPECT_EQ(o.code, 0) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QLatin1String("Logged on to DEMO as VOXA."))) << o.err.toStdString();
    }
    const Outcome refused = run({ "CONNECT", "VOXA", "WRONG", "DEMO" }, false);
    EXPECT_EQ(refused.code, 2) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QLatin1String("ORA-01017"))) << refused.err.toStdString();
}

TEST_F(RunnerMessages, ARunWritesNoSettingItDidNotChange)
{
    const QByteArray settings = "; the operator's notes\r\n[PL/SQL]\r\nCURR_USER=VOXA\r\nCURR_SERVER=DEMO\r\n"
                                "VER_LAST=#DEMO2/VOXA/V0001#\r\n";
    {
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(settings);
    }
    const QDateTime written = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    write(work + QStringLiteral("/owner.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nOWNER BILDOR\n"));
    const Outcome o = run({ "@owner.txt" }, false);
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), settings);
    EXPECT_EQ(QFileInfo(settingsFile()).lastModified().toSecsSinceEpoch(), written.toSecsSinceEpoch());
    f.close();

    // A stored script is recorded as the last version of this database and user, beside the others'.
    write(scriptDir() + QStringLiteral("/v3205_version.sql"), QStringLiteral("SELECT 1 FROM DUAL\n/\n"));
    write(work + QStringLiteral("/version.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V3205_VERSION ") + scriptDir() + QLatin1Char('\n'));
    EXPECT_EQ(run({ "@version.txt" }, false).code, 0);
    const QString after = read(settingsFile());
    EXPECT_TRUE(after.contains(QLatin1String("CURR_USER=VOXA"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QLatin1String("#DEMO2/VOXA/V0001#"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QLatin1String("#DEMO/VOXA/V3205_VERSION#"))) << after.toStdString();
}

TEST_F(RunnerMessages, TheSeveralInstallationsModeFollowsTheFilesOwnName)
{
    write(scriptDir() + QStringLiteral("/v3204_each.sql"), QStringLiteral("CREATE TABLE VOXA.EACH_T (A NUMBER)\n/\n"));
    QDir().mkpath(work + QStringLiteral("/jobs"));
    write(work + QStringLiteral("/jobs/MU_each.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V3204_EACH ") + scriptDir() + QLatin1Char('\n'));

    // Without vecInstalacij the mode cannot run: nothing is run once on the main schema instead.
    Outcome o = run({ "@./jobs/MU_each.txt" });
    EXPECT_EQ(o.code, 2) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("but the file vecInstalacij cannot be read"))) << o.err.toStdString();
    EXPECT_TRUE(scriptRows("DEMO", "V3204_EACH").empty());

    write(work + QStringLiteral("/vecInstalacij"), QStringLiteral("DEMO TRUE\n"));
    o = run({ "@./jobs/MU_each.txt" });
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(scriptRows("DEMO", "V3204_EACH"), (std::vector<std::string> { "1 X VZAS1", "1 X VZAS2", "1 X VZAS3" }));

    // By its absolute path, in any case: the installations have it already, so each is said and none runs it again.
    o = run({ "@" + work.toUpper() + QStringLiteral("/JOBS/MU_EACH.TXT") });
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(o.err.count(QLatin1String("the script V3204_EACH was stored and executed before")), 3)
        << o.err.toStdString();
    EXPECT_EQ(scriptRows("DEMO", "V3204_EACH"), (std::vector<std::string> { "1 X VZAS1", "1 X VZAS2", "1 X VZAS3" }));
}

} // namespace
