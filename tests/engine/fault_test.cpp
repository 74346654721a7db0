// A disk that fills up under the engine. Oracle keeps a transaction whole: a COMMIT that could not be written
// either leaves the transaction as it was (to be committed again or rolled back) or ends it with ORA-02091
// "transaction rolled back"; never does half of it reach the file. Each case runs in a child process with a file
// system that fails writes on demand, and ends it as a crash would, without closing anything; the parent then
// opens the database and finds only what was committed.
#include "bank_workload.h"
#include "child_process.h"
#include "engine_fixture.h"
#include "failing_disk.h"

#include <mutex>
#include <sstream>
#include <thread>

using enginetest::ChildOutcome;
using enginetest::codeOf;
using enginetest::EngineTest;
using enginetest::FailingDisk;

namespace {

class FaultTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        auto s = logOn();
        s->execute("CREATE TABLE t (id NUMBER PRIMARY KEY, who VARCHAR2(10))");
        s->execute("INSERT INTO t VALUES (1, 'before')");
        s->commit();
        s.reset();
        db.reset();
    }

    // Runs the scenario in a child on the failing disk; the child reports what it saw and then ends abruptly.
    ChildOutcome inChild(const std::function<std::string(engine::Session& a, engine::Session& b)>& scenario)
    {
        return enginetest::runInChild([&] {
            FailingDisk::install();
            auto d = engine::Database::open(dir());
            // As a crash: the sessions are never closed, so nothing is rolled back on the way out (the child
            // ends with _exit).
            engine::Session* a = d->logOn("SYSTEM", "MANAGER", false).release();
            engine::Session* b = d->logOn("SYSTEM", "MANAGER", false).release();
            return scenario(*a, *b);
        });
    }

    // A's transaction, half in the file and half in SQLite's open transaction: B's write commits SQLite's
    // transaction for A's first statement, with its undo; the second stays open.
    static void spread(engine::Session& a, engine::Session& b)
    {
        a.execute("INSERT INTO t VALUES (2, 'a')");
        b.execute("INSERT INTO t VALUES (10, 'b')");
        b.commit();
        a.execute("INSERT INTO t VALUES (3, 'a')");
    }

    std::vector<std::string> afterRestart()
    {
        db = engine::Database::open(dir());
        auto s = logOn();
        return rows(*s, "SELECT id, who FROM t ORDER BY id");
    }
};


} // namespace

TEST_F(FaultTest, ACommitThatCannotBeWrittenLeavesNoHalfTransaction)
{
    ChildOutcome end = inChild([](engine::Session& a, engine::Session& b) {
        spread(a, b);
        FailingDisk::failWrites() = true;
        int commit = codeOf([&] { a.commit(); });
        std::string state = a.inTransaction() ? "open" : "ended";
        // The rest could not be rolled back on the full disk either: it stays undoable, and the next call, with
        // room on the disk again, ends it.
        FailingDisk::failWrites() = false;
        int next = codeOf([&] { a.execute("INSERT INTO t VALUES (4, 'a')"); });
        // Whatever A does next, its failed transaction never commits.
        a.rollback();
        a.execute("INSERT INTO t VALUES (5, 'a')");
        b.execute("INSERT INTO t VALUES (11, 'b')");
        b.commit();
        return std::to_string(commit) + " " + state + " " + std::to_string(next);
    });
    ASSERT_TRUE(end.exitedNormally);
    // Oracle: a commit that fails ends the transaction, saying it was rolled back. Here the commit fails on the
    // full disk, where the rest cannot be rolled back either, and the next call ends the transaction.
    EXPECT_EQ(end.output, "1653 open 2091") << end.output;
    EXPECT_EQ(afterRestart(), (std::vector<std::string> { "1 before", "10 b", "11 b" }));
}

TEST_F(FaultTest, AnotherSessionsCommitFailingOnAFullDiskEndsTheTransactionItCarried)
{
    ChildOutcome end = inChild([](engine::Session& a, engine::Session& b) {
        spread(a, b);
        // B's statement first commits the SQLite transaction A left open; on a full disk that fails.
        FailingDisk::failWrites() = true;
        int write = codeOf([&] {
            b.execute("INSERT INTO t VALUES (11, 'b')");
            b.commit();
        });
        FailingDisk::failWrites() = false;
        b.rollback();
        // A learns at its next call that its transaction is gone, and nothing of it stays.
        int next = codeOf([&] { a.execute("INSERT INTO t VALUES (4, 'a')"); });
        std::string said = std::to_string(write > 0) + " " + std::to_string(next) + " "
            + (a.inTransaction() ? "open" : "ended");
        a.execute("INSERT INTO t VALUES (5, 'a')");
        b.execute("INSERT INTO t VALUES (12, 'b')");
        b.commit();
        return said;
    });
    ASSERT_TRUE(end.exitedNormally);
    EXPECT_EQ(end.output, "1 2091 ended");
    EXPECT_EQ(afterRestart(), (std::vector<std::string> { "1 before", "10 b", "12 b" }));
}

