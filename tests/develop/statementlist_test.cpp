// The script window's statements: where the caret's statement begins and ends, the steps between statements and the
// order a run of all statements sends them in, with LF and CR LF line ends.
#include "develop/scriptoutput.h"
#include "develop/statementlist.h"

#include <gtest/gtest.h>

using develop::StatementList;

namespace {

// The statements a run of all sends, as texts.
QStringList runTexts(const StatementList& list, int caret)
{
    QStringList out;
    for (const develop::StatementBounds& b : list.runOrder(caret))
        out << list.statement(b);
    return out;
}

QString crlf(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

TEST(StatementList, RunOrder)
{
    struct Case {
        const char* name;
        QString text;
        int caret;
        QStringList sent;
    };
    const std::vector<Case> cases = {
        { "three statements each followed by a / line",
            "SELECT 1 FROM DUAL\n/\nSELECT 2 FROM DUAL\n/\nSELECT 3 FROM DUAL\n/\n", 0,
            { "SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL", "SELECT 3 FROM DUAL" } },
        { "a final / without a line break", "SELECT 1 FROM DUAL\n/\nSELECT 2 FROM DUAL\n/", 0,
            { "SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL" } },
        { "no final / line", "A\n/\nB", 0, { "A", "B" } },
        { "/ on the first line", "/\nSELECT 1 FROM DUAL\n/\nSELECT 2 FROM DUAL", 0,
            { "SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL" } },
        { "a /* line opens a comment inside the statement",
            "SELECT 1\n/* the first */\nFROM DUAL\n/\nSELECT 2 FROM DUAL", 0,
            { "SELECT 1\n/* the first */\nFROM DUAL", "SELECT 2 FROM DUAL" } },
        { "the rest of a / line begins the next statement", "A\n/ -- second\nB\n", 0, { "A", "-- second\nB\n" } },
        { "leading blanks and empty lines are dropped", "A\n/\n\n  \tB\n", 0, { "A", "B\n" } },
        { "two / lines in a row send nothing between them", "A\n/\n/\nB", 0, { "A", "B" } },
        { "the run starts at the caret's statement", "A\n/\nB\n/\nC", 3, { "B", "C" } },
        { "a caret on a / belongs to the statement above", "A\n/\nB\n/\nC", 2, { "A", "B", "C" } },
        { "an empty text sends nothing", "", 0, {} },
        { "a PL/SQL block keeps its semicolons", "BEGIN\n  NULL;\nEND;\n/\n", 0, { "BEGIN\n  NULL;\nEND;" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runTexts(StatementList(c.text), c.caret), c.sent);
        // With CR LF line ends the same statements are sent, each with its own line ends.
        QStringList sentCrLf;
        for (const QString& s : c.sent)
            sentCrLf << crlf(s);
        const StatementList windows(crlf(c.text));
        const int caret
            = windows.offset(StatementList(c.text).place(c.caret).line, StatementList(c.text).place(c.caret).column);
        EXPECT_EQ(runTexts(windows, caret), sentCrLf);
    }
}

TEST(StatementList, TheCaretDecidesTheStatement)
{
    //                      0123 4 5678 9
    const StatementList list(QStringLiteral("AAA\n/\nBBB"));
    struct Case {
        int caret;
        int index;
    };
    for (const Case& c : std::vector<Case> { { 0, 0 }, { 3, 0 }, { 4, 0 }, { 5, 1 }, { 6, 1 }, { 9, 1 } }) {
        SCOPED_TRACE(c.caret);
        EXPECT_EQ(list.boundsAt(c.caret).index, c.index);
    }
    // The first statement ends before the line break of the separator line; the second begins right after the "/".
    EXPECT_EQ(list.bounds(0).start, 0);
    EXPECT_EQ(list.bounds(0).end, 3);
    EXPECT_EQ(list.bounds(1).start, 5);
    EXPECT_EQ(list.bounds(1).end, 9);
    const StatementList windows(QStringLiteral("AAA\r\n/\r\nBBB"));
    EXPECT_EQ(windows.bounds(0).end, 3); // before the CR
    EXPECT_EQ(windows.statement(windows.bounds(1)), QStringLiteral("BBB"));
}

TEST(StatementList, Stepping)
{
    for (const QString& text :
        { QStringLiteral("S1 x\n/\nS2 y\n/\nS3 z\n/\nS4"), crlf(QStringLiteral("S1 x\n/\nS2 y\n/\nS3 z\n/\nS4")) }) {
        SCOPED_TRACE(text.contains(QLatin1Char('\r')) ? "CR LF" : "LF");
        const StatementList list(text);
        const auto statementOf = [&](const StatementList::Step& s) { return list.statement(s.current); };
        // On the first line of the first statement: Down, Down goes to the third; Up from there to the second.
        StatementList::Step s = list.next(2);
        EXPECT_EQ(statementOf(s), QStringLiteral("S2 y"));
        s = list.next(s.caret);
        EXPECT_EQ(statementOf(s), QStringLiteral("S3 z"));
        EXPECT_EQ(s.caret, s.current.start); // right after the "/"
        s = list.previous(s.caret);
        EXPECT_EQ(statementOf(s), QStringLiteral("S2 y"));
        EXPECT_EQ(text.at(s.caret), QLatin1Char('/')); // at the start of the separator line
        // Down from the last statement: the caret goes to the end and the last statement stays current.
        s = list.next(list.length() - 1);
        EXPECT_EQ(s.caret, list.length());
        EXPECT_EQ(statementOf(s), QStringLiteral("S4"));
        // Up from the first: the caret goes to the start and the first statement is current.
        s = list.previous(1);
        EXPECT_EQ(s.caret, 0);
        EXPECT_EQ(statementOf(s), QStringLiteral("S1 x"));
    }
}

TEST(StatementList, PlacesOfOffsets)
{
    const StatementList list(QStringLiteral("ab\r\ncde\n\nf"));
    struct Case {
        int offset, line, column;
    };
    for (const Case& c : std::vector<Case> {
             { 0, 0, 0 }, { 2, 0, 2 }, { 4, 1, 0 }, { 7, 1, 3 }, { 8, 2, 0 }, { 9, 3, 0 }, { 10, 3, 1 } }) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(list.place(c.offset).line, c.line);
        EXPECT_EQ(list.place(c.offset).column, c.column);
        EXPECT_EQ(list.offset(c.line, c.column), c.offset);
    }
}

TEST(StatementList, StatementsThatReturnRows)
{
    struct Case {
        const char* statement;
        bool rows;
    };
    for (const Case& c : std::vector<Case> {
             { "SELECT 1 FROM DUAL", true },
             { "select 1 from dual", true },
             { "WITH a AS (SELECT 1 x FROM DUAL) SELECT x FROM a", true },
             { "-- the count\nSELECT COUNT(*) FROM DUAL", true },
             { "/* why */ SELECT 1 FROM DUAL", true },
             { "(SELECT 1 FROM DUAL) UNION (SELECT 2 FROM DUAL)", true },
             { "SELECTED_ROWS", false },
             { "UPDATE VOXA.ORDERS SET NOTE = 'select'", false },
             { "BEGIN NULL; END;", false },
             { "", false },
         }) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(develop::returnsRows(QString::fromLatin1(c.statement)), c.rows);
    }
}

TEST(ScriptOutput, Blocks)
{
    EXPECT_EQ(develop::statementHeaderLines(QStringLiteral("SELECT 1\r\nFROM DUAL")),
        (QStringList { QString(80, QLatin1Char('#')), "SELECT 1", "FROM DUAL", QString(80, QLatin1Char('_')) }));
    EXPECT_EQ(develop::statementOutputLines({}), QStringList { "Done" });
    EXPECT_EQ(develop::statementOutputLines({ "one", "two" }), (QStringList { "one", "two" }));
    EXPECT_EQ(develop::statementErrorLines(
                  QStringLiteral("ORA-00942: table or view does not exist"), QStringLiteral("SELECT * FROM X")),
        (QStringList { "ERROR:", QString(53, QLatin1Char('-')), "ORA-00942: table or view does not exist", "",
            "STATEMENT:", QString(53, QLatin1Char('-')), "SELECT * FROM X" }));
    EXPECT_EQ(develop::emptyResultLines(), (QStringList { "", QString(80, QLatin1Char('-')) }));
}

} // namespace
