// Oracle transactions on the session's connection.
#include "engine/session/transaction.h"

#include "engine/exec/cursor.h"
#include "engine/exec/deferred_constraints.h"
#include "engine/jobs/coordinator.h"
#include "engine/link/links.h"
#include "engine/session/read_consistency.h"
#include "engine/session/temporary_tables.h"
#include "engine/storage/database_state.h"
#include "engine/storage/sqlite.h"

#include <chrono>

namespace engine::session {

namespace {

// After a failed SQLite call: when SQLite has ended the transaction itself, the session's changes in it are gone
// with their undo records.
void noteEndedBySqlite(SessionState& s)
{
    if (s.sqliteTxnOpen && sqlite3_get_autocommit(s.conn)) {
        s.sqliteTxnOpen = false;
        s.undo->markLost();
    }
}

// The registered transactions whose changes the session's SQLite transaction holds: its own and those of the
// callers of its autonomous transaction.
std::vector<int64_t> registeredTransactions(SessionState& s)
{
    std::vector<int64_t> r;
    undo::VersionStore& vs = s.db->versions;
    if (!vs.anyRegistered())
        return r;
    for (int64_t t : s.suspendedTransactions)
        if (vs.registered(t))
            r.push_back(t);
    if (const int64_t t = s.undo->txn(); vs.registered(t))
        r.push_back(t);
    return r;
}

// Commits the session's SQLite transaction to the file, its undo records still in memory written to UNDO$ first
// (and so registered: its Oracle transaction may stay open). When registered transactions' changes reach the file
// with it, the read gates of their tables are held meanwhile, so that no reader computes what it hides before this
// COMMIT and reads the file after it; `then` runs under them, after the COMMIT. Throws Error.
void commitToFile(SessionState& s, const std::function<void()>& then = {})
{
    s.undo->persistPending();
    undo::VersionStore& vs = s.db->versions;
    const std::vector<int64_t> registered = registeredTransactions(s);
    std::vector<std::string> tables;
    for (int64_t t : registered)
        for (std::string& name : vs.tablesOf(t))
            tables.push_back(std::move(name));
    const std::vector<size_t> gates = undo::ReadGates::stripesOf(tables);
    vs.gates.lock(gates);
    struct Unlock {
        undo::VersionStore& vs;
        const std::vector<size_t>& gates;
        ~Unlock() { vs.gates.unlock(gates); }
    } unlock { vs, gates };
    storage::exec(s.conn, "COMMIT");
    for (int64_t t : registered)
        vs.reachedFile(t);
    if (then)
        then();
}

// The session's open cursors read the rest of their rows into memory and end their reads of the file.
void readCursorsAhead(SessionState& s)
{
    for (auto& w : s.openCursors)
        if (auto core = w.lock())
            core->buffer();
}

} // namespace

void commitPendingOf(SessionState& other)
{
    std::lock_guard conn(other.connMutex);
    if (!other.sqliteTxnOpen)
        return;
    try {
        commitToFile(other);
    } catch (const Error& e) {
        // Its transaction must not stay half in the file, nor keep SQLite's write lock from the caller.
        if (!sqlite3_get_autocommit(other.conn))
            sqlite3_exec(other.conn, "ROLLBACK", nullptr, nullptr, nullptr);
        other.undo->markLost(e.message());
    }
    other.sqliteTxnOpen = false;
}

ConnectionHold::ConnectionHold(sqlite3* db)
    : mutex_(sqlite3_db_mutex(db))
{
    sqlite3_mutex_enter(mutex_);
}

ConnectionHold::~ConnectionHold()
{
    sqlite3_mutex_leave(mutex_);
}

WriteGate::WriteGate(DatabaseState& db, SessionState* self)
    : db_(db)
    , gate_(db.gate)
{
    for (;;) {
        SessionState* pending = db.pendingWriter;
        if (!pending || pending == self)
            return;
        std::unique_lock other(pending->connMutex, std::try_to_lock);
        sqlite3_mutex* otherSqlite = sqlite3_db_mutex(pending->conn);
        if (other.owns_lock() && sqlite3_mutex_try(otherSqlite) == SQLITE_OK) {
            commitPendingOf(*pending);
            sqlite3_mutex_leave(otherSqlite);
            db.pendingWriter = nullptr;
            return;
        }
        // The pending writer's statement runs: the gate waits for it, given up meanwhile. Its statement may end
        // without ever giving the gate up, so the wait is short and the connection tried again.
        db.gateFreed.wait_for(gate_, std::chrono::milliseconds(2));
    }
}

WriteGate::~WriteGate()
{
    gate_.unlock();
    db_.gateFreed.notify_all();
}

WriteScope::WriteScope(SessionState& s)
    : s_(s)
    , conn_(s.connMutex)
{
    if (s.writeScopeDepth > 0) {
        ++s.writeScopeDepth;
        return;
    }
    sqliteMutex_.emplace(s.conn);
    gate_.emplace(*s.db, &s);
    noteEndedBySqlite(s);
    if (!s.sqliteTxnOpen) {
        int rc = sqlite3_exec(s.conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_BUSY_SNAPSHOT) {
            // A cursor of the session still reads the file as it was before another session committed.
            readCursorsAhead(s);
            rc = sqlite3_exec(s.conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK)
            throw storage::sqliteError(s.conn, rc);
        s.sqliteTxnOpen = true;
    }
    s.db->pendingWriter = &s;
    // Counted only once the scope holds: a constructor that throws runs no destructor.
    ++s.writeScopeDepth;
}

WriteScope::~WriteScope()
{
    if (--s_.writeScopeDepth > 0)
        return;
    // SQLite may have ended the transaction itself (an I/O error or a full disk rolls it back).
    noteEndedBySqlite(s_);
    if (!s_.sqliteTxnOpen && s_.db->pendingWriter == &s_)
        s_.db->pendingWriter = nullptr;
    gate_.reset();
    sqliteMutex_.reset();
}

void WriteScope::commitSqlite(const std::function<void()>& then)
{
    if (!s_.sqliteTxnOpen) {
        if (then)
            then();
        return;
    }
    try {
        commitToFile(s_, then);
    } catch (const Error&) {
        noteEndedBySqlite(s_);
        throw;
    }
    s_.sqliteTxnOpen = false;
}

void WriteScope::rollbackSqlite()
{
    if (!s_.sqliteTxnOpen)
        return;
    sqlite3_exec(s_.conn, "ROLLBACK", nullptr, nullptr, nullptr);
    s_.sqliteTxnOpen = false;
}

void releaseWriteLock(SessionState& s)
{
    // Inside a statement (a trigger's, or a function's it calls) the statement holds the gate on this thread: the
    // wait could never end (transaction.h).
    if (s.writeScopeDepth > 0)
        throw oraError(60, "deadlock detected while waiting for resource");
    std::lock_guard conn(s.connMutex);
    ConnectionHold sqliteMutex(s.conn);
    std::lock_guard gate(s.db->gate);
    if (s.db->pendingWriter == &s) {
        commitPendingOf(s);
        s.db->pendingWriter = nullptr;
    }
}

namespace {

void endTransaction(SessionState& s)
{
    // An autonomous transaction holds only the locks it took; its caller's stay.
    s.db->locks.releaseAll(s.lockHolder);
    s.savepoints.clear();
    s.constraintModes.clear();
    s.inTransaction = false;
    ++s.transactionEnds;
    s.undo->endTransaction();
    endTransactionSnapshot(s);
    jobs::transactionEnded(s);
    endTemporaryTransaction(s);
}

// Applies the whole undo of the transaction and commits that.
void undoAll(SessionState& s)
{
    // An autonomous transaction inside a statement (a function it calls, a trigger) ends inside the statement's
    // SQLite transaction, which reaches the file when the statement's transaction does.
    const bool insideStatement = s.writeScopeDepth > 0;
    WriteScope w(s);
    const int64_t txn = s.undo->txn();
    s.undo->undoTo(0);
    s.undo->discardAll();
    // Its version chains go once the undo is in the file; inside a statement nothing of it ever reached the file.
    undo::VersionStore& vs = s.db->versions;
    if (!insideStatement)
        w.commitSqlite([&] { vs.rolledBack(txn); });
    else
        vs.rolledBack(txn);
}

// The commit of the transaction's changes, which the caller has made part of the SQLite transaction w holds.
void commitChanges(SessionState& s, WriteScope& w, bool insideStatement)
{
    undo::VersionStore& vs = s.db->versions;
    const int64_t txn = s.undo->txn();
    bool registered = vs.registered(txn);
    // A commit that registers nothing keeps transaction-long snapshots from beginning until its COMMIT is done;
    // when one is open already, it registers its changes instead.
    const bool unregistered = !registered && !insideStatement && vs.beginUnregisteredCommit();
    struct End {
        undo::VersionStore& vs;
        bool active;
        ~End()
        {
            if (active)
                vs.endUnregisteredCommit();
        }
    } end { vs, unregistered };
    if (registered || (txn != 0 && !unregistered && (!insideStatement || vs.commitsRegister()))) {
        // The changes still in memory join those other connections met: a reader whose snapshot is older than this
        // commit hides all of them or none. A transaction-long snapshot also needs them of every commit.
        s.undo->registerPending();
        registered = vs.registered(txn);
    }
    s.undo->discardAll();
    if (insideStatement) {
        // The statement's SQLite transaction carries the work to the file when it commits.
        if (registered)
            vs.committed(txn);
        return;
    }
    // A commit with nothing registered still moves the SCN (committed() does for a transaction it does not know).
    if (!unregistered) {
        w.commitSqlite([&] { vs.committed(txn); });
        return;
    }
    w.commitSqlite();
}

} // namespace

void endLostTransaction(SessionState& s, const std::string& cause)
{
    if (!s.undo->lost())
        return;
    bool hadWork = s.inTransaction;
    std::string why = cause;
    if (why.empty()) {
        std::lock_guard conn(s.connMutex);
        why = s.undo->lostCause();
    }
    undoAll(s);
    {
        std::lock_guard conn(s.connMutex);
        s.undo->clearLost();
    }
    endTransaction(s);
    link::rollbackRemote(s);
    s.readOnlyTransaction = false;
    if (hadWork)
        throw oraError(2091, "transaction rolled back" + (why.empty() ? std::string() : "\n" + why));
}

void commit(SessionState& s)
{
    endLostTransaction(s);
    // What the transaction owes its deferred constraints: a violation ends it, as Oracle's COMMIT does.
    try {
        exec::checkDeferredConstraints(s);
    } catch (const Error& e) {
        rollback(s);
        s.readOnlyTransaction = false;
        throw oraError(2091, "transaction rolled back\n" + e.message());
    }
    link::commitRemote(s);
    bool write = false;
    {
        std::lock_guard conn(s.connMutex);
        write = s.sqliteTxnOpen || s.undo->hasPersisted();
        if (!write) {
            s.undo->discardAll();
            if (s.db->versions.registered(s.undo->txn()))
                s.db->versions.committed(s.undo->txn());
        }
    }
    if (write) {
        const bool insideStatement = s.writeScopeDepth > 0;
        bool lostMeanwhile = false;
        try {
            WriteScope w(s);
            // While this commit waited for the gate, another session may have committed this one's SQLite
            // transaction and failed: that work is gone, and what is left must not commit as the whole.
            lostMeanwhile = s.undo->lost();
            if (!lostMeanwhile)
                commitChanges(s, w, insideStatement);
        } catch (const Error& e) {
            // Committed nothing. When SQLite took the work back, the transaction ends as a whole, as Oracle ends a
            // transaction whose commit failed; else it is still open and may be committed again or rolled back.
            endLostTransaction(s, e.message());
            throw;
        }
        if (lostMeanwhile) {
            endLostTransaction(s);
            throw oraError(2091, "transaction rolled back");
        }
    }
    endTransaction(s);
}

void rollback(SessionState& s)
{
    bool write = false;
    {
        std::lock_guard conn(s.connMutex);
        write = s.undo->mark() > 0 || s.undo->hasPersisted() || s.sqliteTxnOpen || s.undo->lost();
    }
    if (write) {
        undoAll(s);
        s.undo->clearLost();
    } else if (s.db->versions.registered(s.undo->txn())) {
        s.db->versions.rolledBack(s.undo->txn());
    }
    endTransaction(s);
    link::rollbackRemote(s);
}

void savepoint(SessionState& s, const std::string& name)
{
    for (auto it = s.savepoints.begin(); it != s.savepoints.end(); ++it)
        if (it->name == name) {
            s.savepoints.erase(it);
            break;
        }
    s.savepoints.push_back({ name, s.undo->mark(), s.db->locks.mark(s.lockHolder) });
    link::savepointRemote(s, name);
    s.inTransaction = true;
}

void rollbackToSavepoint(SessionState& s, const std::string& name)
{
    auto it = s.savepoints.end();
    for (auto i = s.savepoints.begin(); i != s.savepoints.end(); ++i)
        if (i->name == name)
            it = i;
    if (it == s.savepoints.end())
        throw oraError(1086, "savepoint '" + name + "' never established in this session or is invalid");
    // Work after the savepoint that SQLite took back cannot be told from work before it.
    endLostTransaction(s);
    Savepoint sp = *it;
    link::rollbackRemoteToSavepoint(s, name);
    if (s.undo->changedSince(sp.undoMark)) {
        WriteScope w(s);
        s.undo->undoTo(sp.undoMark);
    }
    s.db->locks.releaseAfter(s.lockHolder, sp.lockMark);
    s.savepoints.erase(it + 1, s.savepoints.end());
}

void undoStatement(SessionState& s, int64_t undoMark, int64_t lockMark)
{
    if (s.undo->changedSince(undoMark)) {
        WriteScope w(s);
        s.undo->undoTo(undoMark);
    }
    s.db->locks.releaseAfter(s.lockHolder, lockMark);
}

} // namespace engine::session
