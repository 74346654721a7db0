// Oracle transactions over short SQLite write transactions: taking the write lock through the database's gate,
// COMMIT, ROLLBACK, savepoints and statement-level rollback, and giving the write lock up before a lock wait.
#pragma once

#include "engine/session/session_state.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace engine {
struct DatabaseState;
}

namespace engine::session {

// SQLite's own mutex of a connection (opened SQLITE_OPEN_FULLMUTEX: every call on it takes it), held for as long as
// this lives: taken before the gate, so that the statements run under the gate only take it again.
class ConnectionHold {
public:
    explicit ConnectionHold(sqlite3* db);
    ~ConnectionHold();
    ConnectionHold(const ConnectionHold&) = delete;
    ConnectionHold& operator=(const ConnectionHold&) = delete;

private:
    sqlite3_mutex* mutex_;
};

// The database's write gate, held with no other session's SQLite transaction left open: that one is committed
// first (commitPendingOf). The engine's lock order puts a session's connection before the gate (docs/engine.md),
// so another session's connection (both its mutexes) is only tried here: while it is in use (a statement of that session runs, and
// may itself need the gate, as an autonomous function in a query does) the gate is given up until that connection
// is free or another session took the gate meanwhile. self: the session taking the gate, whose own open SQLite
// transaction stays open (nullptr commits any). Giving the gate up wakes the writers that wait for it.
class WriteGate {
public:
    WriteGate(DatabaseState& db, SessionState* self);
    ~WriteGate();
    WriteGate(const WriteGate&) = delete;
    WriteGate& operator=(const WriteGate&) = delete;

private:
    DatabaseState& db_;
    std::unique_lock<std::mutex> gate_;
};

// Holds the database's write gate and the session's SQLite write transaction for as long as it lives. Commits the
// SQLite transaction another session left open first. The transaction stays open afterwards (the session becomes
// the pending writer) until commit, rollback, or another session's WriteScope.
class WriteScope {
public:
    explicit WriteScope(SessionState& s);
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    // Ends the SQLite transaction now, keeping the Oracle transaction's undo in UNDO$; `then` runs once it is in
    // the file, while readers of the tables of registered transactions still wait (read consistency).
    void commitSqlite(const std::function<void()>& then = {});
    // Discards the SQLite transaction (DDL that failed: nothing of it stays).
    void rollbackSqlite();

private:
    SessionState& s_;
    // In the engine's lock order: the session's connection (the engine's mutex, then SQLite's own, which every
    // statement on the connection takes again), then the gate.
    std::unique_lock<std::recursive_mutex> conn_;
    std::optional<ConnectionHold> sqliteMutex_;
    std::optional<WriteGate> gate_;
};

// Commits the session's open SQLite transaction (its undo kept in UNDO$) so that it holds no SQLite lock while
// it waits for an engine lock. Inside a statement of the session (writeScopeDepth), which holds the gate, a wait
// could never end: whoever holds what it waits for needs the gate to end its transaction, and an autonomous
// routine's caller (the statement) waits for the routine. It fails at once with ORA-00060.
void releaseWriteLock(SessionState& s);

// Commits the SQLite transaction a session left open (its undo kept in UNDO$). The caller holds the database's
// gate and the other session's connection (WriteGate tries it), and clears pendingWriter. When that fails (a full
// disk), the other session's SQLite transaction is rolled back and its undo marked lost with the failure: its own
// next call or COMMIT ends its transaction with ORA-02091 (endLostTransaction). Never throws.
void commitPendingOf(SessionState& other);

// When SQLite took back a SQLite transaction of the session (see UndoLog::lost), rolls back the rest of its
// Oracle transaction and releases its locks, then throws ORA-02091 (with cause as a second line) if the
// transaction had done anything. Does nothing otherwise. When the rest cannot be rolled back either, throws that
// failure and stays lost: the work stays undoable, by a later call or at the next open.
void endLostTransaction(SessionState& s, const std::string& cause = {});

// COMMIT. A commit that fails leaves the transaction open, or, when SQLite rolled its work back, ends it with
// ORA-02091 as Oracle ends a transaction whose commit failed.
void commit(SessionState& s);
void rollback(SessionState& s);
void savepoint(SessionState& s, const std::string& name);
// ORA-01086 when the savepoint is unknown.
void rollbackToSavepoint(SessionState& s, const std::string& name);

// A statement failed after changing rows: undo its own changes and release the locks it took.
void undoStatement(SessionState& s, int64_t undoMark, int64_t lockMark);

} // namespace engine::session
