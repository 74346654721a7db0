// Sessions on several threads writing one global temporary table at once (Oracle: each session's rows are private
// to it, DML takes no row locks on them, ON COMMIT DELETE ROWS ends them at each session's own commit). Bounded:
// four sessions, a few hundred statements each.
#include "two_sessions.h"

#include <thread>
#include <vector>

using enginetest::SessionThreads;

TEST_F(SessionThreads, SessionsWriteOneTemporaryTableAtOnce)
{
    auto owner = logOn();
    owner->execute("CREATE GLOBAL TEMPORARY TABLE gt (id NUMBER PRIMARY KEY, v NUMBER)");
    owner->execute("CREATE GLOBAL TEMPORARY TABLE gs (id NUMBER PRIMARY KEY) ON COMMIT PRESERVE ROWS");
    constexpr int kSessions = 4;
    constexpr int kRounds = 20;
    std::vector<std::unique_ptr<engine::Session>> sessions;
    for (int i = 0; i < kSessions; ++i)
        sessions.push_back(logOn());
    std::vector<std::string> failures(kSessions);
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessions; ++i)
        threads.emplace_back([&, i] {
            engine::Session& s = *sessions[static_cast<size_t>(i)];
            try {
                for (int round = 0; round < kRounds; ++round) {
                    // The same keys in every session: no one waits for another's uncommitted rows.
                    for (int k = 1; k <= 5; ++k)
                        s.execute("INSERT INTO gt VALUES (" + std::to_string(k) + ", " + std::to_string(i) + ")");
                    s.execute("INSERT INTO gs VALUES (" + std::to_string(round) + ")");
                    s.execute("UPDATE gt SET v = v + 100 WHERE id = 3");
                    if (one(s, "SELECT count(*) || ' ' || sum(v) FROM gt")
                        != "5 " + std::to_string(5 * i + 100)) {
                        failures[static_cast<size_t>(i)] = "rows of another session seen";
                        return;
                    }
                    if (round % 2 == 0)
                        s.commit();
                    else
                        s.rollback();
                    if (one(s, "SELECT count(*) FROM gt") != "0") {
                        failures[static_cast<size_t>(i)] = "rows left after the transaction";
                        return;
                    }
                }
                // PRESERVE ROWS kept the committed rounds' rows (the even ones).
                if (one(s, "SELECT count(*) FROM gs") != std::to_string(kRounds / 2))
                    failures[static_cast<size_t>(i)] = "session rows: " + one(s, "SELECT count(*) FROM gs");
            } catch (const engine::Error& e) {
                failures[static_cast<size_t>(i)] = e.message();
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kSessions; ++i)
        EXPECT_EQ(failures[static_cast<size_t>(i)], "") << "session " << i;
    EXPECT_EQ(one(*owner, "SELECT count(*) FROM gs"), "0");
}
