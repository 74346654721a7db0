// The files of the demo's projects: each project row's file is written where its alias leads once "#DRIVE" points
// at the demo's folder, with the unit's statements as the kit makes them.
#include "engine/kit/project_files.h"
#include "kit_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kittest;

namespace {

QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST_F(DemoTest, ProjectFilesLieWhereTheAliasesLead)
{
    auto s = logOn();
    const std::string drive
        = first(*s, "select file_dir from vexo_util.vexo_pl where project='DIRECTORY' and name='#DRIVE'");
    ASSERT_TRUE(QFileInfo(QString::fromStdString(drive)).isDir()) << drive;
    struct Case {
        const char* file; // below #DRIVE
        const char* holds; // a line of the file
    };
    const std::vector<Case> cases = {
        { "QUANDREL/SQL/PCKSEMAPHOR.SQL", "CREATE OR REPLACE PACKAGE BODY VOXA.pckSemaphor IS" },
        { "QUANDREL/SQL/PCKSEMAPHOR.SQL", "CREATE OR REPLACE PACKAGE VOXA.pckSemaphor IS" },
        { "QUANDREL/SQL/GETSEQUENCE.SQL", "CREATE OR REPLACE FUNCTION VOXA.getsequence" },
        { "QUANDREL/UTIL/PCKSTRUKTURE.SQL", "CREATE OR REPLACE PACKAGE BODY VEXO_UTIL.PCKSTRUKTURE IS" },
        { "QUANDREL/UTIL/VEXO_MONITOR.SQL", "CREATE OR REPLACE PROCEDURE VEXO_UTIL.VEXO_MONITOR IS" },
        // A unit the kit does not make still has its file.
        { "QUANDREL/SQL/OLD_LOCK_TRG.SQL", "-- OLD_LOCK_TRG" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString text = fileText(QDir(QString::fromStdString(drive)).filePath(QLatin1String(c.file)));
        EXPECT_TRUE(text.contains(QLatin1String(c.holds))) << text.left(200).toStdString();
    }
    // Every statement of a file ends with its own "/" line: the specification before the body.
    const QString pck = fileText(QDir(QString::fromStdString(drive)).filePath("QUANDREL/SQL/PCKSEMAPHOR.SQL"));
    EXPECT_LT(pck.indexOf("PACKAGE VOXA.pckSemaphor"), pck.indexOf("PACKAGE BODY VOXA.pckSemaphor"));
    EXPECT_EQ(pck.count(QStringLiteral("\n/\n")), 2);
}

TEST(ProjectFiles, UnitTextTakesEveryStatementOfTheName)
{
    const std::vector<engine::kit::KitFile> files = {
        { "a.sql",
            "CONNECT VOXA/VOXA\nCREATE OR REPLACE PACKAGE voxa.p_a IS\n  x NUMBER;\nEND;\n/\n"
            "CREATE TABLE t (n NUMBER);\nCREATE OR REPLACE PROCEDURE VOXA.P_AB IS BEGIN NULL; END;\n/\n" },
        { "b.sql", "CREATE OR REPLACE PACKAGE BODY VOXA.P_A IS\nEND;\n/\n" },
    };
    EXPECT_EQ(engine::kit::unitFileText(files, "P_A"),
        "CREATE OR REPLACE PACKAGE voxa.p_a IS\n  x NUMBER;\nEND;\n/\nCREATE OR REPLACE PACKAGE BODY VOXA.P_A "
        "IS\nEND;\n/\n");
    EXPECT_EQ(
        engine::kit::unitFileText(files, "p_ab"), "CREATE OR REPLACE PROCEDURE VOXA.P_AB IS BEGIN NULL; END;\n/\n");
    EXPECT_EQ(engine::kit::unitFileText(files, "P"), "");
}
