// The SCN, the version chains of registered transactions, published snapshots and the read gates.
#include "engine/undo/version_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace engine::undo {

size_t ReadGates::stripeOf(std::string_view table)
{
    return std::hash<std::string_view> {}(table) % kStripes;
}

std::vector<size_t> ReadGates::stripesOf(std::span<const std::string> tables)
{
    std::vector<size_t> stripes;
    stripes.reserve(tables.size());
    for (const std::string& t : tables) {
        if (t == kAnyTable) {
            stripes.resize(kStripes);
            for (size_t i = 0; i < kStripes; ++i)
                stripes[i] = i;
            return stripes;
        }
        stripes.push_back(stripeOf(t));
    }
    std::sort(stripes.begin(), stripes.end());
    stripes.erase(std::unique(stripes.begin(), stripes.end()), stripes.end());
    return stripes;
}

void ReadGates::lockShared(std::span<const size_t> stripes)
{
    for (size_t i : stripes) {
        Gate& g = gates_[i];
        std::unique_lock lk(g.mutex);
        g.changed.wait(lk, [&] { return !g.writer && g.writersWaiting == 0; });
        ++g.readers;
    }
}

void ReadGates::unlockShared(std::span<const size_t> stripes)
{
    for (size_t i : stripes) {
        Gate& g = gates_[i];
        std::lock_guard lk(g.mutex);
        if (--g.readers == 0 && g.writersWaiting > 0)
            g.changed.notify_all();
    }
}

void ReadGates::lock(std::span<const size_t> stripes)
{
    for (size_t i : stripes) {
        Gate& g = gates_[i];
        std::unique_lock lk(g.mutex);
        ++g.writersWaiting;
        g.changed.wait(lk, [&] { return !g.writer && g.readers == 0; });
        --g.writersWaiting;
        g.writer = true;
    }
}

void ReadGates::unlock(std::span<const size_t> stripes)
{
    for (size_t i : stripes) {
        Gate& g = gates_[i];
        std::lock_guard lk(g.mutex);
        g.writer = false;
        g.changed.notify_all();
    }
}

VersionStore::Publication* VersionStore::publish()
{
    std::lock_guard lk(mutex_);
    return &publications_.emplace_back();
}

void VersionStore::withdraw(Publication* p)
{
    std::lock_guard lk(mutex_);
    if (p->transactionScn.load() != 0)
        --transactionSnapshots_;
    for (auto it = publications_.begin(); it != publications_.end(); ++it)
        if (&*it == p) {
            publications_.erase(it);
            break;
        }
    purgeLocked();
}

int64_t VersionStore::publishRead(Publication& p)
{
    // Published before the SCN is read again: a commit numbered above the snapshot finds it when it purges.
    for (;;) {
        const int64_t s = scn_.load();
        p.readScn.store(s);
        if (scn_.load() == s)
            return s;
    }
}

int64_t VersionStore::beginTransactionSnapshot(Publication& p)
{
    std::unique_lock lk(mutex_);
    unregisteredCommitEnded_.wait(lk, [&] { return unregisteredCommits_ == 0; });
    if (p.transactionScn.load() == 0)
        ++transactionSnapshots_;
    const int64_t s = scn_.load();
    p.transactionScn.store(s);
    return s;
}

void VersionStore::endTransactionSnapshot(Publication& p)
{
    std::lock_guard lk(mutex_);
    if (p.transactionScn.load() == 0)
        return;
    p.transactionScn.store(0);
    --transactionSnapshots_;
    purgeLocked();
}

void VersionStore::touch(const std::string& table)
{
    auto it = tables_.find(table);
    if (it == tables_.end())
        return;
    if (it->second.rows.empty())
        tables_.erase(it);
    else
        it->second.generation = ++nextGeneration_;
}

void VersionStore::add(int64_t txn, std::span<const Record> records)
{
    if (txn == 0 || records.empty())
        return;
    std::lock_guard lk(mutex_);
    Transaction* t = nullptr;
    std::string lastTable;
    Table* table = nullptr;
    for (const Record& r : records) {
        // The session's own rows of temporary tables meet no other reader.
        if (isTemporaryRecord(r) || r.table.empty())
            continue;
        if (!t) {
            auto [it, fresh] = transactionsById_.try_emplace(txn);
            t = &it->second;
            if (fresh)
                ++registered_;
        }
        if (!table || r.table != lastTable) {
            auto [it, fresh] = tables_.try_emplace(r.table);
            table = &it->second;
            lastTable = r.table;
            if (std::find(t->tables.begin(), t->tables.end(), r.table) == t->tables.end())
                t->tables.push_back(r.table);
        }
        std::vector<Change>& chain = table->rows[r.rowno];
        if (!chain.empty() && chain.back().txn == txn) {
            // Its first change of the row is there; one undone since comes back with this change.
            if (chain.back().doomed) {
                chain.back().doomed = false;
                chain.back().seq = r.seq;
            }
            continue;
        }
        Change c;
        c.txn = txn;
        c.seq = r.seq;
        c.id = ++nextId_;
        if (r.op != Op::Insert)
            c.image = std::make_shared<const std::string>(r.rowData);
        chain.push_back(std::move(c));
        table->generation = ++nextGeneration_;
    }
}

bool VersionStore::registered(int64_t txn) const
{
    if (txn == 0 || registered_.load() == 0)
        return false;
    std::lock_guard lk(mutex_);
    return transactionsById_.count(txn) > 0;
}

std::vector<std::string> VersionStore::tablesOf(int64_t txn) const
{
    std::lock_guard lk(mutex_);
    auto it = transactionsById_.find(txn);
    return it == transactionsById_.end() ? std::vector<std::string> {} : it->second.tables;
}

