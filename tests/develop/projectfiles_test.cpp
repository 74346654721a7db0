// The files of a project without the window: directory aliases, where a row's file lies, what a row becomes before
// it is stored, the rows compile-all takes and where it stops, and the script that joins the files.
#include "develop/projectfiles.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using develop::DirectoryAliases;

namespace {

// The DIRECTORY project of the example: #SQLDIR below #DRIVE, which is D:.
DirectoryAliases exampleAliases()
{
    return DirectoryAliases({ { QStringLiteral("#SQLDIR"), QStringLiteral("#DRIVE\\SQL") },
        { QStringLiteral("#DRIVE"), QStringLiteral("d:") },
        { QStringLiteral("#util"), QStringLiteral("/home/q/util") } });
}

} // namespace

TEST(ProjectAliases, ResolveDirectoriesAndFiles)
{
    const DirectoryAliases aliases = exampleAliases();
    struct Case {
        const char* what;
        const char* fileDir;
        const char* name;
        const char* file;
    };
    const std::vector<Case> cases = {
        { "alias below #DRIVE", "#SQLDIR", "PCK_A", "D:\\SQL\\PCK_A.SQL" },
        { "alias typed in lower case", "#sqldir", "pck_a", "D:\\SQL\\pck_a.SQL" },
        { "alias names a path of its own", "#UTIL", "P", "/HOME/Q/UTIL\\P.SQL" },
        { "an undefined alias stays", "#NOWHERE", "PCK_A", "#NOWHERE\\PCK_A.SQL" },
        { "a plain directory is upper-cased", "c:\\src", "PCK_A", "C:\\SRC\\PCK_A.SQL" },
        { "a name with its own extension", "#SQLDIR", "PCK_A.pkb", "D:\\SQL\\PCK_A.pkb" },
        { "a name for a file without extension", "#SQLDIR", "README.", "D:\\SQL\\README" },
        { "no directory", "", "PCK_A", "PCK_A.SQL" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            develop::projectFile(aliases, QLatin1String(c.fileDir), QLatin1String(c.name)), QLatin1String(c.file));
    }
    EXPECT_EQ(aliases.dirStevec(), 2);
    EXPECT_EQ(aliases.drive(), QStringLiteral("D:"));
}

