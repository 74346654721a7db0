// The pieces of read consistency that are plain logic: which tables an emitted text reads and how its reads are
// turned to snapshot relations, and the version store's chains (which rows a snapshot hides, undone changes,
// commits, and the images kept while an older snapshot needs them), and the image table a snapshot relation reads
// hidden rows' before-images from.
#include "engine/session/image_table.h"
#include "engine/session/read_consistency.h"
#include "engine/undo/version_store.h"
#include "support/sqliterows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::session::snapshotSql;
using engine::session::tablesIn;
using engine::undo::Op;
using engine::undo::Record;
using engine::undo::VersionStore;

TEST(SnapshotSql, TablesAStatementReads)
{
    struct Case {
        const char* name;
        const char* sql;
        std::vector<std::string> tables;
    };
    const std::vector<Case> cases = {
        { "query", R"(SELECT s1."C1" FROM "T1001" AS s1 JOIN "T1002" AS s2 ON s2."C1" = s1."C1")", { "T1001", "T1002" } },
        { "each once, sorted", R"(SELECT 1 FROM "T9" AS a WHERE EXISTS (SELECT 1 FROM "T10" AS b, "T9" AS c))",
            { "T10", "T9" } },
        { "literals and other names are no tables", R"(SELECT '"T5"', "T5x", "C1" FROM "ORA_DUAL")", {} },
        { "a call of PL/SQL may read anything", R"(SELECT ORA_PLSQL_CALL(3, 1) FROM "T7" AS a)", { "*", "T7" } },
        { "the job queue's table", R"(SELECT * FROM "JOB$")", { "JOB$" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        tablesIn(c.sql, got);
        EXPECT_EQ(got, c.tables);
    }
}

TEST(SnapshotSql, ReadsNameTheRelationWritesAndLiteralsStay)
{
    const std::map<std::string, std::string> relations { { "T1", "(R1)" }, { "T2", "(R2)" } };
    struct Case {
        const char* name;
        const char* sql;
        const char* expected;
    };
    const std::vector<Case> cases = {
        { "aliased read", R"(SELECT a."C1" FROM "T1" AS a)", R"(SELECT a."C1" FROM (R1) AS a)" },
        { "read without alias keeps the table's name for its columns", R"(SELECT "T1"."C1" FROM "T1" WHERE 1)",
            R"(SELECT "T1"."C1" FROM (R1) AS "T1" WHERE 1)" },
        { "alias without AS", R"(SELECT j."C1" FROM "T1" j)", R"(SELECT j."C1" FROM (R1) j)" },
        { "INSERT target stays, its source is read",
            R"(INSERT INTO "T1" ("C1") SELECT q_.c1 FROM (SELECT a."C1" AS c1 FROM "T1" AS a) AS q_ WHERE 1)",
            R"(INSERT INTO "T1" ("C1") SELECT q_.c1 FROM (SELECT a."C1" AS c1 FROM (R1) AS a) AS q_ WHERE 1)" },
        { "UPDATE target stays, a subquery reads",
            R"(UPDATE "T1" AS a SET "C1" = (SELECT max(b."C1") FROM "T2" AS b) WHERE a."ROW$" = 1)",
            R"(UPDATE "T1" AS a SET "C1" = (SELECT max(b."C1") FROM (R2) AS b) WHERE a."ROW$" = 1)" },
        { "DELETE target stays", R"(DELETE FROM "T1" AS a WHERE a."C1" IN (SELECT b."C1" FROM "T2" AS b))",
            R"(DELETE FROM "T1" AS a WHERE a."C1" IN (SELECT b."C1" FROM (R2) AS b))" },
        { "qualified names and literals stay", R"(SELECT '"T1"', x."T1" FROM main."T1" AS x)",
            R"(SELECT '"T1"', x."T1" FROM main."T1" AS x)" },
        { "a table without a relation stays", R"(SELECT 1 FROM "T3" AS a)", R"(SELECT 1 FROM "T3" AS a)" },
        { "comments are passed over", "SELECT 1 /* \"T1\" */ FROM \"T1\" AS a -- \"T2\"\n",
            "SELECT 1 /* \"T1\" */ FROM (R1) AS a -- \"T2\"\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(snapshotSql(c.sql, relations), c.expected);
    }
}

// Records of a transaction's changes, as the undo journal makes them: an insert names its row only.
Record record(int64_t seq, const std::string& table, Op op, int64_t row, const std::string& image = "old")
{
    Record r;
    r.seq = seq;
    r.table = table;
    r.op = op;
    r.rowno = row;
    if (op != Op::Insert)
        r.rowData = image;
    return r;
}

// The hidden rows of a table at a snapshot: row -> "transaction:image" ("-" when the row was inserted).
std::map<int64_t, std::string> hiddenAt(const VersionStore& vs, const std::string& table, int64_t scn)
{
    std::map<int64_t, std::string> out;
    for (const auto& h : vs.hidden(table, scn))
        out[h.row] = std::to_string(h.txn) + ":" + (h.image ? *h.image : "-");
    return out;
}

TEST(VersionStore, AnOpenTransactionsFirstChangeOfEachRowIsHidden)
{
    VersionStore vs;
    const int64_t t = vs.newTransaction();
    vs.add(t, std::vector<Record> { record(1, "T5", Op::Update, 10, "ten"), record(2, "T5", Op::Update, 10, "later"),
                  record(3, "T5", Op::Insert, 11), record(4, "temp.T5", Op::Delete, 12),
                  record(5, "T5", Op::Delete, 13, "thirteen") });
    EXPECT_TRUE(vs.registered(t));
    EXPECT_EQ(hiddenAt(vs, "T5", vs.scn()),
        (std::map<int64_t, std::string> { { 10, std::to_string(t) + ":ten" }, { 11, std::to_string(t) + ":-" },
            { 13, std::to_string(t) + ":thirteen" } }));
    // Rolled back, nothing of it is hidden any more.
    vs.rolledBack(t);
    EXPECT_FALSE(vs.tableVersion("T5"));
    EXPECT_FALSE(vs.registered(t));
}

TEST(VersionStore, UndoneChangesGoWhenTheUndoReachesTheFileUnlessTheRowChangesAgain)
{
    VersionStore vs;
    const int64_t t = vs.newTransaction();
    vs.add(t, std::vector<Record> { record(1, "T5", Op::Update, 1, "one"), record(2, "T5", Op::Insert, 2),
                  record(3, "T5", Op::Update, 3, "three") });
    // A statement that changed rows 2 and 3 is undone; row 3 changes again before the undo reaches the file.
    vs.undone(t, 1, 3);
    vs.add(t, std::vector<Record> { record(4, "T5", Op::Update, 3, "three again") });
    EXPECT_EQ(hiddenAt(vs, "T5", vs.scn()).size(), 3u);
    vs.reachedFile(t);
    const std::string x = std::to_string(t);
    EXPECT_EQ(hiddenAt(vs, "T5", vs.scn()),
        (std::map<int64_t, std::string> { { 1, x + ":one" }, { 3, x + ":three" } }));
}

TEST(VersionStore, ACommittedTransactionStaysHiddenFromOlderSnapshotsWhileOneIsPublished)
{
    VersionStore vs;
    VersionStore::Publication* reader = vs.publish();
    const int64_t before = vs.publishRead(*reader);
    const int64_t t = vs.newTransaction();
    vs.add(t, std::vector<Record> { record(1, "T5", Op::Update, 7, "seven") });
    const int64_t c = vs.committed(t);
    EXPECT_GT(c, before);
    // The older snapshot still hides the row; one at or after the commit sees it.
    EXPECT_EQ(hiddenAt(vs, "T5", before).size(), 1u);
    EXPECT_TRUE(hiddenAt(vs, "T5", c).empty());
    EXPECT_TRUE(vs.changedAfter("T5", std::vector<int64_t> { 7 }, before, 0));
    EXPECT_FALSE(vs.changedAfter("T5", std::vector<int64_t> { 7 }, c, 0));
    // Once no snapshot older than the commit is published, the chain goes.
    reader->readScn.store(0);
    vs.purge();
    EXPECT_FALSE(vs.tableVersion("T5"));
    vs.withdraw(reader);
}

TEST(VersionStore, ALaterTransactionOfARowIsHiddenBehindAnEarlierOneTheSnapshotDoesNotSee)
{
    VersionStore vs;
    VersionStore::Publication* reader = vs.publish();
    const int64_t old = vs.publishRead(*reader);
    const int64_t first = vs.newTransaction();
    vs.add(first, std::vector<Record> { record(1, "T5", Op::Update, 4, "before both") });
    vs.committed(first);
    const int64_t second = vs.newTransaction();
    vs.add(second, std::vector<Record> { record(2, "T5", Op::Update, 4, "after the first") });
    EXPECT_EQ(hiddenAt(vs, "T5", old)[4], std::to_string(first) + ":before both");
    EXPECT_EQ(hiddenAt(vs, "T5", vs.scn())[4], std::to_string(second) + ":after the first");
    vs.withdraw(reader);
}

// A READ ONLY transaction's snapshot and a commit that does not register its changes: either the snapshot comes
// after the commit (and reads its rows) or before it, and then the commit registers them so that they stay hidden.
// Deciding not to register and committing must not leave a gap in which the snapshot begins.
TEST(VersionStore, ATransactionSnapshotIsNeverTakenInsideACommitThatRegistersNothing)
{
    VersionStore vs;
    VersionStore::Publication* reader = vs.publish();
    // With a snapshot open, a commit may not go unregistered.
    vs.beginTransactionSnapshot(*reader);
    EXPECT_FALSE(vs.beginUnregisteredCommit());
    EXPECT_TRUE(vs.commitsRegister());
    vs.endTransactionSnapshot(*reader);
    // With the commit claimed first, the snapshot waits for its end and is taken after its SCN.
    ASSERT_TRUE(vs.beginUnregisteredCommit());
    std::atomic<int64_t> taken { 0 };
    std::thread other([&] { taken = vs.beginTransactionSnapshot(*reader); });
    const int64_t before = vs.scn();
    vs.endUnregisteredCommit();
    other.join();
    EXPECT_GT(taken.load(), before);
    EXPECT_EQ(taken.load(), vs.scn());
    vs.endTransactionSnapshot(*reader);
    vs.withdraw(reader);
}

} // namespace

namespace {

// One view: row 2 of T1 hidden by transaction 9, its before-image (2, 2, 'old', '7').
struct OneImage : engine::session::ImageSource {
    std::shared_ptr<engine::session::RcView> v = std::make_shared<engine::session::RcView>();
    OneImage()
    {
        v->id = 1;
        v->bits = { uint64_t(1) << 2 };
        v->bitsLimit = 64;
        v->txnOf[2] = 9;
        v->perTxn[9] = 1;
        auto row = std::make_shared<engine::session::ImageRow>();
        row->image = std::make_shared<const std::string>("old");
        row->row = 2;
        engine::undo::ImageValue rowNumber, id, name, code;
        rowNumber.type = engine::undo::ImageValue::Type::Integer;
        rowNumber.integer = 2;
        id = rowNumber;
        name.type = engine::undo::ImageValue::Type::Text;
        name.bytes = *row->image;
        code.type = engine::undo::ImageValue::Type::Text;
        code.bytes = "7";
        row->values = { rowNumber, id, name, code };
        v->images.push_back(row);
    }
    std::shared_ptr<const engine::session::RcView> view(int64_t id) const override { return id == 1 ? v : nullptr; }
    int64_t reader() const override { return 0; }
};

// A table as the engine makes them (its row number the INTEGER PRIMARY KEY, the columns without a declared type;
// the dictionary's own tables declare TEXT columns) and its image table registered with the table's declared types.
struct ImageTableFixture : ::testing::Test {
    sqlite3* db = nullptr;
    OneImage source;
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                      "CREATE TABLE \"T1\" (\"ROW$\" INTEGER PRIMARY KEY, \"C1\", \"C2\", \"C3\" TEXT);"
                      "INSERT INTO \"T1\" VALUES (1, 1, 'one', '5'), (2, 2, 'new', '6'), (3, 3, 'three', '7')",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        ASSERT_EQ(engine::session::registerImageTable(
                      db, "ORA$RCI1_T1", { "ROW$", "C1", "C2", "C3" }, { "INTEGER", "", "", "TEXT" }, &source),
            SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(db); }
    // The rows of a query over the table read through the view (row 2 standing for its image), as lines of values.
    std::vector<std::string> rows(const std::string& select, const std::string& rest, bool sorted = true)
    {
        const std::string sql = select
            + " FROM (SELECT * FROM main.\"T1\" WHERE rowid <> 2 UNION ALL SELECT * FROM \"ORA$RCI1_T1\"(1)) AS \"T1\""
            + rest;
        std::vector<std::string> out = testsupport::sqliteRows(db, sql);
        if (sorted)
            std::sort(out.begin(), out.end());
        return out;
    }
};

// The image table's row number has the table's INTEGER affinity: the union of the two is flattened into the query
// that reads it (a full scan then copies no value through a co-routine), and conditions, ordering and limits on
// the union find the table's rows and the hidden row's image alike.
TEST_F(ImageTableFixture, TheStandingQueryIsFlattenedAndFindsTheImage)
{
    const auto plan = rows("EXPLAIN QUERY PLAN SELECT \"C1\", \"C2\"", "");
    for (const std::string& step : plan)
        EXPECT_EQ(step.find("CO-ROUTINE"), std::string::npos) << step;
    struct Case {
        const char* select;
        const char* rest;
        std::vector<std::string> expected; // in the query's order
    };
    const Case cases[] = {
        { "SELECT \"C1\", \"C2\"", " ORDER BY 1", { "1 one", "2 old", "3 three" } },
        { "SELECT \"C1\", \"C2\"", " WHERE \"C1\" = 2", { "2 old" } },
        { "SELECT \"C1\", \"C2\"", " WHERE \"ROW$\" = 2", { "2 old" } },
        // The row number compared with a text: SQLite takes the text as a number, so does the image's index.
        { "SELECT \"C1\", \"C2\"", " WHERE \"ROW$\" = '2'", { "2 old" } },
        { "SELECT \"C1\", \"C2\"", " WHERE \"ROW$\" = ' 2.0'", { "2 old" } },
        { "SELECT \"C1\", \"C2\"", " WHERE \"ROW$\" = 2.0", { "2 old" } },
        // A column without affinity compares a text and a number as different values, as the table does.
        { "SELECT \"C1\", \"C2\"", " WHERE \"C1\" = '2'", {} },
        { "SELECT \"C1\", \"C2\"", " WHERE \"C2\" = 'OLD' COLLATE NOCASE", { "2 old" } },
        // A number compared with a TEXT column is taken as a text.
        { "SELECT \"C1\", \"C2\"", " WHERE \"C3\" = 7 ORDER BY 1", { "2 old", "3 three" } },
        { "SELECT \"C1\", \"C2\"", " WHERE \"ROW$\" >= 2 ORDER BY \"ROW$\"", { "2 old", "3 three" } },
        { "SELECT \"C2\"", " WHERE \"C2\" = 'old'", { "old" } },
        { "SELECT \"C2\"", " WHERE \"C2\" = 'new'", {} },
        { "SELECT \"C2\"", " ORDER BY \"C1\" DESC LIMIT 2", { "three", "old" } },
        { "SELECT \"C2\"", " ORDER BY \"C1\" LIMIT 1 OFFSET 1", { "old" } },
        { "SELECT DISTINCT \"C1\" > 1", " ORDER BY 1", { "0", "1" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.select, c.rest, false), c.expected) << c.select << c.rest;
}

} // namespace
