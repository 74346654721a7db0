// Files named in command files are found as given: a command file upper-cases every name, so absolute lower- and
// mixed-case paths of scripts, PL/SQL files, refresh files and structure dumps must still be found, at store and at
// run time alike, by the program run as a scheduler runs it.
#include "program_fixture.h"

namespace {

using deploytest::Outcome;
using deploytest::RunnerProgram;

class RunnerFiles : public RunnerProgram { };

TEST_F(RunnerFiles, ScriptAndItsPlSqlFilesByAbsoluteLowerCasePaths)
{
    // The script lies in a mixed-case directory; one PL/SQL file is named by its absolute path, the other by its
    // name alone, beside the script. The demo keeps its audit data behind VOXA's link, so the store also takes the
    // semicolon off the plain statement of the second file: found beside the script, it runs.
    const QString dir = work + QStringLiteral("/Deploy/Scripts");
    QDir().mkpath(dir + QStringLiteral("/Pck"));
    write(dir + QStringLiteral("/Pck/pck_files.sql"),
        QStringLiteral("CREATE OR REPLACE PROCEDURE VOXA.P_FILES IS\nBEGIN\n  NULL;\nEND;\n/\n"));
    write(dir + QStringLiteral("/ins_files.sql"), QStringLiteral("insert into voxa.files_t values (2);\n"));
    write(dir + QStringLiteral("/v3001_files.sql"),
        QStringLiteral("CREATE TABLE VOXA.FILES_T (A NUMBER)\n/\n#PL/SQL# ") + dir
            + QStringLiteral("/Pck/pck_files.sql\n/\n#PL/SQL# ins_files.sql\n/\n"));
    write(work + QStringLiteral("/files.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V3001_FILES ") + dir + QLatin1Char('\n'));

    const Outcome o = run({ "@files.txt" });
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(scriptRows("DEMO", "V3001_FILES"), (std::vector<std::string> { "1 X VOXA", "2 X VOXA", "3 X VOXA" }));
    EXPECT_EQ(rows("DEMO", "select a from voxa.files_t"), (std::vector<std::string> { "2" }));
    EXPECT_EQ(rows("DEMO", "select status from all_objects where owner = 'VOXA' and object_name = 'P_FILES'"),
        (std::vector<std::string> { "VALID" }));
}

TEST_F(RunnerFiles, APlSqlFileMissingAtStoreTimeStoresNothing)
{
    write(scriptDir() + QStringLiteral("/v3002_missing.sql"),
        QStringLiteral("CREATE TABLE VOXA.MISSING_T (A NUMBER)\n/\n#PL/SQL# pck_not_there.sql\n/\n"));
    write(work + QStringLiteral("/missing.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V3002_MISSING ") + scriptDir() + QLatin1Char('\n'));

    const Outcome o = run({ "@missing.txt" });
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(scriptRows("DEMO", "V3002_MISSING").empty()); // nothing stored, nothing run
    EXPECT_TRUE(rows("DEMO", "select table_name from all_tables where table_name = 'MISSING_T'").empty());
    // The error file says why, not "see above".
    const QString errors = read(errorFile());
    EXPECT_TRUE(
        errors.contains(QLatin1String("PCK_NOT_THERE.SQL")) || errors.contains(QLatin1String("pck_not_there.sql")))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(QLatin1String("see"))) << errors.toStdString();
}

TEST_F(RunnerFiles, RefreshAndCompareFilesByAbsoluteMixedCasePaths)
{
    // (Short names: a command line reads at most 100 characters after its word.)
    const QString dir = work + QStringLiteral("/Tr");
    QDir().mkpath(dir + QStringLiteral("/Du"));
    write(dir + QStringLiteral("/Products.rfs"),
        QStringLiteral("OWNERD=VOXA\nTABLED=PRODUCTS\nOWNERS=BILDOR\nTABLES=PRODUCTS\nFIELDS=PRICE\nCOMMIT=TRUE\n#\n"));
    for (const char* sql : { "CREATE TABLE BILDOR.PRODUCTS AS SELECT * FROM VOXA.PRODUCTS",
             "ALTER TABLE BILDOR.PRODUCTS ADD CONSTRAINT BPRODUCTS_PK PRIMARY KEY (PRODUCT_ID)",
             "UPDATE BILDOR.PRODUCTS SET PRICE = 0" })
        execute("DEMO", sql);
    // The first compare dumps into a file still to be written under the mixed-case directory and compares it with
    // itself; the second reads that dump back through a lower-case path.
    const QString dumps = dir.toLower() + QStringLiteral("/du");
    write(work + QStringLiteral("/transfer.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nREFRESH ") + dir.toLower() + QStringLiteral("/products.rfs\nCOMPARE ")
            + dir + QStringLiteral("/Du/ref.sfg ") + dir + QStringLiteral("/Du/ref.sfg\nCOMPARE ") + dumps
            + QStringLiteral("/ref.sfg ") + dumps + QStringLiteral("/cur.sfg\n"));

    const Outcome o = run({ "@transfer.txt" });
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(rows("DEMO",
                  "select count(*) from bildor.products b, voxa.products v where b.product_id = "
                  "v.product_id and b.price = v.price"),
        rows("DEMO", "select count(*) from voxa.products"));
    const QStringList written = QDir(dir + QStringLiteral("/Du")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList { "CUR.SFG", "REF.SFG" })); // no difference file: the dumps agree
}

TEST_F(RunnerFiles, ARefreshFileWithoutItsClosingHashFailsTheCommand)
{
    write(work + QStringLiteral("/open.rfs"),
        QStringLiteral("OWNERD=VOXA\nTABLED=PRODUCTS\nOWNERS=BILDOR\nTABLES=PRODUCTS\nCOMMIT=TRUE\n"));
    write(work + QStringLiteral("/open.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nREFRESH open.rfs\n"));
    const Outcome o = run({ "@open.txt" });
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("TABLE NOT REFRESHED, THE FILE DOES NOT END WITH #")))
        << o.err.toStdString();
    EXPECT_TRUE(read(errorFile()).contains(QLatin1String("DOES NOT END WITH #"))) << read(errorFile()).toStdString();
}

} // namespace
