// ALTER SYSTEM KILL SESSION reaching a call that then succeeds, or a fetch that runs stored code.
// Oracle: a call that completed reports its outcome; the kill reaches the session's next call with ORA-00028. A
// COMMIT that committed is never reported as failed, or a client that retries would apply its work twice.
#include "engine/session/session_state.h"
#include "two_sessions.h"

#include <thread>

using enginetest::SessionThreads;

TEST_F(SessionThreads, ACommitKilledWhileItRunsReportsItsSuccess)
{
    auto admin = logOn();
    auto victim = logOn();
    admin->execute("CREATE TABLE t (n NUMBER)");
    victim->execute("INSERT INTO t VALUES (1)");
    // The victim's COMMIT waits for the database's write gate, held here, so the kill arrives while it runs.
    std::unique_lock gate(db->state().gate);
    auto commit = std::async(std::launch::async, [&] {
        try {
            victim->commit();
        } catch (const engine::Error& e) {
            return e.code();
        }
        return 0;
    });
    EXPECT_TRUE(testsupport::waitFor([&] { return victim->state().info.active.load(); }));
    const std::string kill = "ALTER SYSTEM KILL SESSION '" + std::to_string(victim->sessionId()) + ","
        + std::to_string(victim->state().info.serial) + "'";
    auto killed = std::async(std::launch::async, [&] { return errorOf(*admin, kill); });
    EXPECT_TRUE(testsupport::waitFor([&] { return victim->state().info.kill.load() != 0; }));
    gate.unlock();
    EXPECT_EQ(commit.get(), 0);
    EXPECT_EQ(killed.get(), 0);
    EXPECT_EQ(one(*admin, "SELECT count(*) FROM t"), "1");
    EXPECT_EQ(errorOf(*victim, "SELECT 1 FROM DUAL"), 28);
    EXPECT_EQ(errorOf(*victim, "SELECT 1 FROM DUAL"), 1012);
}

// A kill that comes while no call of the session runs, but a fetch of its cursor does, in an autonomous function
// that holds a row and waits for another. Oracle: the kill interrupts the wait and ends the session's transactions,
// the autonomous one with its locks too, without holding the killer up for as long as the victim would have waited;
// the fetch and then every call of the session report the kill.
TEST_F(SessionThreads, AKillDuringAFetchEndsTheAutonomousTransactionItRunsAndWaitsForNothing)
{
    auto admin = logOn();
    auto victim = logOn();
    auto holder = logOn();
    for (const char* sql : {
             "CREATE TABLE t (id NUMBER PRIMARY KEY, v NUMBER)",
             "INSERT INTO t VALUES (1, 0)",
             "INSERT INTO t VALUES (2, 0)",
             "CREATE TABLE src (n NUMBER)",
             "INSERT INTO src VALUES (1)",
             "INSERT INTO src VALUES (2)",
             "COMMIT",
             "CREATE FUNCTION touch RETURN NUMBER IS PRAGMA AUTONOMOUS_TRANSACTION; "
             "BEGIN UPDATE t SET v = v + 1 WHERE id = 1; UPDATE t SET v = v + 1 WHERE id = 2; COMMIT; RETURN 1; END;",
         })
        admin->execute(sql);
    holder->execute("UPDATE t SET v = 5 WHERE id = 2");
    victim->execute("CREATE TABLE mine (n NUMBER)");
    victim->execute("INSERT INTO mine VALUES (1)");
    // The first row is fetched by the call itself; the second calls the function from the fetch alone.
    auto r = victim->execute("SELECT CASE WHEN n = 2 THEN touch ELSE 0 END FROM src");
    ASSERT_TRUE(r.cursor && r.cursor->next());
    auto fetch = std::async(std::launch::async, [&] {
        try {
            r.cursor->next();
        } catch (const engine::Error& e) {
            return e.code();
        }
        return 0;
    });
    const int64_t sid = victim->sessionId();
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (const auto& [waiter, blocker] : db->state().locks.snapshot().waitsFor)
            if (engine::sessionOfLockHolder(waiter) == sid)
                return true;
        return false;
    }));
    const std::string kill = "ALTER SYSTEM KILL SESSION '" + std::to_string(sid) + ","
        + std::to_string(victim->state().info.serial) + "'";
    auto killed = std::async(std::launch::async, [&] { return errorOf(*admin, kill); });
    EXPECT_EQ(within(killed, std::chrono::seconds(60), "the kill, waiting for what its victim waits for"), 0);
    EXPECT_EQ(within(fetch, std::chrono::seconds(60), "the killed session's fetch"), 28);
    // Nothing of the victim's is held: row 1, which its autonomous transaction had locked, is free.
    EXPECT_EQ(errorOf(*admin, "SELECT id FROM t WHERE id = 1 FOR UPDATE NOWAIT"), 0);
    admin->rollback();
    holder->rollback();
    EXPECT_EQ(rows(*admin, "SELECT v FROM t ORDER BY id"), (std::vector<std::string> { "0", "0" }));
    EXPECT_EQ(one(*admin, "SELECT count(*) FROM mine"), "0");
    EXPECT_EQ(errorOf(*victim, "SELECT 1 FROM DUAL"), 1012);
}
