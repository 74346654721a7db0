// The master-detail browser's logic: the master query's variables, the column picker, the link to a master's key and
// the query-set file with its round trips.
#include "develop/masterdetailquery.h"

#include <gtest/gtest.h>

namespace {

QString names(const develop::VariableScan& scan)
{
    QStringList out;
    for (const develop::MasterVariable& v : scan.variables)
        out << v.name + QLatin1Char('/') + (v.integer ? QLatin1Char('I') : QLatin1Char('S')) + QLatin1Char('/')
                + v.defaultValue + QLatin1Char('/') + v.label;
    return out.join(QLatin1Char(' '));
}

TEST(MasterVariables, Scan)
{
    using P = develop::VariableScan::Problem;
    struct Case {
        const char* name;
        const char* query;
        P problem;
        const char* variables; // name/type/default/label, or the refused name
    };
    const std::vector<Case> cases = {
        { "an integer and a string", "select * from X where ID = :IID and NAME like :SNAME", P::None,
            "IID/I/0/ID: SNAME/S/%/NAME:" },
        { "a name used again adds nothing", "select * from X where ID = :IID or :IID is null or PARENT = :iid", P::None,
            "IID/I/0/ID:" },
        { "no variables", "select * from X where NAME like 'A%'", P::None, "" },
        { "a time format in a literal is no variable", "select * from X where to_char(D, 'HH24:MI') = :STIME", P::None,
            "STIME/S/%/TIME:" },
        { "a comment is no variable", "select * from X -- note: none\nwhere A = :SA /* b:c */", P::None, "SA/S/%/A:" },
        { "a line feed ends a name", "select * from X where NAME like :SNAME\norder by 1", P::None, "SNAME/S/%/NAME:" },
        { "another letter is refused", "select * from X where ID = :XID", P::BadLetter, "XID" },
        { "a number is refused", "select * from X where ID = :1", P::BadLetter, "1" },
        { "a fourth variable is refused", "select * from X where A = :IA and B = :IB and C = :SC and D = :SD",
            P::TooMany, "SD" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const develop::VariableScan scan = develop::scanMasterVariables(QString::fromLatin1(c.query));
        EXPECT_EQ(scan.problem, c.problem);
        EXPECT_EQ(c.problem == P::None ? names(scan) : scan.offending, QString::fromLatin1(c.variables));
    }
}

TEST(ColumnPicker, ClicksBuildTheSelectList)
{
    struct Case {
        const char* name;
        std::vector<const char*> clicks;
        const char* list;
    };
    const std::vector<Case> cases = {
        { "NAME, ID, NAME leaves ID", { "NAME", "ID", "NAME" }, "ID" },
        { "ID again gives *", { "NAME", "ID", "NAME", "ID" }, "*" },
        { "a column in the middle goes with its comma", { "A", "B", "C", "B" }, "A,C" },
        { "the first column goes with its comma", { "A", "B", "C", "A" }, "B,C" },
        { "ID is not found in ORDER_ID", { "ORDER_ID", "ID" }, "ORDER_ID,ID" },
        { "and removing ID leaves ORDER_ID whole", { "ORDER_ID", "ID", "ID" }, "ORDER_ID" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString list = QStringLiteral("*");
        for (const char* column : c.clicks)
            list = develop::toggleColumn(list, QString::fromLatin1(column));
        EXPECT_EQ(list, QString::fromLatin1(c.list));
    }
    // A list typed by hand with blanks is matched by names.
    EXPECT_EQ(develop::toggleColumn(QStringLiteral("A, B"), QStringLiteral("B")), QStringLiteral("A"));
}

TEST(MasterLink, KeyColumnsGiveFieldsAndCondition)
{
    const develop::MasterLink two = develop::masterLinkOf({ { "A", "NUMBER" }, { "B", "VARCHAR2" } });
    EXPECT_EQ(two.masterFields, QStringLiteral("A;B"));
    EXPECT_EQ(two.condition, QStringLiteral("WHERE A=:A and B=:B"));
    const develop::MasterLink one = develop::masterLinkOf({ { "CUSTOMER_ID", "NUMBER" } });
    EXPECT_EQ(one.masterFields, QStringLiteral("CUSTOMER_ID"));
    EXPECT_EQ(one.condition, QStringLiteral("WHERE CUSTOMER_ID=:CUSTOMER_ID"));
    // The next "." puts the condition into the detail's query.
    EXPECT_EQ(develop::startedQuery(QStringLiteral("VOXA"), QStringLiteral("ITEMS"), two.condition),
        (QStringList { "SELECT", "*", "FROM VOXA.ITEMS", "WHERE A=:A and B=:B" }));
    EXPECT_EQ(develop::startedQuery(QStringLiteral("VOXA"), QStringLiteral("CUSTOMERS"), {}),
        (QStringList { "SELECT", "*", "FROM VOXA.CUSTOMERS" }));
    EXPECT_EQ(develop::linkConditionOf(QStringLiteral("SELECT\r\n*\r\nFROM VOXA.ITEMS\r\nwhere A=:A")),
        QStringLiteral("where A=:A"));
    EXPECT_EQ(develop::linkConditionOf(QStringLiteral("SELECT * FROM X")), QString());
}

TEST(QuerySetFile, LevelOneOnlyWithAQueryEndingInALineBreak)
{
    develop::QuerySet set;
    set[0] = { "VOXA", "", "CUSTOMERS", "SELECT\r\n*\r\nFROM VOXA.CUSTOMERS\r\n" };
    const QStringList lines = develop::writeQuerySet(set);
    EXPECT_EQ(lines,
        (QStringList { "VOXA", "", "CUSTOMERS", "SELECT", "*", "FROM VOXA.CUSTOMERS", "", "#", //
            "", "", "", "", "#", //
            "", "", "", "", "#" }));
    const develop::QuerySetRead read = develop::readQuerySet(lines, {});
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.set[0].query, set[0].query);
    EXPECT_EQ(read.set[0].table, QStringLiteral("CUSTOMERS"));
    EXPECT_FALSE(read.set[1].defined());
    EXPECT_FALSE(read.set[2].defined());
    // Written again, the file stays the same: no empty line grows before a "#".
    EXPECT_EQ(develop::writeQuerySet(read.set), lines);
}

TEST(QuerySetFile, ThreeLevelsRoundTrip)
{
    develop::QuerySet set;
    set[0] = { "VOXA", "", "CUSTOMERS", "SELECT\r\nCUSTOMER_ID,NAME\r\nFROM VOXA.CUSTOMERS\r\nWHERE NAME LIKE :SNAME" };
    set[1] = { "VOXA", "CUSTOMERS", "ORDERS", "SELECT\r\n*\r\nFROM VOXA.ORDERS\r\nWHERE CUSTOMER_ID=:CUSTOMER_ID" };
    set[2] = { "VOXA", "ORDERS", "ITEMS", "SELECT ROWID, I.*\r\nFROM VOXA.ITEMS I\r\nWHERE ORDER_ID=:ORDER_ID" };
    QStringList lines = develop::writeQuerySet(set);
    lines << "anything after the third # is ignored";
    const develop::QuerySetRead read = develop::readQuerySet(lines, {});
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.set[i].owner, set[i].owner);
        EXPECT_EQ(read.set[i].master, set[i].master);
        EXPECT_EQ(read.set[i].table, set[i].table);
        EXPECT_EQ(read.set[i].query, set[i].query);
    }
}

TEST(QuerySetFile, AShortFileIsRefused)
{
    struct Case {
        const char* name;
        QStringList lines;
        const char* says;
    };
    const std::vector<Case> cases = {
        { "an empty file", {}, "ends before level 1" },
        { "level 1 alone", { "VOXA", "", "CUSTOMERS", "SELECT * FROM VOXA.CUSTOMERS", "#" }, "ends before level 2" },
        { "a query without its #", { "VOXA", "", "CUSTOMERS", "SELECT * FROM VOXA.CUSTOMERS" }, "no closing line" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const develop::QuerySetRead read = develop::readQuerySet(c.lines, {});
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.error.contains(QLatin1String(c.says))) << read.error.toStdString();
    }
    EXPECT_TRUE(develop::readQuerySet({}, QStringLiteral("SLO")).error.contains(QStringLiteral("konča")));
    EXPECT_TRUE(develop::queryHasSeparatorLine(QStringLiteral("SELECT\r\n#\r\nFROM X")));
    EXPECT_FALSE(develop::queryHasSeparatorLine(QStringLiteral("SELECT '#' FROM X")));
}

} // namespace