template <typename F> bool VersionStore::forEachTableOf(int64_t txn, F f)
{
    auto it = transactionsById_.find(txn);
    if (it == transactionsById_.end())
        return false;
    for (const std::string& name : it->second.tables)
        if (auto t = tables_.find(name); t != tables_.end())
            f(name, t->second, it->second);
    return true;
}

void VersionStore::undone(int64_t txn, int64_t mark, int64_t last)
{
    std::lock_guard lk(mutex_);
    forEachTableOf(txn, [&](const std::string&, Table& table, Transaction& t) {
        for (auto& [row, chain] : table.rows)
            for (Change& c : chain)
                if (c.txn == txn && c.seq > mark && c.seq <= last) {
                    c.doomed = true;
                    t.doomed = true;
                }
    });
}

void VersionStore::dropEntries(int64_t txn, bool onlyDoomed)
{
    std::vector<std::string> touched;
    const bool known = forEachTableOf(txn, [&](const std::string& name, Table& table, Transaction&) {
        auto& rows = table.rows;
        for (auto r = rows.begin(); r != rows.end();) {
            auto& chain = r->second;
            std::erase_if(chain, [&](const Change& c) { return c.txn == txn && (!onlyDoomed || c.doomed); });
            r = chain.empty() ? rows.erase(r) : std::next(r);
        }
        touched.push_back(name);
    });
    if (!known)
        return;
    for (const std::string& name : touched)
        touch(name);
    transactionsById_.at(txn).doomed = false;
}

void VersionStore::reachedFile(int64_t txn)
{
    std::lock_guard lk(mutex_);
    auto it = transactionsById_.find(txn);
    if (it != transactionsById_.end() && it->second.doomed)
        dropEntries(txn, true);
}

bool VersionStore::commitsRegister() const
{
    std::lock_guard lk(mutex_);
    return transactionSnapshots_ > 0;
}

bool VersionStore::beginUnregisteredCommit()
{
    std::lock_guard lk(mutex_);
    if (transactionSnapshots_ > 0)
        return false;
    ++unregisteredCommits_;
    return true;
}

void VersionStore::endUnregisteredCommit()
{
    std::lock_guard lk(mutex_);
    ++scn_;
    if (--unregisteredCommits_ == 0)
        unregisteredCommitEnded_.notify_all();
}

int64_t VersionStore::committed(int64_t txn)
{
    std::lock_guard lk(mutex_);
    auto it = transactionsById_.find(txn);
    if (it == transactionsById_.end())
        return ++scn_;
    if (it->second.doomed)
        dropEntries(txn, true);
    const int64_t c = ++scn_;
    it->second.commitScn = c;
    for (const std::string& name : it->second.tables)
        if (auto t = tables_.find(name); t != tables_.end()) {
            t->second.lastCommit = c;
            t->second.generation = ++nextGeneration_;
        }
    purgeLocked();
    return c;
}

void VersionStore::rolledBack(int64_t txn)
{
    std::lock_guard lk(mutex_);
    auto it = transactionsById_.find(txn);
    if (it == transactionsById_.end())
        return;
    dropEntries(txn, false);
    transactionsById_.erase(it);
    --registered_;
}

int64_t VersionStore::oldestPublished() const
{
    int64_t oldest = std::numeric_limits<int64_t>::max();
    for (const Publication& p : publications_)
        for (int64_t s : { p.readScn.load(), p.transactionScn.load() })
            if (s != 0)
                oldest = std::min(oldest, s);
    return oldest;
}

void VersionStore::purgeLocked()
{
    const int64_t oldest = oldestPublished();
    for (auto it = transactionsById_.begin(); it != transactionsById_.end();) {
        const int64_t c = it->second.commitScn;
        if (c != 0 && c <= oldest) {
            dropEntries(it->first, false);
            it = transactionsById_.erase(it);
            --registered_;
        } else
            ++it;
    }
}

void VersionStore::purge()
{
    if (registered_.load() == 0)
        return;
    std::lock_guard lk(mutex_);
    purgeLocked();
}

bool VersionStore::settled(const Change& c, int64_t scn) const
{
    auto it = transactionsById_.find(c.txn);
    return it != transactionsById_.end() && it->second.commitScn != 0 && it->second.commitScn <= scn;
}

std::optional<VersionStore::TableVersion> VersionStore::tableVersion(const std::string& table) const
{
    if (registered_.load() == 0)
        return std::nullopt;
    std::lock_guard lk(mutex_);
    auto it = tables_.find(table);
    if (it == tables_.end())
        return std::nullopt;
    return TableVersion { it->second.generation, it->second.lastCommit };
}

std::vector<VersionStore::Hidden> VersionStore::hidden(const std::string& table, int64_t scn) const
{
    std::vector<Hidden> out;
    std::lock_guard lk(mutex_);
    auto it = tables_.find(table);
    if (it == tables_.end())
        return out;
    out.reserve(it->second.rows.size());
    for (const auto& [row, chain] : it->second.rows)
        for (const Change& c : chain)
            if (!settled(c, scn)) {
                out.push_back({ row, c.txn, c.id, c.image });
                break;
            }
    return out;
}

bool VersionStore::changedAfter(
    const std::string& table, std::span<const int64_t> rows, int64_t scn, int64_t txn) const
{
    if (registered_.load() == 0)
        return false;
    std::lock_guard lk(mutex_);
    auto it = tables_.find(table);
    if (it == tables_.end())
        return false;
    for (int64_t row : rows) {
        auto r = it->second.rows.find(row);
        if (r == it->second.rows.end())
            continue;
        for (const Change& c : r->second) {
            if (c.txn == txn)
                continue;
            auto t = transactionsById_.find(c.txn);
            if (t != transactionsById_.end() && t->second.commitScn > scn)
                return true;
        }
    }
    return false;
}

} // namespace engine::undo
