// The table-size report (from a table of counts, and from the demo's snapshots), the two jobs' first runs and the
// monitor's lists with their filters as bound values.
#include "admin/dtlogic.h"
#include "jobwindows_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using admin::DtCount;

QStringList texts(const std::vector<admin::DtReportRow>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << QStringList(r.begin(), r.end()).join(QLatin1Char('|'));
    return out;
}

DtCount count(const char* table, qint64 n)
{
    return { QString::fromLatin1(table), n, QString::number(n) };
}

TEST(TableSizeReportTest, SummaryAndDetailRows)
{
    // A grows 100, 50 (150 in all over three snapshots), B has a single snapshot, C grows 2000 over two.
    const std::vector<DtCount> counts
        = { count("A", 1000), count("A", 1100), count("A", 1150), count("B", 7), count("C", 10), count("C", 2010) };
    struct Case {
        const char* name;
        bool detail;
        qint64 threshold;
        QStringList rows;
    };
    const Case cases[] = {
        { "summary: each table's last count, snapshots, growth and average", false, 0,
            { "A|1150|3|150|50", "B|7|1|0|0", "C|2010|2|2000|1000" } },
        { "summary with a threshold leaves out the slow tables", false, 1000, { "C|2010|2|2000|1000" } },
        { "detail: a row per further snapshot, the name on the first; an empty row before the last summary", true, 1000,
            { "A|1100|2|100|", "|1150|3|50|", "A|1150|3|150|", "B|7|1|0|", "C|2010|2|2000|", "||||",
                "C|2010|2|2000|1000" } },
        { "detail: the threshold judges only the last summary", true, 5000,
            { "A|1100|2|100|", "|1150|3|50|", "A|1150|3|150|", "B|7|1|0|", "C|2010|2|2000|", "||||" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(admin::dtReport(counts, c.detail, c.threshold)), c.rows);
    }
    EXPECT_TRUE(admin::dtReport({}, false, 0).empty());
    EXPECT_TRUE(admin::dtReport({}, true, 0).empty());
}

TEST(JobFirstRunTest, MonitorRunsAtTheNextFiveMinuteMarkAndStartHourIsChecked)
{
    const std::pair<const char*, const char*> cases[] = {
        { "12.12.2026 10:57:30", "12.12.2026 11:00" },
        { "12.12.2026 10:55:00", "12.12.2026 11:00" },
        { "12.12.2026 10:00:59", "12.12.2026 10:05" },
        { "12.12.2026 10:03:00", "12.12.2026 10:05" },
        { "31.12.2026 23:58:00", "01.01.2027 00:00" },
        { "28.02.2027 23:55:10", "01.03.2027 00:00" },
    };
    for (const auto& [now, first] : cases)
        EXPECT_EQ(admin::monitorFirstRun(
                      QDateTime::fromString(QString::fromLatin1(now), QStringLiteral("dd.MM.yyyy HH:mm:ss"))),
            QString::fromLatin1(first))
            << now;
    const std::pair<QVariant, std::optional<int>> hours[] = {
        { QVariant(22), 22 },
        { QVariant(0), 0 },
        { QVariant(QStringLiteral(" 6 ")), 6 },
        { QVariant(24), std::nullopt },
        { QVariant(-1), std::nullopt },
        { QVariant(QStringLiteral("22:00")), std::nullopt },
        { QVariant(), std::nullopt },
    };
    for (const auto& [value, hour] : hours)
        EXPECT_EQ(admin::dtStartHour(value), hour) << value.toString().toStdString();
}

TEST(MonitorListsTest, FiltersAreBoundValues)
{
    struct Case {
        const char* name;
        const char* type;
        bool deleted;
        const char* from;
        const char* where;
        std::map<QString, QString> binds;
    };
    const Case cases[] = {
        { "defaults: only the warnings not deleted", "*", false, "", "where deleted='N'", {} },
        { "everything", "*", true, "", "", {} },
        { "type and date, the date in its own form", "TS_FREESPACE", false, "01.12.2026",
            "where messType=:tip and deleted='N' and writeDate>=to_date(:datumOD,'DD.MM.YYYY')",
            { { "tip", "TS_FREESPACE" }, { "datumOD", "01.12.2026" } } },
        { "an apostrophe stays a value", "X' or '1'='1", true, "", "where messType=:tip",
            { { "tip", "X' or '1'='1" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const admin::BoundSql b
            = admin::monitorWarningsQuery(QString::fromLatin1(c.type), c.deleted, QString::fromLatin1(c.from));
        EXPECT_EQ(b.sql,
            QStringLiteral(
                "select messType,WriteDate, readDate,Priority, deleted, messTxt\nfrom VEXO_UTIL.IMON_WARNING\n")
                + QString::fromLatin1(c.where) + QStringLiteral("\nORDER BY Priority,writeDate"));
        std::map<QString, QString> binds;
        for (const auto& [name, value] : b.binds)
            binds[name] = value.toString();
        EXPECT_EQ(binds, c.binds);
    }
    const admin::BoundSql q = admin::longStatementsQuery(QStringLiteral("%o'brien%"), QStringLiteral("buffergets"));
    EXPECT_EQ(q.sql,
        QStringLiteral("select * from vexo_util.iMon_longQU\nwhere upper(qu) like :pogoj\norder by BufferGets desc"));
    EXPECT_EQ(q.binds.at(0).second.toString(), QStringLiteral("%O'BRIEN%"));
    EXPECT_TRUE(admin::longStatementsQuery(QStringLiteral("%"), QStringLiteral("x; drop"))
                    .sql.endsWith(QStringLiteral("order by QU")));
}

// The demo's weekly snapshots of January to July 2010: May 2010 holds snapshots 18 to 22, measured from 17.
class TableSizeDemo : public jobwindows::JobWindowTest {
protected:
    QStringList report(const char* from, const char* to, const char* tables, qint64 threshold = 0)
    {
        return texts(admin::readDtReport(*main->osOracle, QString::fromLatin1(from), QString::fromLatin1(to),
            QString::fromLatin1(tables), QStringLiteral("CUSTOMERS,ORDERS,ITEMS,INVOICES,POSTINGS"), threshold));
    }
};

TEST_F(TableSizeDemo, ReportOnTheDemosSnapshots)
{
    start("12.1");
    // The session's date format does not change how the period is read.
    main->changeDateFormat(*main->osOracle, QStringLiteral("YYYY-MM-DD"));
    const QStringList all = report("1.5.2010", "1.6.2010", "*");
    EXPECT_EQ(all.size(), 8);
    EXPECT_EQ(all.value(1), QStringLiteral("CUSTOMERS|1,402|6|45|7"));
    EXPECT_EQ(report("1.5.2010", "1.6.2010", "*", 1000),
        QStringList({ "INVOICES|20,384|6|1450|241", "ITEMS|77,304|6|5750|958", "ORDERS|21,824|6|1550|258",
            "POSTINGS|131,804|6|9500|1583" }));
    const QStringList predefined = report("1.5.2010", "1.6.2010", "x");
    EXPECT_EQ(predefined.size(), 5);
    EXPECT_FALSE(predefined.join(QLatin1Char(' ')).contains(QStringLiteral("ACCOUNTS")));
    const QStringList customers = report("1.5.2010", "1.6.2010", "customers");
    ASSERT_EQ(customers.size(), 7);
    EXPECT_EQ(customers.first(), QStringLiteral("CUSTOMERS|1,363|2|6|"));
    EXPECT_TRUE(customers.at(1).startsWith(QStringLiteral("|")));
    EXPECT_EQ(customers.at(5), QStringLiteral("||||"));
    EXPECT_EQ(customers.at(6), QStringLiteral("CUSTOMERS|1,402|6|45|7"));
    // A period with one snapshot and nothing before it; a period without snapshots.
    EXPECT_EQ(report("1.1.2010", "4.1.2010", "CUSTOMERS"), QStringList({ "||||", "CUSTOMERS|1,211|1|0|0" }));
    EXPECT_TRUE(report("1.1.2000", "2.1.2000", "*").isEmpty());
}

} // namespace
