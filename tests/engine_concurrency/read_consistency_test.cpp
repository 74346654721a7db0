// Readers beside writers. Oracle (read consistency): every query sees the database as of one moment, so a report
// summing balances while transfers run always finds the same total; a query's rows come from that moment however
// long it is fetched; a READ ONLY transaction's queries all come from the moment it began.
#include "engine/bank_workload.h"
#include "support/waitfor.h"
#include "two_sessions.h"

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <thread>

using enginetest::SessionThreads;

namespace {

// The total of the accounts as one query sees it, with the number of rows.
std::pair<std::string, int> totalOf(engine::Session& s, const std::string& sql)
{
    auto r = s.execute(sql);
    int64_t sum = 0;
    int n = 0;
    while (r.cursor->next()) {
        sum += r.cursor->value(0).integer;
        ++n;
    }
    return { std::to_string(sum), n };
}

} // namespace

TEST_F(SessionThreads, ReadersBesideTransfersAlwaysSeeTheSameTotal)
{
    {
        auto s = logOn();
        enginetest::bank::create(*s);
        s->execute("CREATE OR REPLACE FUNCTION bank_total RETURN NUMBER IS t NUMBER; "
                   "BEGIN SELECT sum(bal) INTO t FROM acct; RETURN t; END;");
        s->execute("CREATE VIEW acct_view AS SELECT id, bal FROM acct");
    }
    constexpr int kWriters = 3;
    constexpr int kTransactions = 40;
    std::atomic<int> writersLeft { kWriters };
    std::atomic<int> commits { 0 };
    std::mutex mutex;
    std::set<int64_t> committed;
    std::map<std::string, int> wrong; // what a reader saw that it should not have, and how often
    auto note = [&](const std::string& what) {
        std::lock_guard lk(mutex);
        ++wrong[what];
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kWriters; ++t)
        threads.emplace_back([&, t] {
            auto s = logOn();
            std::mt19937 rng(static_cast<unsigned>(t));
            for (int k = 0; k < kTransactions; ++k) {
                const int64_t txn = t * 1000 + k;
                if (enginetest::bank::transaction(*s, rng, txn, true) == enginetest::bank::Outcome::Committed) {
                    ++commits;
                    std::lock_guard lk(mutex);
                    committed.insert(txn);
                }
            }
            --writersLeft;
        });
    // Each reader asks in a form of its own: a plain aggregate, a view, a function called from SQL, a join, the
    // rows one by one, and a READ ONLY transaction whose two queries must agree with each other.
    const std::vector<std::string> forms = {
        "SELECT sum(bal) FROM acct",
        "SELECT sum(bal) FROM acct_view",
        "SELECT bank_total FROM dual",
        "SELECT sum(a.bal) FROM acct a JOIN acct b ON b.id = a.id",
    };
    for (const std::string& sql : forms)
        threads.emplace_back([&, sql] {
            auto s = logOn();
            while (writersLeft.load() > 0) {
                const std::string total = one(*s, sql);
                if (total != "0")
                    note(sql + " = " + total);
            }
        });
    threads.emplace_back([&] {
        auto s = logOn();
        while (writersLeft.load() > 0) {
            auto [total, n] = totalOf(*s, "SELECT bal FROM acct ORDER BY id");
            if (total != "0" || n != enginetest::bank::kAccounts)
                note("row by row: " + total + " in " + std::to_string(n) + " rows");
        }
    });
    threads.emplace_back([&] {
        auto s = logOn();
        while (writersLeft.load() > 0) {
            s->execute("SET TRANSACTION READ ONLY");
            const std::string first = one(*s, "SELECT sum(bal) FROM acct WHERE id <= 3");
            const std::string second = one(*s, "SELECT sum(bal) FROM acct WHERE id > 3");
            s->commit();
            if (std::stoll(first) + std::stoll(second) != 0)
                note("read only: " + first + " + " + second);
        }
    });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong, (std::map<std::string, int> {}));
    auto s = logOn();
    EXPECT_EQ(enginetest::bank::check(*s, committed), std::vector<std::string> {});
    EXPECT_GT(commits.load(), 0);
}

TEST_F(SessionThreads, AQueryFetchedWhileOthersCommitGivesTheRowsOfItsStart)
{
    {
        auto s = logOn();
        enginetest::bank::create(*s);
    }
    auto reader = logOn();
    auto writer = logOn();
    auto other = logOn();
    auto open = reader->execute("SELECT id, bal FROM acct ORDER BY id");
    ASSERT_TRUE(open.cursor->next());
    int64_t sum = open.cursor->value(1).integer;
    // Transfers commit, and one stays open with its changes in the file (another session wrote after it).
    std::mt19937 rng(7);
    for (int k = 0; k < 5; ++k)
        ASSERT_NE(enginetest::bank::transaction(*writer, rng, k, true), enginetest::bank::Outcome::Failed);
    writer->execute("UPDATE acct SET bal = bal + 1000 WHERE id = 2");
    other->execute("INSERT INTO log VALUES (999, 1)");
    other->commit();
    int n = 1;
    while (open.cursor->next()) {
        sum += open.cursor->value(1).integer;
        ++n;
    }
    EXPECT_EQ(n, enginetest::bank::kAccounts);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(one(*reader, "SELECT sum(bal) FROM acct"), "0");
    writer->rollback();
}
