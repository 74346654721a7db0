// The cube job's window-free rules: how a process's status shows and steers the automatic refresh, the link name
// that may enter a statement, the company as a literal in the job's text, and the dates the window accepts.
#include "admin/kockalogic.h"

#include <gtest/gtest.h>

#include <map>

using admin::CubeStatus;

namespace {

TEST(CubeStatusTest, StatusAndPartlyDoneGiveTextAndRefresh)
{
    struct Case {
        const char* status;
        const char* partly;
        const char* slovenian;
        const char* english;
        CubeStatus::Refresh refresh;
    };
    const Case cases[] = {
        { "I", "N", "V IZVAJANJU", "RUNNING", CubeStatus::Refresh::On },
        { "I", "P", "V IZVAJANJU", "RUNNING", CubeStatus::Refresh::On },
        { "O", "N", "IZVEDENO", "DONE", CubeStatus::Refresh::Off },
        { "O", "P", "DELNO IZVEDENO", "PARTLY DONE", CubeStatus::Refresh::Off },
        { "N", "", "IZVEDENO Z NAPAKAMI", "DONE WITH ERRORS", CubeStatus::Refresh::Off },
        { "N", "U", "DELNO IZVEDENO Z NAPAKAMI", "PARTLY DONE WITH ERRORS", CubeStatus::Refresh::Off },
        { "U", "U", "", "", CubeStatus::Refresh::Off },
        { "P", "N", "", "", CubeStatus::Refresh::Off },
        { "X", "P", "", "", CubeStatus::Refresh::Unchanged },
        { "", "", "", "", CubeStatus::Refresh::Unchanged },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + "/" + c.partly);
        const CubeStatus sl = admin::cubeStatus(QString::fromLatin1(c.status), QString::fromLatin1(c.partly), true);
        const CubeStatus en = admin::cubeStatus(QString::fromLatin1(c.status), QString::fromLatin1(c.partly), false);
        EXPECT_EQ(sl.text, QString::fromLatin1(c.slovenian));
        EXPECT_EQ(en.text, QString::fromLatin1(c.english));
        EXPECT_EQ(sl.refresh, c.refresh);
        EXPECT_EQ(en.refresh, c.refresh);
    }
}

TEST(CubeLinkTest, OnlyAPlainNameEntersAStatement)
{
    const std::pair<const char*, const char*> cases[] = {
        { "KOCKA", "KOCKA" },
        { " kocka ", "KOCKA" },
        { "dw_link.demo.si", "DW_LINK.DEMO.SI" },
        { "L$1#", "L$1#" },
        { "", nullptr },
        { "1KOCKA", nullptr },
        { "KOCKA x", nullptr },
        { "KOCKA; drop table t", nullptr },
        { "\"KOCKA\"", nullptr },
        { "KOCKA..X", nullptr },
        { "KOCKA--", nullptr },
    };
    for (const auto& [setting, link] : cases) {
        SCOPED_TRACE(setting);
        const auto got = admin::cubeLinkName(QString::fromLatin1(setting));
        if (link)
            EXPECT_EQ(got.value_or(QStringLiteral("<refused>")), QString::fromLatin1(link));
        else
            EXPECT_FALSE(got.has_value());
    }
}

TEST(CubeJobTextTest, CompanyIsALiteralWithItsQuotesDoubled)
{
    EXPECT_EQ(
        admin::cubeJobText(QStringLiteral("DEMO")), QStringLiteral("begin voxa.FILL_ETL_MDW('DEMO', 'TRUE'); end;"));
    EXPECT_EQ(admin::cubeJobText(QStringLiteral("O'Neil d.o.o.")),
        QStringLiteral("begin voxa.FILL_ETL_MDW('O''Neil d.o.o.', 'TRUE'); end;"));
}

TEST(CubeDatesTest, FirstRunAndHistoryBoundsAreCheckedInTheWindow)
{
    const std::pair<const char*, bool> firstRuns[] = {
        { "12.12.2026 23:55", true },
        { "29.02.2028 06:00", true },
        { "29.02.2027 06:00", false },
        { "31.12.2026 24:00", false },
        { "12.12.2026 23:60", false },
        { "12.12.2026", false },
        { "  .  .       :  ", false },
        { "2026-12-12 23:55", false },
    };
    for (const auto& [text, ok] : firstRuns)
        EXPECT_EQ(admin::validFirstRun(QString::fromLatin1(text)), ok) << text;
    const std::pair<const char*, bool> bounds[] = {
        { "%", true },
        { " % ", true },
        { "01.12.2026", true },
        { "32.12.2026", false },
        { "1.12.2026", false },
        { "%%", false },
        { "", false },
        { "01.12.2026 10:00", false },
    };
    for (const auto& [text, ok] : bounds)
        EXPECT_EQ(admin::validHistoryDate(QString::fromLatin1(text)), ok) << text;
}

TEST(CubeHistoryQueryTest, FilterGoesInAsBindsAndTheLinkAsItsName)
{
    admin::CubeHistoryFilter f;
    f.activity = QStringLiteral("etl%");
    f.onlyFailed = true;
    f.onlyProcess = 4;
    const admin::BoundSql b = admin::cubeHistoryQuery(QStringLiteral("KOCKA"), f);
    EXPECT_TRUE(b.sql.startsWith(QStringLiteral("select * from zgodovina@KOCKA\n")));
    // The activity filter tests its bind: with "%" the steps without an activity are listed too.
    EXPECT_TRUE(b.sql.contains(QStringLiteral("(:aktivnost='%' or upper(aktivnost) like :aktivnost)")));
    EXPECT_FALSE(b.sql.contains(QStringLiteral("etl")));
    std::map<QString, QVariant> binds(b.binds.begin(), b.binds.end());
    EXPECT_EQ(binds.at(QStringLiteral("aktivnost")).toString(), QStringLiteral("ETL%"));
    EXPECT_EQ(binds.at(QStringLiteral("status")).toString(), QStringLiteral("NOK"));
    EXPECT_EQ(binds.at(QStringLiteral("zadnjiProces")).toLongLong(), 4);
    EXPECT_EQ(binds.at(QStringLiteral("cas")).toString(), QStringLiteral("60"));
}

} // namespace
