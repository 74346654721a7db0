// The several-installations window's logic without a window: the checks that keep typed names and passwords out of
// statements, the statement builders, the defaults of a new installation, the import-log reader, the filter of the
// script deletion and where the window finds its files.
#include "deploy/hostingpaths.h"
#include "deploy/hostingstatements.h"
#include "deploy/importlog.h"
#include "deploy/scriptdeletefilter.h"
#include "engine/kit/kit.h"
#include "support/tempdir.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace deploy;

namespace {

TEST(HostingChecks, UserNamesAreSimpleIdentifiers)
{
    struct Case {
        const char* name;
        ValueProblem expected;
    } cases[] = {
        { "VZAS4", ValueProblem::Ok }, { "V3MKOS", ValueProblem::Ok }, { "B_ZAS$4#", ValueProblem::Ok },
        { "", ValueProblem::Empty }, { "   ", ValueProblem::Empty }, { "4ZAS", ValueProblem::NotIdentifier },
        { "VZAS 4", ValueProblem::NotIdentifier }, { "VZAS4 IDENTIFIED BY X", ValueProblem::NotIdentifier },
        { "VZAS4;DROP USER VOXA", ValueProblem::NotIdentifier }, { "\"VZAS4\"", ValueProblem::NotIdentifier },
        { "S.VIDMAR", ValueProblem::NotIdentifier }, { "ŠKOFIJA", ValueProblem::NotIdentifier },
        { "SELECT", ValueProblem::NotIdentifier }, // a reserved word
        { "A23456789012345678901234567890", ValueProblem::Ok }, // 30 characters
        { "A234567890123456789012345678901", ValueProblem::NotIdentifier }, // 31
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkUserName(QString::fromUtf8(c.name)), c.expected);
    }
}

TEST(HostingChecks, PasswordsStandInDoubleQuotes)
{
    struct Case {
        const char* password;
        ValueProblem expected;
    } cases[] = {
        { "VZAS4", ValueProblem::Ok },
        { "geslo z presledki in 'narekovaji'", ValueProblem::Ok },
        { "", ValueProblem::Empty },
        { "ab\"c", ValueProblem::QuoteInPassword },
        { "ab\nc", ValueProblem::LineBreakInPassword },
        { "ab\rc", ValueProblem::LineBreakInPassword },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(checkPassword(QString::fromUtf8(c.password)), c.expected);
    }
}

TEST(HostingStatements, SchemaUsersHideTheirPasswordsWhenShown)
{
    const QList<DdlStatement> st = schemaUserStatements(QStringLiteral("VZAS4"), QStringLiteral("Tajno 1'"));
    ASSERT_EQ(st.size(), 3);
    EXPECT_EQ(st[0].sql,
        "CREATE USER VZAS4 IDENTIFIED BY \"Tajno 1'\" default tablespace voxa_pr  temporary tablespace temp");
    EXPECT_EQ(st[0].shown,
        "CREATE USER VZAS4 IDENTIFIED BY \"********\" default tablespace voxa_pr  temporary tablespace temp");
    EXPECT_EQ(st[1].sql, "GRANT CONNECT,ZDR,DBA TO VZAS4");
    EXPECT_EQ(st[2].sql,
        "GRANT EXECUTE ANY PROCEDURE,SELECT ANY DICTIONARY,SELECT ANY TABLE,UNLIMITED TABLESPACE,UPDATE ANY TABLE,"
        "DELETE ANY TABLE, INSERT ANY TABLE, CREATE SEQUENCE, DROP ANY SEQUENCE TO VZAS4");

    const DdlStatement alter = alterPassword(QStringLiteral("BZAS4"), QStringLiteral("novo"));
    EXPECT_EQ(alter.sql, "ALTER USER BZAS4 IDENTIFIED BY \"novo\"");
    EXPECT_FALSE(alter.shown.contains(QLatin1String("novo")));
    const DdlStatement endUser = createEndUser(QStringLiteral("V4MKOS"));
    EXPECT_EQ(endUser.sql,
        "create user V4MKOS identified by \"V4MKOS\" default tablespace voxa_pr  temporary tablespace temp");
    EXPECT_EQ(grantConnect(QStringLiteral("V4MKOS")).sql, "grant connect to V4MKOS");
    EXPECT_EQ(dropUser(QStringLiteral("V4MKOS")).sql, "DROP USER V4MKOS");
}