TEST(ProjectAliases, DirectoriesTakeTheirAliasForm)
{
    const DirectoryAliases aliases = exampleAliases();
    struct Case {
        const char* what;
        const char* dir;
        const char* stored;
    };
    const std::vector<Case> cases = {
        { "the path of an alias", "D:\\SQL", "#SQLDIR" },
        { "in another case, with a final separator", "d:\\sql\\", "#SQLDIR" },
        { "written with the other separator", "/home/Q/util/", "#UTIL" },
        { "a directory no alias names", "D:\\SQL\\OLD", "D:\\SQL\\OLD" },
        { "an empty directory", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(aliases.aliasOfDirectory(QLatin1String(c.dir)), QLatin1String(c.stored));
    }
}

TEST(ProjectAliases, AnyNumberOfAliases)
{
    QList<QPair<QString, QString>> rows { { QStringLiteral("#DRIVE"), QStringLiteral("/data") } };
    for (int i = 1; i <= 150; ++i)
        rows.append({ QStringLiteral("#D%1").arg(i), QStringLiteral("#DRIVE/dir%1").arg(i) });
    const DirectoryAliases aliases(rows);
    EXPECT_EQ(aliases.dirStevec(), 150);
    EXPECT_EQ(aliases.pretvoriDirektorij(QStringLiteral("#D150")), QStringLiteral("/DATA/DIR150"));
    EXPECT_EQ(aliases.aliasOfDirectory(QStringLiteral("/data/dir101")), QStringLiteral("#D101"));
}

TEST(ProjectFileNames, SplitAndStoreChosenFiles)
{
    struct Case {
        const char* path;
        int slash;
        const char* rowName;
    };
    const std::vector<Case> cases = {
        { "C:\\SQL\\PCK_A.SQL", 7, "PCK_A" },
        { "/home/q/sql/pck_b.sql", 12, "pck_b" },
        { "/home/q/sql/pck_c.pkb", 12, "pck_c.pkb" },
        { "/home/q/sql/v1.2_pck.sql", 12, "v1.2_pck.sql" },
        { "/home/q/sql/README", 12, "README." },
        { "PCK_D.SQL", -1, "PCK_D" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QLatin1String(c.path);
        EXPECT_EQ(develop::desnaPozicija(path), c.slash);
        const QString fileName = path.mid(c.slash < 0 ? 0 : c.slash);
        const QString stored = develop::projectRowName(fileName);
        EXPECT_EQ(stored, QLatin1String(c.rowName));
        // The stored name leads back to the same file.
        EXPECT_EQ(develop::projectFileName(stored).toUpper(), fileName.toUpper());
    }
}

TEST(ProjectRows, PreparedBeforeTheyAreStored)
{
    const DirectoryAliases aliases = exampleAliases();
    struct Case {
        const char* what;
        develop::ProjectRow row;
        develop::ProjectRow stored;
        const char* refused; // a part of the reason, or nullptr
    };
    const QString dir = QStringLiteral("DIRECTORY");
    const QString proj = QStringLiteral("LOCKING");
    const std::vector<Case> cases = {
        { "an alias typed without #", { dir, "ALL", 5, "newdir", "", "#drive\\new" },
            { dir, "ALL", -1000, "#newdir", "", "#DRIVE\\NEW" }, nullptr },
        { "an alias with # and no position", { dir, "ALL", {}, "#X", "", "e:\\x" },
            { dir, "ALL", -1000, "#X", "", "E:\\X" }, nullptr },
        { "a file in an aliased directory", { proj, "PACKAGE", 3, "PCK_A", "", "d:\\sql" },
            { proj, "PACKAGE", 3, "PCK_A", "", "#SQLDIR" }, nullptr },
        { "a file elsewhere", { proj, "PACKAGE", 3, " PCK_A ", "", "c:\\tmp" },
            { proj, "PACKAGE", 3, "PCK_A", "", "C:\\TMP" }, nullptr },
        { "a file without a name", { proj, "PACKAGE", 3, "  ", "", "c:\\tmp" }, {}, "needs a name" },
        { "an alias without a name", { dir, "ALL", {}, "#", "", "c:\\tmp" }, {}, "needs a name" },
        { "a file without a position", { proj, "PACKAGE", {}, "PCK_A", "", "" }, {}, "PCK_A needs a position" },
        { "a position that is no whole number", { proj, "PACKAGE", 2.5, "PCK_A", "", "" }, {}, "needs a position" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        develop::ProjectRow row = c.row;
        const auto refused = develop::prepareRowForPost(row, aliases);
        if (c.refused) {
            ASSERT_TRUE(refused.has_value());
            EXPECT_TRUE(refused->en.contains(QLatin1String(c.refused))) << refused->en.toStdString();
            EXPECT_FALSE(refused->sl.isEmpty());
            continue;
        }
        ASSERT_FALSE(refused.has_value()) << refused->en.toStdString();
        EXPECT_EQ(row.position.toInt(), c.stored.position.toInt());
        EXPECT_EQ(row.name, c.stored.name);
        EXPECT_EQ(row.fileDir, c.stored.fileDir);
    }
}

TEST(ProjectCompileAll, TakesRowsFromTheCurrentOneAndStopsAfterTheSixthFailure)
{
    //                                 0  1    2   3     4    5   6  7  8  9 10 11
    const QVector<int> positions { 1, 2, 3, 100, -150, 4, 99, 5, 6, 7, 8, 9 };
    const QVector<int> chosen = develop::compileAllRows(positions, 2);
    EXPECT_EQ(chosen, (QVector<int> { 2, 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_EQ(develop::compileAllRows(positions, 0).first(), 0);
    EXPECT_TRUE(develop::compileAllRows(positions, 12).isEmpty());

    struct Case {
        const char* what;
        QVector<int> failing;
        QVector<int> failed;
        int compiled;
    };
    const std::vector<Case> cases = {
        { "all clean", {}, {}, 8 },
        { "two failures go on", { 5, 9 }, { 5, 9 }, 8 },
        { "every file fails: the sixth ends it", { 2, 5, 6, 7, 8, 9, 10, 11 }, { 2, 5, 6, 7, 8, 9 }, 6 },
        { "the sixth failure is the last file", { 2, 5, 6, 7, 8, 11 }, { 2, 5, 6, 7, 8, 11 }, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int compiled = 0;
        const QVector<int> failed = develop::runCompileAll(chosen, [&](int row) {
            ++compiled;
            return !c.failing.contains(row);
        });
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(compiled, c.compiled);
    }
}

TEST(ProjectScript, JoinsEachFileOnceInPassOrder)
{
    using develop::ScriptPassFile;
    EXPECT_EQ(develop::scriptPasses(QString()), (QStringList { "PACKAGE", "FUNCTION", "PROCEDURE", "TRIGGER", "ALL" }));
    EXPECT_EQ(develop::scriptPasses(QStringLiteral("TRIGGER")), QStringList { "TRIGGER" });

    const QVector<QVector<ScriptPassFile>> passes {
        { { 1, "D:\\SQL\\PCK_A.SQL" }, { 2, "D:\\SQL\\PCK_B.SQL" }, { 100, "D:\\SQL\\OLD.SQL" } },
        { { 1, "D:\\SQL\\F.SQL" } },
        {},
        { { -150, "D:\\SQL\\TRG_OLD.SQL" }, { 3, "D:\\SQL\\TRG.SQL" } },
        // The last pass lists every file again; only the one not taken yet is added.
        { { 1, "D:\\SQL\\PCK_A.SQL" }, { 1, "d:/sql/f.sql" }, { 2, "D:\\SQL\\PCK_B.SQL" }, { 3, "D:\\SQL\\TRG.SQL" },
            { 4, "D:\\SQL\\OTHER.SQL" } },
    };
    QStringList read;
    const auto reader = [&read](const QString& file, QString*) -> std::optional<QStringList> {
        read << file;
        const QString name = file.section(QLatin1Char('\\'), -1);
        return QStringList { "-- " + name, "BEGIN NULL; END;" };
    };
    const develop::GeneratedScript script = develop::generateScript(passes, reader);
    ASSERT_TRUE(script.ok());
    EXPECT_EQ(script.files,
        (QStringList {
            "D:\\SQL\\PCK_A.SQL", "D:\\SQL\\PCK_B.SQL", "D:\\SQL\\F.SQL", "D:\\SQL\\TRG.SQL", "D:\\SQL\\OTHER.SQL" }));
    EXPECT_EQ(read, script.files);
    ASSERT_EQ(script.lines.size(), 15);
    EXPECT_EQ(script.lines.mid(0, 3), (QStringList { "-- PCK_A.SQL", "BEGIN NULL; END;", "/" }));
    EXPECT_EQ(script.lines.mid(12, 3), (QStringList { "-- OTHER.SQL", "BEGIN NULL; END;", "/" }));

    // A file that cannot be read ends the script there and is named.
    const auto failing = [](const QString& file, QString* error) -> std::optional<QStringList> {
        if (file.contains(QLatin1String("PCK_B"))) {
            *error = QStringLiteral("no such file");
            return std::nullopt;
        }
        return QStringList { "x" };
    };
    const develop::GeneratedScript broken = develop::generateScript(passes, failing);
    EXPECT_FALSE(broken.ok());
    EXPECT_EQ(broken.missingFile, QStringLiteral("D:\\SQL\\PCK_B.SQL"));
    EXPECT_EQ(broken.readError, QStringLiteral("no such file"));
    EXPECT_EQ(broken.files, QStringList { "D:\\SQL\\PCK_A.SQL" });
}

class ProjectFileText : public testsupport::TempDirTest { };

TEST_F(ProjectFileText, ReadsLinesAndSearchesTextIgnoringCase)
{
    const QString file = path(QStringLiteral("Sub/Pck_A.sql"));
    QDir().mkpath(path(QStringLiteral("Sub")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("create or replace package pck_a is\r\n  x number;\r\nend;\r\n/\r\n");
    f.close();
    // The row's upper-cased, backslashed path finds the file.
    const QString onDisk = develop::projectFileOnDisk(tmp.path() + QStringLiteral("\\SUB\\PCK_A.SQL"));
    EXPECT_EQ(onDisk, file);
    const auto lines = develop::readFileLines(onDisk);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (QStringList { "create or replace package pck_a is", "  x number;", "end;", "/" }));
    EXPECT_EQ(develop::fileHoldsText(onDisk, QStringLiteral("X NUMBER")), std::optional<bool>(true));
    EXPECT_EQ(develop::fileHoldsText(onDisk, QStringLiteral("Y NUMBER")), std::optional<bool>(false));
    EXPECT_FALSE(develop::fileHoldsText(path(QStringLiteral("none.sql")), QStringLiteral("X")).has_value());
    EXPECT_FALSE(develop::readFileLines(path(QStringLiteral("none.sql"))).has_value());
}
