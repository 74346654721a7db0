// Global temporary tables across sessions: each session's rows are its own and never wait for another's, vanish
// when it logs off, never reach the shared table in the file, and their undo is applied in the session's own
// table even after it went to UNDO$ (Oracle: the data of a temporary table is private to the session, DML on it
// takes no row locks, undo is generated for it, and it is gone with the session).
#include "engine_fixture.h"

#include <sqlite3.h>

namespace {

using enginetest::EngineTest;

class TemporaryTableTest : public EngineTest {
protected:
    std::string physical;

    void SetUp() override
    {
        EngineTest::SetUp();
        auto s = logOn();
        s->execute("CREATE GLOBAL TEMPORARY TABLE gt (id NUMBER PRIMARY KEY, v VARCHAR2(10)) ON COMMIT PRESERVE ROWS");
        s->execute("CREATE TABLE perm (id NUMBER)");
        physical = "T" + one(*s, "SELECT object_id FROM user_objects WHERE object_name = 'GT'");
    }

    // The rows of the shared table as the database file holds them.
    int64_t rowsInFile()
    {
        sqlite3* r = nullptr;
        sqlite3_open_v2(tmp.filePath("db/database.sqlite").toUtf8().constData(), &r, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(r, ("SELECT count(*) FROM \"" + physical + "\"").c_str(), -1, &q, nullptr);
        int64_t n = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
        sqlite3_finalize(q);
        sqlite3_close(r);
        return n;
    }
};

// The same key in two sessions' uncommitted rows: neither waits for the other, neither sees the other's row.
TEST_F(TemporaryTableTest, SessionsKeepTheirOwnRowsWithoutLocks)
{
    auto a = logOn();
    auto b = logOn();
    a->execute("INSERT INTO gt VALUES (1, 'a')");
    b->execute("INSERT INTO gt VALUES (1, 'b')"); // would wait on a's key if rows were shared
    EXPECT_EQ(one(*a, "SELECT v FROM gt"), "a");
    EXPECT_EQ(one(*b, "SELECT v FROM gt"), "b");
    std::vector<engine::Bind> none;
    EXPECT_EQ(b->execute("UPDATE gt SET v = 'bb' WHERE id = 1", none).rowsProcessed, 1);
    a->commit();
    b->commit();
    EXPECT_EQ(rows(*a, "SELECT v FROM gt"), std::vector<std::string> { "a" });
    EXPECT_EQ(rows(*b, "SELECT v FROM gt"), std::vector<std::string> { "bb" });
    EXPECT_EQ(rowsInFile(), 0);
}

// Rows of the same numbers in two sessions are different rows: an UPDATE or FOR UPDATE of one locks nothing the
// other meets (a shared row lock would be ORA-00054 here).
TEST_F(TemporaryTableTest, UpdatesAndForUpdateLockNothingOfOthers)
{
    auto a = logOn();
    auto b = logOn();
    a->execute("INSERT INTO gt VALUES (1, 'a')");
    b->execute("INSERT INTO gt VALUES (1, 'b')");
    a->commit();
    b->commit();
    a->execute("UPDATE gt SET v = 'a2' WHERE id = 1");
    EXPECT_EQ(errorOf(*b, "SELECT v FROM gt WHERE id = 1 FOR UPDATE NOWAIT"), 0);
    EXPECT_EQ(errorOf(*a, "SELECT v FROM gt WHERE id = 1 FOR UPDATE NOWAIT"), 0);
    EXPECT_EQ(errorOf(*b, "DELETE FROM gt WHERE id = 1"), 0);
    EXPECT_EQ(one(*a, "SELECT v FROM gt"), "a2");
    EXPECT_EQ(one(*a, "SELECT v FROM gt WHERE id = 1 FOR UPDATE SKIP LOCKED"), "a2");
}

// The session's table is made while a cursor of the session is still reading: the cursor reads on.
TEST_F(TemporaryTableTest, TableMadeWhileACursorReads)
{
    auto a = logOn();
    for (int i = 1; i <= 20; ++i)
        a->execute("INSERT INTO perm VALUES (" + std::to_string(i) + ")");
    a->commit();
    auto b = logOn();
    std::vector<engine::Bind> none;
    engine::ExecResult r = b->execute("SELECT id FROM perm ORDER BY id", none);
    ASSERT_TRUE(r.cursor && r.cursor->next());
    b->execute("INSERT INTO gt VALUES (1, 'x')");
    int fetched = 1;
    while (r.cursor->next())
        ++fetched;
    EXPECT_EQ(fetched, 20);
    EXPECT_EQ(one(*b, "SELECT v FROM gt"), "x");
}

// A session's rows go with it: once it logged off, DDL may drop the table again (ORA-14452 before).
TEST_F(TemporaryTableTest, RowsVanishWhenTheSessionEnds)
{
    auto a = logOn();
    auto b = logOn();
    a->execute("INSERT INTO gt VALUES (1, 'a')");
    a->commit();
    EXPECT_EQ(errorOf(*b, "DROP TABLE gt"), 14452);
    a.reset();
    auto c = logOn();
    EXPECT_EQ(one(*c, "SELECT count(*) FROM gt"), "0");
    EXPECT_EQ(errorOf(*b, "DROP TABLE gt"), 0);
    EXPECT_EQ(errorOf(*c, "SELECT count(*) FROM gt"), 942);
}

// Another session's write commits this session's SQLite transaction, so its undo records go to UNDO$; ROLLBACK
// applies them to the session's own rows.
TEST_F(TemporaryTableTest, UndoFromUndoTableReachesTheSessionsRows)
{
    auto a = logOn();
    auto b = logOn();
    a->execute("INSERT INTO gt VALUES (1, 'kept')");
    a->commit();
    a->execute("INSERT INTO gt VALUES (2, 'new')");
    a->execute("UPDATE gt SET v = 'changed' WHERE id = 1");
    b->execute("INSERT INTO perm VALUES (1)"); // commits a's SQLite transaction, undo and all
    b->commit();
    EXPECT_EQ(one(*b, "SELECT count(*) FROM gt"), "0");
    a->rollback();
    EXPECT_EQ(rows(*a, "SELECT id || ' ' || v FROM gt ORDER BY id"), std::vector<std::string> { "1 kept" });
    EXPECT_EQ(rowsInFile(), 0);
}

// Undo of a temporary table's rows left in UNDO$ by a process that died has nothing to restore at the next open:
// the rows lived in that process's connection only.
TEST_F(TemporaryTableTest, RecoveryPassesOverTemporaryRows)
{
    db.reset();
    {
        sqlite3* r = nullptr;
        sqlite3_open(tmp.filePath("db/database.sqlite").toUtf8().constData(), &r);
        const std::string sql = "INSERT INTO \"UNDO$\" VALUES (900, 1, 'temp." + physical + "', 1, 5, NULL)";
        ASSERT_EQ(sqlite3_exec(r, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(r);
    }
    db = engine::Database::open(dir());
    auto s = logOn();
    EXPECT_EQ(one(*s, "SELECT count(*) FROM gt"), "0");
    EXPECT_EQ(rowsInFile(), 0);
}

// ON COMMIT DELETE ROWS: each session's COMMIT ends its own rows only.
TEST_F(TemporaryTableTest, CommitEndsOnlyTheCommittingSessionsRows)
{
    auto a = logOn();
    auto b = logOn();
    a->execute("CREATE GLOBAL TEMPORARY TABLE gx (id NUMBER)");
    a->execute("INSERT INTO gx VALUES (1)");
    b->execute("INSERT INTO gx VALUES (2)");
    a->commit();
    EXPECT_EQ(one(*a, "SELECT count(*) FROM gx"), "0");
    EXPECT_EQ(one(*b, "SELECT id FROM gx"), "2");
    b->rollback();
    EXPECT_EQ(one(*b, "SELECT count(*) FROM gx"), "0");
}

// Oracle: every constraint of a temporary table holds for the rows of every session, whether it was declared with
// a column or with the table (G) or added later (H), and after the database is opened again.
TEST_F(TemporaryTableTest, EveryConstraintHoldsInEverySessionAndAfterReopen)
{
    auto creator = logOn();
    creator->execute("CREATE GLOBAL TEMPORARY TABLE g (id NUMBER PRIMARY KEY, v NUMBER CHECK (v >= 0), u NUMBER UNIQUE,"
                     " y NUMBER NOT NULL, CONSTRAINT g_vu CHECK (v < 1000 OR u IS NULL)) ON COMMIT PRESERVE ROWS");
    creator->execute("CREATE GLOBAL TEMPORARY TABLE h (id NUMBER, w NUMBER, x NUMBER) ON COMMIT PRESERVE ROWS");
    creator->execute("ALTER TABLE h ADD CONSTRAINT h_pk PRIMARY KEY (id)");
    creator->execute("ALTER TABLE h ADD CONSTRAINT h_w CHECK (w < 100)");
    creator->execute("ALTER TABLE h ADD CONSTRAINT h_x UNIQUE (x)");
    struct Case {
        const char* what;
        const char* statement; // after the rows G (1, 1, 1, 1) and H (1, 1, 1)
        int code;
    };
    const std::vector<Case> cases = {
        { "a primary key declared with its column", "INSERT INTO g VALUES (1, 2, 2, 2)", 1 },
        { "a CHECK declared with its column", "INSERT INTO g VALUES (2, -1, 2, 2)", 2290 },
        { "a UNIQUE declared with its column", "INSERT INTO g VALUES (2, 2, 1, 2)", 1 },
        { "a NOT NULL declared with its column", "INSERT INTO g VALUES (2, 2, 2, NULL)", 1400 },
        { "a CHECK declared with the table", "INSERT INTO g VALUES (2, 1000, 2, 2)", 2290 },
        { "a primary key added later", "INSERT INTO h VALUES (1, 2, 2)", 1 },
        { "a CHECK added later", "INSERT INTO h VALUES (2, 100, 2)", 2290 },
        { "a UNIQUE added later", "INSERT INTO h VALUES (2, 2, 1)", 1 },
        { "rows that break none", "INSERT INTO g SELECT 2, 2, 2, 2 FROM dual UNION ALL SELECT 3, 3, NULL, 3 FROM dual",
            0 },
        { "an UPDATE that duplicates a key", "UPDATE g SET u = 1 WHERE id = 2", 1 },
        { "an UPDATE that breaks a CHECK", "UPDATE g SET v = -5 WHERE id = 2", 2290 },
    };
    auto check = [&](engine::Session& s, const std::string& who) {
        SCOPED_TRACE(who);
        ASSERT_EQ(errorOf(s, "INSERT INTO g VALUES (1, 1, 1, 1)"), 0);
        ASSERT_EQ(errorOf(s, "INSERT INTO h VALUES (1, 1, 1)"), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(errorOf(s, c.statement), c.code);
        }
        EXPECT_EQ(rows(s, "SELECT id || ':' || v || ':' || u FROM g ORDER BY id"),
            (std::vector<std::string> { "1:1:1", "2:2:2", "3:3:" }));
        s.execute("TRUNCATE TABLE g");
        s.execute("TRUNCATE TABLE h");
    };
    check(*creator, "the creating session");
    {
        auto other = logOn();
        check(*other, "another session");
    }
    creator.reset();
    db.reset();
    db = engine::Database::open(dir());
    auto later = logOn();
    check(*later, "a session after the database was opened again");
}

} // namespace
