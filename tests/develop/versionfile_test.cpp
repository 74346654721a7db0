// The version check's logic: versions read from source lines, the version file's lines, the checked types and the
// comparison with its edge cases.
#include "develop/versionfile.h"

#include <gtest/gtest.h>

namespace {

using develop::VersionReport;

QStringList texts(const std::vector<VersionReport>& reports)
{
    QStringList out;
    for (const VersionReport& r : reports)
        out << QStringList { r.type, r.name, r.fileSide, r.databaseSide }.join(QLatin1Char('|'));
    return out;
}

// A database side: units given as "TYPE|NAME|VERSION|TIMESTAMP" (an empty version is none).
develop::DatabaseVersions database(const QStringList& units)
{
    develop::DatabaseVersions d;
    for (const QString& u : units) {
        const QStringList f = u.split(QLatin1Char('|'));
        d.add(f[0], f[1], f[3]);
        if (!f[2].isEmpty())
            d.setVersion(f[0], f[1], f[2]);
    }
    return d;
}

std::vector<develop::VersionFileLine> file(const QStringList& lines)
{
    std::vector<develop::VersionFileLine> out;
    for (const QString& l : lines)
        out.push_back(develop::parseVersionLine(l));
    return out;
}

const QString blanks = develop::noVersion;

TEST(VersionLines, VersionsInSourceLines)
{
    struct Case {
        const char* text;
        std::optional<QString> version;
    };
    for (const Case& c : std::vector<Case> {
             { "  VEXO_VERSION CONSTANT VARCHAR2(10) := 'V07.02';", QStringLiteral("V07.02") },
             { "-- VEXO_VERSION 'V01.00'", QStringLiteral("V01.00") },
             { "  VEXO_VERSION CONSTANT VARCHAR2(10) := NULL; -- none yet", std::nullopt },
             { "  VEXO_VERSION := 'v1'", std::nullopt },
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(develop::versionInLine(QString::fromLatin1(c.text)), c.version);
    }
    // In a trigger body the lines count in order, the last with a version winning; a line without one changes nothing.
    EXPECT_EQ(develop::versionInBody(QStringLiteral("DECLARE\n  VEXO_VERSION CONSTANT VARCHAR2(10) := 'V01.00';\n"
                                                    "  VEXO_VERSION_BODY CONSTANT VARCHAR2(10) := 'V01.02';\n"
                                                    "  -- VEXO_VERSION was raised\nBEGIN NULL; END;")),
        QStringLiteral("V01.02"));
    EXPECT_EQ(develop::versionInBody(QStringLiteral("BEGIN NULL; END;")), std::nullopt);
}

TEST(VersionLines, FileLines)
{
    develop::DatabaseVersions d
        = database({ "PACKAGE BODY|PCK_A|V01.23|2024-05-31:14:02:11", "PROCEDURE|P_X||2024-01-02:03:04:05" });
    EXPECT_EQ(develop::versionFileLines(d),
        (QStringList {
            "PACKAGE BODY#PCK_A#V01.23#2024-05-31:14:02:11#", "PROCEDURE#P_X#" + blanks + "#2024-01-02:03:04:05#" }));
    struct Case {
        const char* name;
        QString line;
        QStringList fields;
    };
    for (const Case& c : std::vector<Case> {
             { "four fields", "PACKAGE BODY#PCK_A#V01.23#2024-05-31:14:02:11#",
                 { "PACKAGE BODY", "PCK_A", "V01.23", "2024-05-31:14:02:11" } },
             { "the last without its #", "PROCEDURE#P#V01.00#2024-01-01", { "PROCEDURE", "P", "V01.00", "" } },
             { "two fields", "FUNCTION#F", { "FUNCTION", "", "", "" } },
             { "a remainder is cut to 100 characters", "PROCEDURE#" + QString(95, QLatin1Char('N')) + "#V01.00#T#",
                 { "PROCEDURE", QString(95, QLatin1Char('N')), "", "" } },
         }) {
        SCOPED_TRACE(c.name);
        const develop::VersionFileLine l = develop::parseVersionLine(c.line);
        EXPECT_EQ((QStringList { l.type, l.name, l.version, l.timestamp }), c.fields);
    }
}

TEST(VersionLines, CheckedTypes)
{
    const QStringList all { "PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY", "TRIGGER" };
    EXPECT_EQ(develop::checkedTypes(QStringLiteral("ALL")), all);
    EXPECT_EQ(develop::checkedTypes(QString()), all);
    EXPECT_EQ(develop::checkedTypes(QStringLiteral("package body")), QStringList { "PACKAGE BODY" });
    EXPECT_EQ(develop::checkedTypes(QStringLiteral("PROCEDURE, FUNCTION")), (QStringList { "PROCEDURE", "FUNCTION" }));
}

TEST(VersionComparison, EdgeCases)
{
    const QStringList all = develop::checkedTypes(QStringLiteral("ALL"));
    struct Case {
        const char* name;
        QStringList database;
        QStringList file;
        QStringList types;
        bool timestamp;
        QStringList reports;
    };
    const std::vector<Case> cases = {
        { "equal versions", { "PROCEDURE|P|V01.00|T1" }, { "PROCEDURE#P#V01.00#T1#" }, all, false, {} },
        { "another version", { "PROCEDURE|P|V01.01|T1" }, { "PROCEDURE#P#V01.00#T1#" }, all, false,
            { "PROCEDURE|P|V01.00|V01.01" } },
        { "missing with V01.00", {}, { "FUNCTION#F#V01.00#T#" }, all, false, { "FUNCTION|F|V01.00|not EXIST" } },
        { "missing with V00.00 need not exist", {}, { "FUNCTION#F#V00.00#T#" }, all, false, {} },
        { "missing without a version", {}, { "FUNCTION#F#" + blanks + "#T#" }, all, false, {} },
        { "an older timestamp without the check", { "PACKAGE|K|V02.00|2024-01-01:00:00:00" },
            { "PACKAGE#K#V02.00#2024-06-01:00:00:00#" }, all, false, {} },
        { "an older timestamp with the check", { "PACKAGE|K|V02.00|2024-01-01:00:00:00" },
            { "PACKAGE#K#V02.00#2024-06-01:00:00:00#" }, all, true,
            { "PACKAGE|K|2024-06-01:00:00:00|2024-01-01:00:00:00" } },
        { "a newer timestamp with the check", { "PACKAGE|K|V02.00|2024-09-01:00:00:00" },
            { "PACKAGE#K#V02.00#2024-06-01:00:00:00#" }, all, true, {} },
        { "two units the file lacks are both reported",
            { "PROCEDURE|A|V01.00|T", "PROCEDURE|B|V01.00|T", "PROCEDURE|C||T" }, {}, all, false,
            { "PROCEDURE|A|not EXIST|V01.00", "PROCEDURE|B|not EXIST|V01.00" } },
        { "a unit without a version marker is never reported", { "TRIGGER|T||T" }, { "TRIGGER#T#V01.00#T#" }, all,
            false, {} },
        { "PACKAGE BODY checks bodies, not specifications", { "PACKAGE|K|V02.00|T", "PACKAGE BODY|K|V02.01|T" },
            { "PACKAGE#K#V09.00#T#", "PACKAGE BODY#K#V02.00#T#" }, { "PACKAGE BODY" }, false,
            { "PACKAGE BODY|K|V02.00|V02.01" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        develop::DatabaseVersions d = database(c.database);
        EXPECT_EQ(texts(develop::compareVersions(d, file(c.file), c.types, c.timestamp, QStringLiteral("not EXIST"))),
            c.reports);
    }
}

TEST(VersionComparison, AFileWrittenFromTheDatabaseComparesEqual)
{
    develop::DatabaseVersions d = database({ "FUNCTION|F|V01.00|T1", "PACKAGE|K||T2", "TRIGGER|T|V03.00|T3" });
    const QStringList lines = develop::versionFileLines(d);
    develop::DatabaseVersions again = database({ "FUNCTION|F|V01.00|T1", "PACKAGE|K||T2", "TRIGGER|T|V03.00|T3" });
    EXPECT_TRUE(
        develop::compareVersions(again, file(lines), develop::checkedTypes({}), true, QStringLiteral("not EXIST"))
            .empty());
}

TEST(VersionComparison, ManyUnitsAreAllCovered)
{
    // Far more than a thousand units: every one is read and compared.
    QStringList units;
    QStringList lines;
    for (int i = 0; i < 2500; ++i) {
        units << QStringLiteral("PROCEDURE|P%1|V01.00|T").arg(i, 4, 10, QLatin1Char('0'));
        lines << QStringLiteral("PROCEDURE#P%1#V01.00#T#").arg(i, 4, 10, QLatin1Char('0'));
    }
    lines.removeLast();
    develop::DatabaseVersions d = database(units);
    EXPECT_EQ(texts(develop::compareVersions(d, file(lines), develop::checkedTypes({}), false, QStringLiteral("x"))),
        QStringList { "PROCEDURE|P2499|x|V01.00" });
}

} // namespace
