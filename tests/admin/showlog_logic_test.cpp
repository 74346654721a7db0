// The login log's grid rows: one per entry, or summed per user or station over runs of neighbouring entries, with
// the entries still logged in left out of the sums and a value that cannot be summed reported by row and column.
#include "admin/showloglogic.h"

#include <gtest/gtest.h>

using admin::LoginEntry;
using admin::LoginView;

namespace {

LoginEntry entry(const char* status, const char* user, const char* station, const char* time, int counter)
{
    LoginEntry e;
    e.terminate = QString::fromLatin1(status);
    e.user = QString::fromLatin1(user);
    e.osUser = e.user + QStringLiteral("_OS");
    e.station = QString::fromLatin1(station);
    e.dateFrom = QStringLiteral("01.12.2026 %1:00").arg(counter, 2, 10, QLatin1Char('0'));
    e.dateTo = QStringLiteral("01.12.2026 %1:30").arg(counter, 2, 10, QLatin1Char('0'));
    e.time = QString::fromLatin1(time);
    e.loginFrom = e.dateFrom;
    e.module = QStringLiteral("PRODAJA");
    e.version = QStringLiteral("7.2.1");
    e.conn = QString::number(100 + counter);
    e.counter = QString::number(counter);
    if (e.terminate != QLatin1String("P"))
        e.stats = { QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"),
            QStringLiteral("50") };
    return e;
}

// The columns that tell the rows apart: count, user, station, last logout, status, time, first statistic, counter.
QString shown(const std::array<QString, admin::kLogColumns>& r)
{
    return QStringList { r[admin::lcCount], r[admin::lcUser], r[admin::lcStation], r[admin::lcDateTo].right(5),
        r[admin::lcStatus], r[admin::lcTime], r[admin::lcFirstStat], r[admin::lcCounter] }
        .join(QLatin1Char('|'));
}

TEST(LoginGroupingTest, RowsPerEntryUserOrStation)
{
    // Sorted by user: AKR twice at PC1 then PC2, one AKR still logged in, then JHO at PC1, then AKR again at PC2.
    const std::vector<LoginEntry> entries
        = { entry("O", "AKR", "PC1", "60", 1), entry("K", "AKR", "PC1", "30", 2), entry("P", "AKR", "PC2", "", 3),
              entry("X", "AKR", "PC2", "5", 4), entry("O", "JHO", "PC1", "10", 5), entry("O", "AKR", "PC2", "1", 6) };
    struct Case {
        const char* name;
        LoginView view;
        std::vector<QString> rows;
    };
    const Case cases[] = {
        { "one row per entry, the logged-in one without statistics", LoginView::Entries,
            { "1|AKR|PC1|01:30|O|60|10|1", "1|AKR|PC1|02:30|K|30|10|2", "1|AKR|PC2|03:30|P|||3",
                "1|AKR|PC2|04:30|X|5|10|4", "1|JHO|PC1|05:30|O|10|10|5", "1|AKR|PC2|06:30|O|1|10|6" } },
        { "per user: neighbours summed, the logged-in entry left out, a later run its own group", LoginView::PerUser,
            { "3|AKR||04:30||95|30|1", "1|JHO||05:30||10|10|5", "1|AKR||06:30||1|10|6" } },
        { "per station", LoginView::PerStation,
            { "2||PC1|02:30||90|20|1", "1||PC2|04:30||5|10|4", "1||PC1|05:30||10|10|5", "1||PC2|06:30||1|10|6" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const admin::LoginRows rows = admin::groupLogins(entries, c.view);
        std::vector<QString> got;
        for (const auto& r : rows.rows)
            got.push_back(shown(r));
        EXPECT_EQ(got, c.rows);
        EXPECT_TRUE(rows.problems.empty());
    }
    const admin::LoginRows entriesView = admin::groupLogins(entries, LoginView::Entries);
    EXPECT_EQ(entriesView.rows[0][admin::lcModule], QStringLiteral("PRODAJA  7.2.1"));
    EXPECT_EQ(entriesView.rows[0][admin::lcOsUser], QStringLiteral("AKR_OS"));
    EXPECT_EQ(admin::groupLogins(entries, LoginView::PerStation).rows[0][admin::lcOsUser], QString());
    EXPECT_TRUE(admin::groupLogins({}, LoginView::PerUser).rows.empty());
}

TEST(LoginGroupingTest, AValueThatCannotBeSummedIsReportedWithItsRowAndColumn)
{
    LoginEntry odd = entry("O", "AKR", "PC1", "x7", 2);
    LoginEntry oddStat = entry("O", "AKR", "PC1", "5", 3);
    oddStat.stats[2] = QStringLiteral("3,5");
    const admin::LoginRows rows = admin::groupLogins(
        { entry("O", "JHO", "PC1", "1", 1), entry("O", "AKR", "PC1", "60", 2), odd, oddStat }, LoginView::PerUser);
    ASSERT_EQ(rows.problems.size(), 2u);
    EXPECT_EQ(rows.problems[0].row, 2);
    EXPECT_EQ(rows.problems[0].column, admin::lcTime);
    EXPECT_EQ(rows.problems[0].value, QStringLiteral("x7"));
    EXPECT_EQ(rows.problems[1].row, 2);
    EXPECT_EQ(rows.problems[1].column, admin::lcFirstStat + 2);
    // The entry with the odd time was counted but not summed; the next one was summed up to its odd statistic.
    EXPECT_EQ(shown(rows.rows[1]), QStringLiteral("3|AKR||03:30||65|20|2"));
    EXPECT_EQ(rows.rows[1][admin::lcFirstStat + 1], QStringLiteral("40"));
    EXPECT_EQ(rows.rows[1][admin::lcFirstStat + 2], QStringLiteral("30"));
}

TEST(LoginGroupingTest, TitlesInBothLanguages)
{
    const QStringList sl = admin::logTitles(true), en = admin::logTitles(false);
    ASSERT_EQ(sl.size(), admin::kLogColumns);
    ASSERT_EQ(en.size(), admin::kLogColumns);
    EXPECT_EQ(sl[admin::lcCount], QStringLiteral("Štev"));
    EXPECT_EQ(en[admin::lcModule], QStringLiteral("Module(Ver)"));
    EXPECT_EQ(sl[admin::lcConn], QStringLiteral("Povezava"));
    EXPECT_EQ(en[admin::lcConn], QStringLiteral("Log_conn"));
}

} // namespace
