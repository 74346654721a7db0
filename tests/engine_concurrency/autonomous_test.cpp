// Autonomous transactions of several sessions at once, beside sessions that only write. Oracle: an autonomous
// routine's COMMIT makes its own work durable once, whatever its caller then does and however it was called (a
// PL/SQL call, a row trigger, a function in a query, INSERT ... SELECT f()); sessions never hang on each other.
// The same run under ThreadSanitizer checks that the engine takes its mutexes in one order.
#include "two_sessions.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <thread>

using enginetest::SessionThreads;

namespace {

// Runs each piece of work on a thread of its own and waits for all of them. A hang ends the test program with a
// message at the deadline (its threads cannot be stopped), instead of running into ctest's timeout.
void runAll(const std::vector<std::function<void()>>& work, std::chrono::seconds deadline)
{
    std::vector<std::future<void>> done;
    for (const auto& w : work)
        done.push_back(std::async(std::launch::async, w));
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (auto& d : done)
        if (d.wait_until(until) != std::future_status::ready) {
            std::fprintf(stderr, "sessions still running after %lld s: they hang on each other\n",
                static_cast<long long>(deadline.count()));
            std::_Exit(1);
        }
    for (auto& d : done)
        d.get();
}

engine::Bind number(const char* name, int64_t v)
{
    engine::Bind b;
    b.name = name;
    b.value = engine::Value::fromInt(v);
    return b;
}

} // namespace

TEST_F(SessionThreads, AutonomousCallsCommitExactlyOnceBesideOtherWritersAndNothingHangs)
{
    {
        auto s = logOn();
        for (const char* sql : {
                 "CREATE TABLE audit_log (id NUMBER)",
                 "CREATE TABLE t (id NUMBER PRIMARY KEY, v NUMBER)",
                 "CREATE TABLE copies (id NUMBER)",
                 "CREATE TABLE plain (id NUMBER, v NUMBER)",
                 "CREATE PROCEDURE log_it(p_id NUMBER) IS PRAGMA AUTONOMOUS_TRANSACTION; "
                 "BEGIN INSERT INTO audit_log VALUES (p_id); COMMIT; END;",
                 "CREATE FUNCTION logged(p_id NUMBER) RETURN NUMBER IS PRAGMA AUTONOMOUS_TRANSACTION; "
                 "BEGIN INSERT INTO audit_log VALUES (p_id); COMMIT; RETURN p_id; END;",
                 "CREATE TRIGGER t_ai AFTER INSERT ON t FOR EACH ROW BEGIN log_it(:new.id); END;",
             })
            s->execute(sql);
    }
    // The call forms, each given a number no other call uses.
    const std::vector<std::string> forms {
        "BEGIN log_it(:id); END;",
        "INSERT INTO t VALUES (:id, 0)",
        "SELECT logged(:id) FROM dual",
        "INSERT INTO copies SELECT logged(:id) FROM dual",
    };
    constexpr int kAutonomousSessions = 3;
    constexpr int kCalls = 24;
    std::mutex mutex;
    std::map<int64_t, std::string> calls; // number -> the form that made it
    std::vector<std::string> failures;
    std::vector<std::function<void()>> work;
    for (int t = 0; t < kAutonomousSessions; ++t)
        work.push_back([&, t] {
            auto s = logOn();
            std::mt19937 rng(static_cast<unsigned>(t));
            for (int k = 0; k < kCalls; ++k) {
                const int64_t id = (t + 1) * 1000 + k;
                const std::string& form = forms[static_cast<size_t>(k) % forms.size()];
                try {
                    std::vector<engine::Bind> binds { number("ID", id) };
                    auto r = s->execute(form, binds);
                    while (r.cursor && r.cursor->next()) {
                    }
                    // The caller's own work ends either way; the autonomous work stays.
                    if (rng() % 2)
                        s->commit();
                    else
                        s->rollback();
                    std::lock_guard lk(mutex);
                    calls[id] = form;
                } catch (const engine::Error& e) {
                    std::lock_guard lk(mutex);
                    failures.push_back(form + ": " + e.message());
                }
            }
        });
    // Sessions that only write: each statement must commit the SQLite transaction an autonomous caller left open.
    for (int t = 0; t < 2; ++t)
        work.push_back([&, t] {
            auto s = logOn();
            for (int k = 0; k < kCalls * 2; ++k) {
                try {
                    std::vector<engine::Bind> binds { number("ID", t * 1000 + k), number("V", k) };
                    s->execute("INSERT INTO plain VALUES (:id, :v)", binds);
                    s->commit();
                } catch (const engine::Error& e) {
                    std::lock_guard lk(mutex);
                    failures.push_back("plain writer: " + e.message());
                }
            }
        });
    runAll(work, std::chrono::seconds(240));
    EXPECT_EQ(failures, std::vector<std::string> {});
    auto s = logOn();
    std::map<int64_t, int> logged;
    for (const std::string& row : rows(*s, "SELECT id, count(*) FROM audit_log GROUP BY id")) {
        const size_t blank = row.find(' ');
        logged[std::stoll(row.substr(0, blank))] = std::stoi(row.substr(blank + 1));
    }
    for (const auto& [id, form] : calls)
        EXPECT_EQ(logged[id], 1) << "call " << id << " of " << form;
    for (const auto& [id, count] : logged)
        EXPECT_TRUE(calls.count(id)) << "row " << id << " logged " << count << " times by no call that returned";
    EXPECT_EQ(one(*s, "SELECT count(*) FROM plain"), std::to_string(2 * kCalls * 2));
}

// A function an UPDATE calls for its SET, autonomous, must wait for another session's row. Oracle waits; here the
// UPDATE holds the database's write gate, which the holder of that row needs to end its transaction, so the wait
// could never end: it is ORA-00060 at once, and the statement fails as a whole.
TEST_F(SessionThreads, AnAutonomousWaitInsideAWriteStatementIsADeadlockNotAHang)
{
    auto a = logOn();
    auto b = logOn();
    for (const char* sql : {
             "CREATE TABLE t (id NUMBER PRIMARY KEY, v NUMBER)",
             "INSERT INTO t VALUES (1, 0)",
             "INSERT INTO t VALUES (2, 0)",
             "COMMIT",
             "CREATE FUNCTION bump RETURN NUMBER IS PRAGMA AUTONOMOUS_TRANSACTION; "
             "BEGIN UPDATE t SET v = v + 1 WHERE id = 2; COMMIT; RETURN 1; END;",
         })
        a->execute(sql);
    b->execute("UPDATE t SET v = 5 WHERE id = 2");
    int code = -1;
    runAll({ [&] { code = errorOf(*a, "UPDATE t SET v = bump() WHERE id = 1"); } }, std::chrono::seconds(120));
    EXPECT_EQ(code, 60);
    EXPECT_EQ(one(*a, "SELECT v FROM t WHERE id = 1"), "0");
    b->rollback();
    EXPECT_EQ(errorOf(*a, "UPDATE t SET v = bump() WHERE id = 1"), 0);
    a->commit();
    EXPECT_EQ(rows(*a, "SELECT v FROM t ORDER BY id"), (std::vector<std::string> { "1", "1" }));
}
