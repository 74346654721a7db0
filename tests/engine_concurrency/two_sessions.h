// Sessions of one database working at once on several threads: a statement started on another thread, and the
// condition that it waits for a lock (as V$LOCK sees it), so tests wait for states, never for time.
#pragma once

#include "engine/engine_fixture.h"
#include "engine/storage/database_state.h"
#include "support/waitfor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>

namespace enginetest {

class SessionThreads : public EngineTest {
protected:
    // The future's value; when it is not ready by the deadline, the test program ends with a message (threads of
    // sessions that hang on each other cannot be stopped, and ctest's timeout would come much later).
    template <typename T> static T within(std::future<T>& f, std::chrono::seconds deadline, const char* what)
    {
        if (f.wait_for(deadline) != std::future_status::ready) {
            std::fprintf(stderr, "%s: still running after %lld s\n", what, static_cast<long long>(deadline.count()));
            std::_Exit(1);
        }
        return f.get();
    }
    // Runs the statement on another thread; the future gives the ORA code (0 for success).
    static std::future<int> start(engine::Session& s, std::string sql)
    {
        return std::async(std::launch::async, [&s, sql] { return errorOf(s, sql); });
    }
    // True once the session waits for a lock held by another; false when its statement ended first.
    bool waitsForLock(engine::Session& s, std::future<int>& f)
    {
        bool waiting = false;
        testsupport::waitFor([&] {
            waiting = db->state().locks.snapshot().waitsFor.count(s.sessionId()) > 0;
            return waiting || f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        return waiting;
    }
    // The statement's ORA code when it ends without ever waiting for a lock, -1 when it waits: then unblock() ends
    // what it waits for, so that a test of a fault fails instead of hanging.
    int withoutWaiting(engine::Session& s, const std::string& sql, const std::function<void()>& unblock)
    {
        auto f = start(s, sql);
        if (waitsForLock(s, f)) {
            unblock();
            f.get();
            return -1;
        }
        return f.get();
    }
};

} // namespace enginetest
