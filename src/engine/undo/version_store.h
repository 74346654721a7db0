// What readers need to see the database as of a snapshot while changes stay in place: the SCN, the transactions
// whose changes other connections may meet in the file (their version chains: per table and row, each
// transaction's first change with the row's image from before it) and the snapshots sessions still read at, so that
// a committed transaction's images go only when no reader can need them. Also the read gates: striped
// reader-writer locks by which a reader takes its snapshot and starts its read of the file without a commit that
// changes what it must hide landing in between. One per open database; the design is in docs/engine.md,
// "Read consistency".
#pragma once

#include "engine/undo/undo_log.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::undo {

// Striped reader-writer locks over table names. A statement that begins a new read of the file holds its tables'
// gates shared from its snapshot to its first row; a commit that changes what readers hide holds its tables' gates
// exclusively around its SQLite COMMIT. Gates are taken in ascending order; a waiting writer keeps new readers out.
// Stands for every table among the tables a reader takes the gates of.
inline constexpr const char* kAnyTable = "*";

class ReadGates {
public:
    static constexpr size_t kStripes = 64;
    static size_t stripeOf(std::string_view table);
    // The stripes of the tables, ascending, each once.
    static std::vector<size_t> stripesOf(std::span<const std::string> tables);

    void lockShared(std::span<const size_t> stripes);
    void unlockShared(std::span<const size_t> stripes);
    void lock(std::span<const size_t> stripes);
    void unlock(std::span<const size_t> stripes);

private:
    struct alignas(64) Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int readers = 0;
        int writersWaiting = 0;
        bool writer = false;
    };
    std::array<Gate, kStripes> gates_;
};

class VersionStore {
public:
    // A session's published snapshots: the SCN its connection's current read was taken at, and its transaction's
    // snapshot (READ ONLY, SERIALIZABLE); 0 when none. Committed images stay while a published snapshot is older.
    struct Publication {
        std::atomic<int64_t> readScn { 0 };
        std::atomic<int64_t> transactionScn { 0 };
    };
    Publication* publish();
    void withdraw(Publication* p);
    // Sets p->readScn to the current SCN and returns it, so that no commit numbered above it can miss it.
    int64_t publishRead(Publication& p);

    // A transaction-long snapshot: from now until endTransactionSnapshot every commit registers its changes. Waits
    // for a commit that began unregistered to end, so that the snapshot is either before or after it.
    int64_t beginTransactionSnapshot(Publication& p);
    void endTransactionSnapshot(Publication& p);

    int64_t newTransaction() { return ++transactions_; }
    int64_t scn() const { return scn_.load(); }

    // Whether any transaction is registered (a quick question before the per-table ones).
    bool anyRegistered() const { return registered_.load() > 0; }
    // Registers the changes of txn the records describe (the session's own temporary rows are left out): the first
    // change of txn to each row, with the row's image from before it. A record of a row whose entry of txn was
    // undone takes the entry back.
    void add(int64_t txn, std::span<const Record> records);
    bool registered(int64_t txn) const;
    // The tables txn has chains in.
    std::vector<std::string> tablesOf(int64_t txn) const;
    // txn undid its changes numbered above mark up to last: their entries are marked, and go when the undo has
    // reached the file (reachedFile).
    void undone(int64_t txn, int64_t mark, int64_t last);
    // txn's SQLite transaction was committed to the file while txn stays open.
    void reachedFile(int64_t txn);

    // Commits: every commit takes an SCN after its SQLite COMMIT. A registered transaction's chains are marked
    // committed at it (and dropped when no published snapshot is older); an unregistered one only moves the SCN.
    // Whether commits must register their changes now (a transaction-long snapshot is open).
    bool commitsRegister() const;
    // A commit of an unregistered transaction is about to run its SQLite COMMIT, and endUnregisteredCommit follows
    // it; until then no transaction-long snapshot begins. False, and nothing to end, when one is open already: the
    // commit must register its changes instead. Asking and claiming are one step, so that no snapshot can begin
    // between a commit's decision not to register and its COMMIT, and then meet its rows unhidden.
    bool beginUnregisteredCommit();
    void endUnregisteredCommit();
    int64_t committed(int64_t txn);
    void rolledBack(int64_t txn);
    // Drops the chains of committed transactions that no published snapshot still needs.
    void purge();

    // What a table's chains are, for a reader deciding whether to hide rows and whether what it computed before
    // still holds: nullopt when the table has none.
    struct TableVersion {
        uint64_t generation = 0; // moves whenever the table's chains or their transactions' states change
        int64_t lastCommit = 0; // the highest commit SCN among its committed transactions
    };
    std::optional<TableVersion> tableVersion(const std::string& table) const;
    // The rows of the table that a snapshot at scn does not see as they stand: for each, the transaction of the
    // earliest change not committed at or below scn, the entry's id (an identity of the image) and the image
    // (null when the row did not exist before that change). A reader of that transaction sees the row itself.
    struct Hidden {
        int64_t row;
        int64_t txn;
        uint64_t id;
        std::shared_ptr<const std::string> image;
    };
    std::vector<Hidden> hidden(const std::string& table, int64_t scn) const;
    // Whether a row among these was changed by a transaction other than txn that committed after scn (a
    // SERIALIZABLE transaction's DML on such a row is ORA-08177).
    bool changedAfter(const std::string& table, std::span<const int64_t> rows, int64_t scn, int64_t txn) const;

    ReadGates gates;

private:
    struct Change {
        int64_t txn;
        int64_t seq; // the undo record's number, to tell undone entries
        uint64_t id;
        bool doomed = false;
        std::shared_ptr<const std::string> image; // null: the row did not exist before
    };
    struct Table {
        std::unordered_map<int64_t, std::vector<Change>> rows;
        uint64_t generation = 0;
        int64_t lastCommit = 0;
    };
    struct Transaction {
        int64_t commitScn = 0; // 0 while open
        std::vector<std::string> tables;
        bool doomed = false;
    };

    // The caller holds mutex_. forEachTableOf calls f(name, table, transaction) for each table txn has chains in;
    // false when txn is not registered.
    template <typename F> bool forEachTableOf(int64_t txn, F f);
    void dropEntries(int64_t txn, bool onlyDoomed);
    bool settled(const Change& c, int64_t scn) const;
    int64_t oldestPublished() const;
    void purgeLocked();
    void touch(const std::string& table);

    mutable std::mutex mutex_;
    std::condition_variable unregisteredCommitEnded_;
    std::atomic<int64_t> scn_ { 1 };
    std::atomic<int64_t> transactions_ { 0 };
    std::atomic<int64_t> registered_ { 0 };
    uint64_t nextId_ = 0;
    uint64_t nextGeneration_ = 0;
    int transactionSnapshots_ = 0;
    int unregisteredCommits_ = 0; // running between beginUnregisteredCommit and endUnregisteredCommit
    std::unordered_map<std::string, Table> tables_;
    std::unordered_map<int64_t, Transaction> transactionsById_;
    std::list<Publication> publications_;
};

} // namespace engine::undo