namespace {

// A short transaction of the bank workload's tables: one statement moves money between two accounts, one writes
// the transaction's three rows of log, then COMMIT; a failing statement rolls it back.
enginetest::bank::Outcome transfer(engine::Session& s, std::mt19937& rng, int64_t txn)
{
    using enginetest::bank::bind;
    const int from = static_cast<int>(rng() % enginetest::bank::kAccounts) + 1;
    const int to = from % enginetest::bank::kAccounts + 1;
    const int amount = static_cast<int>(rng() % 100) + 1;
    try {
        enginetest::bank::run(s, "UPDATE acct SET bal = bal + CASE id WHEN :f THEN -:a ELSE :a END WHERE id IN (:f, :t)",
            { bind("F", engine::Value::fromInt(from)), bind("T", engine::Value::fromInt(to)),
                bind("A", engine::Value::fromInt(amount)) });
        enginetest::bank::run(s, "BEGIN FOR k IN 1 .. 3 LOOP INSERT INTO log VALUES (:txn, k); END LOOP; END;",
            { bind("TXN", engine::Value::fromInt(txn)) });
        s.commit();
        return enginetest::bank::Outcome::Committed;
    } catch (const engine::Error&) {
        s.rollback();
        return enginetest::bank::Outcome::Failed;
    }
}

} // namespace

// Several writers on a disk that is nearly full: each session's SQLite transaction is often committed by another
// session's write, and any of those commits may fail. Oracle: a COMMIT that returns has made its transaction
// durable, one that fails has rolled it back (ORA-02091) or left it open; money moved between accounts never
// changes their total. Checked live and after the process ended without closing anything.
TEST_F(EngineTest, OnAFillingDiskEveryReportedCommitIsInTheFileAndNoOtherIs)
{
    for (const int writers : { 2, 4 }) {
        SCOPED_TRACE(std::to_string(writers) + " writers");
        {
            auto s = logOn();
            for (const char* drop : { "acct", "log", "tag" })
                s->execute(std::string("BEGIN EXECUTE IMMEDIATE 'DROP TABLE ") + drop
                    + "'; EXCEPTION WHEN OTHERS THEN NULL; END;");
            enginetest::bank::create(*s);
        }
        db.reset();
        const int perWriter = 480 / writers;
        ChildOutcome end = enginetest::runInChild([&] {
            FailingDisk::install();
            auto d = engine::Database::open(dir());
            std::mutex m;
            std::set<int64_t> committed;
            int failed = 0;
            FailingDisk::failOneIn() = 8;
            std::vector<std::thread> threads;
            for (int w = 0; w < writers; ++w)
                threads.emplace_back([&, w] {
                    std::unique_ptr<engine::Session> s;
                    while (!s) {
                        try {
                            s = d->logOn("SYSTEM", "MANAGER", false);
                        } catch (const engine::Error&) {
                        }
                    }
                    std::mt19937 rng(static_cast<unsigned>(w + 1));
                    for (int k = 0; k < perWriter; ++k) {
                        const int64_t txn = int64_t(w) * 100000 + k;
                        auto outcome = enginetest::bank::Outcome::Failed;
                        try {
                            outcome = transfer(*s, rng, txn);
                        } catch (const engine::Error&) {
                            // Its rollback failed on the full disk: the transaction is still to be ended.
                            for (bool ended = false; !ended;) {
                                try {
                                    s->rollback();
                                    ended = true;
                                } catch (const engine::Error&) {
                                }
                            }
                        }
                        std::lock_guard lk(m);
                        if (outcome == enginetest::bank::Outcome::Committed)
                            committed.insert(txn);
                        else if (outcome == enginetest::bank::Outcome::Failed)
                            ++failed;
                    }
                    // As a crash: the session is never closed.
                    s.release();
                });
            for (auto& t : threads)
                t.join();
            FailingDisk::failOneIn() = 0;
            auto s = d->logOn("SYSTEM", "MANAGER", false);
            // One line each: "P" a problem seen live, "C" a transaction whose COMMIT returned, "F" the failures.
            std::ostringstream out;
            for (const std::string& p : enginetest::bank::check(*s, committed))
                out << "P " << p << "\n";
            for (const std::string& txn : rows(*s, "SELECT DISTINCT txn FROM log"))
                if (!committed.count(std::stoll(txn)))
                    out << "P transaction " << txn << " is in the file though it never committed\n";
            for (int64_t txn : committed)
                out << "C " << txn << "\n";
            out << "F " << failed << "\n";
            s.release();
            d.reset();
            return out.str();
        });
        ASSERT_TRUE(end.exitedNormally) << end.signal;
        std::set<int64_t> committed;
        std::string problems;
        int failed = 0;
        std::istringstream lines(end.output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("P ", 0) == 0)
                problems += line.substr(2) + "\n";
            else if (line.rfind("C ", 0) == 0)
                committed.insert(std::stoll(line.substr(2)));
            else if (line.rfind("F ", 0) == 0)
                failed = std::stoi(line.substr(2));
        }
        EXPECT_EQ(problems, "");
        // The disk failed often enough to matter, and not so often that nothing committed.
        EXPECT_GT(committed.size(), 20U);
        EXPECT_GT(failed, 0);
        db = engine::Database::open(dir());
        auto s = logOn();
        EXPECT_EQ(enginetest::bank::check(*s, committed), std::vector<std::string> {});
        for (const std::string& txn : rows(*s, "SELECT DISTINCT txn FROM log"))
            EXPECT_TRUE(committed.count(std::stoll(txn))) << "transaction " << txn << " failed yet is in the file";
    }
}
