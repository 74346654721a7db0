// The program itself run unattended with command files that run a statement file (IZVEDISQL) and check the versions
// of PL/SQL units (VERSION): the result files, the exit statuses and what the failures say on standard error.
#include "db/drivers.h"
#include "db/session.h"
#include "develop/sqlfile.h"
#include "develop/versionfile.h"
#include "program_fixture.h"

#include <gtest/gtest.h>

namespace {

using programtest::Outcome;

class SqlToolsProgram : public programtest::ProgramTest {
protected:
    // The version file of VOXA's units as the database has them now, with one line changed when asked.
    void writeVersionFile(const QString& file, const QString& from = {}, const QString& to = {})
    {
        db::setEmbeddedDataDirectory(databases);
        QStringList lines;
        {
            db::Session s;
            s.setUserName(QStringLiteral("VOXA"));
            s.setPassword(QStringLiteral("VOXA"));
            s.setDatabase(QStringLiteral("DEMO"));
            s.logOn();
            lines = develop::versionFileLines(
                develop::readDatabaseVersions(s, QStringLiteral("VOXA"), develop::checkedTypes(QStringLiteral("ALL"))));
        }
        db::setEmbeddedDataDirectory({});
        for (QString& line : lines)
            if (!from.isEmpty() && line.startsWith(from))
                line = to;
        ASSERT_TRUE(develop::writeTextFile(file, lines.join(QLatin1Char('\n')), develop::TextFileFormat {}));
    }

};

TEST_F(SqlToolsProgram, StatementFileWritesItsResultFileAndEndsWith0)
{
    write(QDir(work).filePath(QStringLiteral("orders.sql")),
        QStringLiteral("SELECT ORDER_ID, STATUS FROM VOXA.ORDERS WHERE ORDER_ID IN (1001, 1002) ORDER BY 1\n/\n"
                       "UPDATE VOXA.ORDERS SET NOTE = 'run' WHERE ORDER_ID = 1001\n/\nCOMMIT\n/\n"));
    // The command file names the file in upper case, as command files do.
    const Outcome o = run(QStringLiteral("sql.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nIZVEDISQL ") + work + QStringLiteral("/ORDERS.SQL\n"));
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    const QString result = read(QDir(work).filePath(QStringLiteral("QUDEMO.txt")));
    EXPECT_TRUE(result.startsWith(QString(48, QLatin1Char('*')) + QStringLiteral("\r\nDEMO TRGOVINA D.O.O.\r\n")))
        << result.toStdString();
    EXPECT_TRUE(result.contains(QLatin1String("ORDER_ID   STATUS   \r\n") + QString(80, QLatin1Char('-'))
        + QLatin1String("\r\n1001,D\r\n1002,D\r\n")))
        << result.toStdString();
    EXPECT_EQ(rows("SELECT NOTE FROM VOXA.ORDERS WHERE ORDER_ID = 1001"), std::vector<std::string> { "run" });
}

TEST_F(SqlToolsProgram, StatementFileWithAFailingStatementEndsWith1AndStillWritesTheResult)
{
    write(QDir(work).filePath(QStringLiteral("broken.sql")),
        QStringLiteral("SELECT * FROM VOXA.NO_SUCH_TABLE\n/\nSELECT 7 FROM DUAL\n/\n"));
    const Outcome o = run(QStringLiteral("sql.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nIZVEDISQL ") + work + QStringLiteral("/broken.sql\n"));
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("ORA-00942"))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("Line 2: IZVEDISQL failed: 1 of 2 statements failed")))
        << o.err.toStdString();
    const QString result = read(QDir(work).filePath(QStringLiteral("QUDEMO.txt")));
    EXPECT_TRUE(result.contains(QLatin1String("ERROR:"))) << result.toStdString();
    EXPECT_TRUE(result.contains(QLatin1String("\r\n7\r\n"))) << result.toStdString();
}

TEST_F(SqlToolsProgram, StatementFileThatIsMissingEndsWith1AtOnce)
{
    const Outcome o = run(QStringLiteral("sql.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nIZVEDISQL ") + work + QStringLiteral("/none.sql\n"));
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("NONE.SQL"))) << o.err.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(work).filePath(QStringLiteral("QUDEMO.txt"))));
}

TEST_F(SqlToolsProgram, VersionThatPassesEndsWith0AndRenamesTheFile)
{
    writeVersionFile(QDir(work).filePath(QStringLiteral("osn.VER")));
    const Outcome o = run(QStringLiteral("version.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nVERSION ") + work + QStringLiteral("/OSN VOXA\n"));
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(work).filePath(QStringLiteral("osn.COP"))));
    EXPECT_FALSE(QFile::exists(QDir(work).filePath(QStringLiteral("osn.VER"))));
}

TEST_F(SqlToolsProgram, VersionThatFailsEndsWith1AndSaysEachDifference)
{
    writeVersionFile(QDir(work).filePath(QStringLiteral("OSN.VER")), QStringLiteral("PROCEDURE#DODELIPRAVICE#"),
        QStringLiteral("PROCEDURE#DODELIPRAVICE#V09.00#2000-01-01:00:00:00#"));
    execute("CREATE OR REPLACE PROCEDURE VOXA.P_NEW IS\n  VEXO_VERSION CONSTANT VARCHAR2(10) := 'V01.00';\nBEGIN NULL; "
            "END;");
    const Outcome o = run(QStringLiteral("version.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nVERSION ") + work + QStringLiteral("/OSN VOXA ALL\n"));
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("PROCEDURE DODELIPRAVICE: expected V09.00, in the database V03.00")))
        << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("PROCEDURE P_NEW is not in the version file (in the database V01.00)")))
        << o.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(work).filePath(QStringLiteral("OSN.VER"))));
    EXPECT_FALSE(QFile::exists(QDir(work).filePath(QStringLiteral("OSN.COP"))));
}

} // namespace
