// An autonomous transaction's COMMIT is durable when it returns, however the routine was called. Oracle: the
// autonomous work survives a crash that comes before its caller commits, and the caller's own uncommitted work does
// not. Each call form runs in a child process that is killed once the call returned; the parent opens the database
// (recovery) and reads what is there.
#include "child_process.h"
#include "engine_fixture.h"

using enginetest::EngineTest;

TEST_F(EngineTest, AnAutonomousCommitSurvivesACrashBeforeItsCallerCommitsInEveryCallForm)
{
    {
        auto s = logOn();
        for (const char* sql : {
                 "CREATE TABLE audit_log (id NUMBER)",
                 "CREATE TABLE mine (id NUMBER)",
                 "CREATE TABLE t (id NUMBER PRIMARY KEY, v NUMBER)",
                 "CREATE TABLE copies (id NUMBER)",
                 "CREATE TABLE src (id NUMBER)",
                 "INSERT INTO src VALUES (51)",
                 "INSERT INTO src VALUES (52)",
                 "CREATE PROCEDURE log_it(p_id NUMBER) IS PRAGMA AUTONOMOUS_TRANSACTION; "
                 "BEGIN INSERT INTO audit_log VALUES (p_id); COMMIT; END;",
                 "CREATE FUNCTION logged(p_id NUMBER) RETURN NUMBER IS PRAGMA AUTONOMOUS_TRANSACTION; "
                 "BEGIN INSERT INTO audit_log VALUES (p_id); COMMIT; RETURN p_id; END;",
                 "CREATE TRIGGER t_ai AFTER INSERT ON t FOR EACH ROW BEGIN log_it(:new.id); END;",
             })
            s->execute(sql);
        s->commit();
    }
    struct Case {
        const char* form;
        std::string call; // run after the caller inserted 99 into MINE, which it never commits
        std::vector<std::string> logged;
    };
    const std::vector<Case> cases = {
        { "a PL/SQL call", "BEGIN log_it(10); END;", { "10" } },
        { "a row trigger", "INSERT INTO t VALUES (20, 0)", { "20" } },
        { "a function in a query", "SELECT logged(30) FROM dual", { "30" } },
        { "INSERT ... SELECT f()", "INSERT INTO copies SELECT logged(40) FROM dual", { "40" } },
        { "INSERT ... SELECT f() over a table", "INSERT INTO copies SELECT logged(id) FROM src", { "51", "52" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        db.reset();
        const std::string report = enginetest::runAndKill([&] {
            auto d = engine::Database::open(dir());
            engine::Session* s = d->logOn("SYSTEM", "MANAGER", false).release();
            s->execute("INSERT INTO mine VALUES (99)");
            auto r = s->execute(c.call);
            while (r.cursor && r.cursor->next()) {
            }
            return std::string(s->inTransaction() ? "open" : "ended");
        });
        ASSERT_EQ(report, "open");
        db = engine::Database::open(dir());
        auto s = logOn();
        EXPECT_EQ(rows(*s, "SELECT id FROM audit_log ORDER BY id"), c.logged);
        EXPECT_EQ(one(*s, "SELECT count(*) FROM mine") + one(*s, "SELECT count(*) FROM t")
                + one(*s, "SELECT count(*) FROM copies"),
            "000");
        s->execute("DELETE FROM audit_log");
        s->commit();
    }
}
