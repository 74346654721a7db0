// Which sessions hold rows of which global temporary tables: a session is bound to such a table from the first
// row it writes there until its transaction ends (ON COMMIT DELETE ROWS) or until it truncates the table or ends
// (ON COMMIT PRESERVE ROWS). DDL that changes the table's definition is refused while any session is bound.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace engine::storage {

class TemporaryTableUse {
public:
    // True when the session was not bound to the table before.
    bool bind(int64_t session, int64_t object, bool sessionDuration)
    {
        std::lock_guard lk(m_);
        return byObject_[object].emplace(session, sessionDuration).second;
    }
    bool bound(int64_t session, int64_t object) const
    {
        std::lock_guard lk(m_);
        auto it = byObject_.find(object);
        return it != byObject_.end() && it->second.count(session) > 0;
    }
    bool inUse(int64_t object) const
    {
        std::lock_guard lk(m_);
        auto it = byObject_.find(object);
        return it != byObject_.end() && !it->second.empty();
    }
    // Ends the session's bindings to tables of transaction duration; the tables whose rows go.
    std::vector<int64_t> endTransaction(int64_t session)
    {
        std::vector<int64_t> ended;
        std::lock_guard lk(m_);
        for (auto it = byObject_.begin(); it != byObject_.end();) {
            auto s = it->second.find(session);
            if (s != it->second.end() && !s->second) {
                ended.push_back(it->first);
                it->second.erase(s);
            }
            it = it->second.empty() ? byObject_.erase(it) : std::next(it);
        }
        return ended;
    }
    void release(int64_t session, int64_t object)
    {
        std::lock_guard lk(m_);
        auto it = byObject_.find(object);
        if (it == byObject_.end())
            return;
        it->second.erase(session);
        if (it->second.empty())
            byObject_.erase(it);
    }
    void releaseSession(int64_t session)
    {
        std::lock_guard lk(m_);
        for (auto it = byObject_.begin(); it != byObject_.end();) {
            it->second.erase(session);
            it = it->second.empty() ? byObject_.erase(it) : std::next(it);
        }
    }

private:
    mutable std::mutex m_;
    std::map<int64_t, std::map<int64_t, bool>> byObject_; // table -> session -> of session duration
};

} // namespace engine::storage