TEST(HostingStatements, NewInstallationDefaults)
{
    struct Case {
        const char* name;
        std::optional<int> largest;
        const char* instance;
        int index;
        const char* userVoxa;
        const char* userBildor;
    } cases[] = {
        { "empty table", std::nullopt, "", 1, "VZAS1", "BZAS1" },
        { "after three", 3, "DEMO", 4, "VZAS4", "BZAS4" },
        { "after a gap", 12, "PROD", 13, "VZAS13", "BZAS13" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NewInstallation n = newInstallationDefaults(c.largest, QString::fromLatin1(c.instance));
        EXPECT_EQ(n.index, c.index);
        EXPECT_EQ(n.instance, QString::fromLatin1(c.instance));
        EXPECT_EQ(n.userName, QString::fromLatin1(c.userVoxa));
        EXPECT_EQ(n.userVoxa, QString::fromLatin1(c.userVoxa));
        EXPECT_EQ(n.userBildor, QString::fromLatin1(c.userBildor));
    }
}

TEST(HostingStatements, EndUserNamesAndGroupRoles)
{
    EXPECT_EQ(endUserName(3, QStringLiteral("lrebec")), "V3LREBEC");
    EXPECT_EQ(endUserName(3, QStringLiteral("S.VIDMAR")), QString());
    EXPECT_EQ(endUserName(12, QStringLiteral("A234567890123456789012345678")), QString()); // 31 with V12
    EXPECT_EQ(groupRole(QStringLiteral("VZAS4")), "GZAS4");
    EXPECT_EQ(groupRole(QStringLiteral("KOPER_V")), "GOPER_V");
}

TEST(HostingStatements, CompileObject)
{
    struct Case {
        const char* type;
        const char* owner;
        const char* name;
        const char* expected;
    } cases[] = {
        { "PACKAGE", "VZAS2", "PCKCUSTOMERS", "ALTER PACKAGE VZAS2.PCKCUSTOMERS COMPILE PACKAGE" },
        // The dictionary's type comes padded: the body is still compiled as ALTER PACKAGE ... COMPILE BODY.
        { "PACKAGE BODY     ", "BZAS2", "PCKLEDGER", "ALTER PACKAGE BZAS2.PCKLEDGER COMPILE BODY" },
        { "PACKAGE      ", "VZAS2", "P", "ALTER PACKAGE VZAS2.P COMPILE PACKAGE" },
        { "PROCEDURE", "VOXA", "P_ARCHIVE_ORDERS", "ALTER PROCEDURE VOXA.P_ARCHIVE_ORDERS COMPILE" },
        { "VIEW", "VZAS2", "V_ACTIVE_CUSTOMERS", "ALTER VIEW VZAS2.V_ACTIVE_CUSTOMERS COMPILE" },
        { "TRIGGER", "VZAS2", "bt_lower", "ALTER TRIGGER VZAS2.\"bt_lower\" COMPILE" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(
            compileStatement(QString::fromLatin1(c.type), QString::fromLatin1(c.owner), QString::fromLatin1(c.name)),
            QString::fromLatin1(c.expected));
    }
}

TEST(HostingStatements, DefinitionsOfInvalidObjects)
{
    // A trigger keeps its WHEN clause, which the dictionary keeps apart from its description.
    EXPECT_EQ(
        triggerDefinition(QStringLiteral("BT_CUSTOMERS\nBEFORE INSERT OR UPDATE ON CUSTOMERS\nFOR EACH ROW\n"),
            QStringLiteral("NEW.NAME IS NOT NULL"), QStringLiteral("BEGIN\n  :NEW.NAME := UPPER(:NEW.NAME);\nEND;\n")),
        "CREATE OR REPLACE TRIGGER BT_CUSTOMERS\nBEFORE INSERT OR UPDATE ON CUSTOMERS\nFOR EACH ROW\n"
        "WHEN (NEW.NAME IS NOT NULL)\nBEGIN\n  :NEW.NAME := UPPER(:NEW.NAME);\nEND;");
    EXPECT_EQ(triggerDefinition(
                  QStringLiteral("T BEFORE INSERT ON X FOR EACH ROW"), QString(), QStringLiteral("BEGIN NULL; END;")),
        "CREATE OR REPLACE TRIGGER T BEFORE INSERT ON X FOR EACH ROW\nBEGIN NULL; END;");
    EXPECT_EQ(viewDefinition(QStringLiteral("V_ACTIVE"), QStringLiteral("SELECT 1 X FROM DUAL")),
        "CREATE OR REPLACE VIEW V_ACTIVE AS SELECT 1 X FROM DUAL");
    // Source lines keep their own line ends in the dictionary: none is doubled.
    EXPECT_EQ(sourceDefinition({ "PACKAGE BODY P IS\n", "END P;\r\n" }), "CREATE OR REPLACE PACKAGE BODY P IS\nEND P;");
}

TEST(HostingStatements, FileNames)
{
    const QStringList audit = auditFileNames();
    ASSERT_EQ(audit.size(), 14);
    EXPECT_EQ(audit.first(), "bt107par.sql");
    EXPECT_EQ(audit.at(1), "PckaudclMU.sql");
    EXPECT_EQ(audit.last(), "au513pb0.sql");
    const ImportLogNames logs = importLogNames(QStringLiteral("VZAS3"));
    EXPECT_EQ(logs.first, "VZAS3.log");
    EXPECT_EQ(logs.second, "bZAS3.log");
}

// A statement as the import log writes it: each line in double quotes, a line longer than 75 characters cut into
// pieces of 75.
QString logged(const QString& statement)
{
    QStringList out { QStringLiteral("IMP-00017: following statement failed with ORACLE error 4098:") };
    for (QString line : statement.split(QLatin1Char('\n'))) {
        while (line.size() > 75) {
            out << QStringLiteral(" \"") + line.left(75) + QLatin1Char('"');
            line = line.mid(75);
        }
        out << QStringLiteral(" \"") + line + QLatin1Char('"');
    }
    out << QStringLiteral("IMP-00003: ORACLE error 4098 encountered");
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

TEST(ImportLog, TriggersComeBackWhole)
{
    struct Case {
        const char* name;
        QString log;
        QStringList statements;
        std::vector<bool> complete;
    } cases[] = {
        { "a wrapped header joins without line breaks or blanks",
            logged(QStringLiteral("CREATE TRIGGER \"VZAS2\".BT_CITY BEFORE INSERT OR UPDATE OF CITY, ACTIVE ON "
                                  "\"CUSTOMERS\" FOR EACH ROW WHEN (NEW.ACTIVE = 'D' AND NEW.CITY IS NULL)\n"
                                  "BEGIN\n  :NEW.CITY := 'KOPER';\nEND;")),
            { QStringLiteral("CREATE TRIGGER VZAS2.BT_CITY BEFORE INSERT OR UPDATE OF CITY, ACTIVE ON CUSTOMERS "
                             "FOR EACH ROW WHEN (NEW.ACTIVE = 'D' AND NEW.CITY IS NULL)\nBEGIN\n  :NEW.CITY := "
                             "'KOPER';\nEND;") },
            { true } },
        { "a nested block ends only with the outermost END",
            logged(QStringLiteral("CREATE TRIGGER \"VZAS2\".BT_N\nBEFORE INSERT ON \"CUSTOMERS\"\nFOR EACH ROW\n"
                                  "BEGIN\n  BEGIN\n    NULL;\n  EXCEPTION\n    WHEN OTHERS THEN NULL;\n  END;\n"
                                  "  IF :NEW.ACTIVE IS NULL THEN\n    :NEW.ACTIVE := 'D';\n  END IF;\nEND BT_N;"))
                + QStringLiteral("ORA-04098: trigger is invalid\r\n"),
            { QStringLiteral("CREATE TRIGGER VZAS2.BT_N\nBEFORE INSERT ON CUSTOMERS\nFOR EACH ROW\nBEGIN\n  BEGIN\n"
                             "    NULL;\n  EXCEPTION\n    WHEN OTHERS THEN NULL;\n  END;\n  IF :NEW.ACTIVE IS NULL "
                             "THEN\n    :NEW.ACTIVE := 'D';\n  END IF;\nEND BT_N;") },
            { true } },
        { "BEGIN inside a name, a string or a comment opens no block; a CASE expression's END closes none",
            logged(QStringLiteral("CREATE TRIGGER \"VZAS2\".BT_BEGIN_DATE\nBEFORE INSERT ON \"CUSTOMERS\"\n"
                                  "FOR EACH ROW\nBEGIN\n  :NEW.BEGIN_DATE := NVL(:NEW.BEGIN_DATE, SYSDATE); -- BEGIN\n"
                                  "  :NEW.CITY := 'BEGIN END;';\n  :NEW.ACTIVE := CASE WHEN :NEW.NAME IS NULL THEN "
                                  "'N' ELSE 'D' END;\nEND;")),
            { QStringLiteral("CREATE TRIGGER VZAS2.BT_BEGIN_DATE\nBEFORE INSERT ON CUSTOMERS\nFOR EACH ROW\nBEGIN\n"
                             "  :NEW.BEGIN_DATE := NVL(:NEW.BEGIN_DATE, SYSDATE); -- BEGIN\n  :NEW.CITY := 'BEGIN "
                             "END;';\n  :NEW.ACTIVE := CASE WHEN :NEW.NAME IS NULL THEN 'N' ELSE 'D' END;\nEND;") },
            { true } },
        { "quotes around names that need them, and inside strings, stay",
            logged(QStringLiteral("CREATE TRIGGER \"VZAS2\".\"bt_lower\"\nBEFORE INSERT ON \"CUSTOMERS\"\n"
                                  "FOR EACH ROW\nBEGIN\n  :NEW.NAME := 'say \"hi\"';\nEND;")),
            { QStringLiteral("CREATE TRIGGER VZAS2.\"bt_lower\"\nBEFORE INSERT ON CUSTOMERS\nFOR EACH ROW\nBEGIN\n"
                             "  :NEW.NAME := 'say \"hi\"';\nEND;") },
            { true } },
        { "two triggers, the first cut off by the second",
            QStringLiteral(" \"CREATE TRIGGER \"VZAS2\".T1 BEFORE INSERT ON \"X\" FOR EACH ROW\"\r\n \"BEGIN\"\r\n")
                + logged(QStringLiteral("CREATE TRIGGER \"VZAS2\".T2 BEFORE INSERT ON \"X\" FOR EACH ROW\nBEGIN\n"
                                        "  NULL;\nEND;")),
            { QStringLiteral("CREATE TRIGGER VZAS2.T1 BEFORE INSERT ON X FOR EACH ROW\nBEGIN"),
                QStringLiteral("CREATE TRIGGER VZAS2.T2 BEFORE INSERT ON X FOR EACH ROW\nBEGIN\n  NULL;\nEND;") },
            { false, true } },
        { "quotes of a reserved word, of a name beginning with a digit and inside comments stay; a lone - and / stay",
            logged(QStringLiteral("CREATE TRIGGER \"VZAS2\".\"DATE\" BEFORE INSERT ON \"X\" FOR EACH ROW\nBEGIN\n"
                                  "  :NEW.A := 4 - 2 / 1; /* \"VZAS2\" */ -- \"VZAS2\"\n  :NEW.B := \"1ST\";\nEND;")),
            { QStringLiteral(
                "CREATE TRIGGER VZAS2.\"DATE\" BEFORE INSERT ON X FOR EACH ROW\nBEGIN\n  :NEW.A := 4 - 2 / "
                "1; /* \"VZAS2\" */ -- \"VZAS2\"\n  :NEW.B := \"1ST\";\nEND;") },
            { true } },
        { "lines not in quotes, blanks ending the first line, the log's last line without a line break",
            QStringLiteral("Import log\nCREATE TRIGGER T1 BEFORE INSERT ON X FOR EACH ROW   \nBEGIN NULL; END;\n"
                           "CREATE TRIGGER T2 BEFORE INSERT ON X FOR EACH ROW BEGIN NULL; END;"),
            { QStringLiteral("CREATE TRIGGER T1 BEFORE INSERT ON X FOR EACH ROW   \nBEGIN NULL; END;"),
                QStringLiteral("CREATE TRIGGER T2 BEFORE INSERT ON X FOR EACH ROW BEGIN NULL; END;") },
            { true, true } },
        { "a log that ends on a / inside a trigger: cut off",
            QStringLiteral("CREATE TRIGGER T BEFORE INSERT ON X FOR EACH ROW BEGIN :NEW.A := 4 /"),
            { QStringLiteral("CREATE TRIGGER T BEFORE INSERT ON X FOR EACH ROW BEGIN :NEW.A := 4 /") }, { false } },
        { "a log without triggers", QStringLiteral("Import terminated successfully without warnings.\n"), {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LogTrigger> triggers = readImportLog(c.log);
        ASSERT_EQ(triggers.size(), size_t(c.statements.size()));
        for (size_t i = 0; i < triggers.size(); ++i) {
            EXPECT_EQ(triggers[i].statement, c.statements.at(qsizetype(i)));
            EXPECT_EQ(triggers[i].complete, c.complete[i]);
            EXPECT_EQ(
                triggers[i].firstLine(), c.statements.at(qsizetype(i)).section(QLatin1Char('\n'), 0, 0).trimmed());
        }
        // Read one by one, the log gives the same triggers.
        std::vector<LogTrigger> streamed;
        forEachTrigger(c.log, [&streamed](LogTrigger&& t) { streamed.push_back(std::move(t)); });
        ASSERT_EQ(streamed.size(), triggers.size());
        for (size_t i = 0; i < triggers.size(); ++i) {
            EXPECT_EQ(streamed[i].statement, triggers[i].statement);
            EXPECT_EQ(streamed[i].line, triggers[i].line);
            EXPECT_EQ(streamed[i].complete, triggers[i].complete);
        }
    }
}

TEST(ImportLog, TheDemoLogsOfZas2)
{
    QTemporaryDir dir;
    engine::kit::writeHostingFiles(dir.path().toStdString());
    QFile first(dir.filePath(QStringLiteral("importlog/VZAS2.log")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const std::vector<LogTrigger> triggers = readImportLog(QString::fromUtf8(first.readAll()));
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(triggers[0].firstLine(),
        "CREATE TRIGGER VZAS2.BT_CUSTOMERS_CITY BEFORE INSERT OR UPDATE OF CITY, ACTIVE ON CUSTOMERS FOR EACH ROW "
        "WHEN (NEW.ACTIVE = 'D' AND NEW.CITY IS NULL)");
    EXPECT_EQ(triggers[1].firstLine(), "CREATE TRIGGER VZAS2.BT_CUSTOMERS_BEGIN");
    EXPECT_TRUE(triggers[1].statement.endsWith(QLatin1String("  END;\nEND;")));
    EXPECT_EQ(triggers[2].firstLine(), "CREATE TRIGGER VZAS2.BT_CUSTOMERS_HISTORY");
    for (const LogTrigger& t : triggers)
        EXPECT_TRUE(t.complete) << t.firstLine().toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("importlog/bZAS2.log"))));
    for (const QString& name : auditFileNames())
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("MU_proc/") + name))) << name.toStdString();
}

TEST(ScriptDeleteFilter, FieldsBecomeBoundConditions)
{
    struct Case {
        const char* name;
        ScriptDeleteFields fields;
        const char* where;
        std::vector<std::pair<QString, QVariant>> binds;
        bool dateInvalid;
    } cases[] = {
        { "all three %", { "%", "%", "%" }, "", {}, false },
        { "empty fields", { "", "", "" }, "", {}, false },
        { "an apostrophe is just a character of the name", { "%", "V08'01", "%" }, " where script_name like :enaka",
            { { "enaka", QStringLiteral("V08'01%") } }, false },
        { "all three", { "V0800", "V07", "1.2.2024" },
            " where script_name <= :manjse and script_name like :enaka and script_date <= to_date(:izvedeno, "
            "'DD.MM.YYYY')",
            { { "manjse", QStringLiteral("V0800") }, { "enaka", QStringLiteral("V07%") },
                { "izvedeno", QStringLiteral("01.02.2024") } },
            false },
        { "a date that is none", { "%", "%", "31.02.2024" }, "", {}, true },
        { "a date in another form", { "V08", "%", "2024-02-01" }, "", {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptDeleteFilter f = scriptDeleteFilter(c.fields);
        EXPECT_EQ(f.where, QString::fromLatin1(c.where));
        EXPECT_EQ(f.dateInvalid, c.dateInvalid);
        EXPECT_EQ(f.empty(), QString::fromLatin1(c.where).isEmpty());
        EXPECT_EQ(f.binds, c.binds);
    }
    const ScriptDeleteFilter f = scriptDeleteFilter({ "%", "V0", "%" });
    EXPECT_EQ(scriptDeleteListSql(f),
        " select script_name from vexo_util.vexo_exs  where script_name like :enaka group by script_name order by "
        "script_name");
    EXPECT_EQ(scriptDeleteSql(f), " delete vexo_util.vexo_exs  where script_name like :enaka");
}

class HostingPathsTest : public testsupport::TempDirTest { };

TEST_F(HostingPathsTest, SettingsOrTheDataDirectory)
{
    const QString ini = path(QStringLiteral("MONITOR.INI"));
    HostingPaths p = hostingPaths(ini, path(QStringLiteral("data")));
    EXPECT_EQ(p.auditDirectory, path(QStringLiteral("data/MU_proc/")));
    EXPECT_EQ(p.importLogDirectory, path(QStringLiteral("data/importlog/")));

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[HOSTING]\r\nMU_PROC_DIR=/srv/audit\r\nIMPORT_LOG_DIR=/srv/logs/\r\n");
    f.close();
    p = hostingPaths(ini, path(QStringLiteral("data")));
    EXPECT_EQ(p.auditDirectory, "/srv/audit/");
    EXPECT_EQ(p.importLogDirectory, "/srv/logs/");
}

} // namespace
