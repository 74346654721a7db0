// An autonomous transaction on the caller's session: its own undo journal (a session number of its own in UNDO$),
// savepoints and locks, the caller's kept aside until it ends.
#include "engine/plsql/autonomous.h"

#include "engine/exec/dml_triggers.h"
#include "engine/plsql/sql_functions.h"
#include "engine/plsql/values.h"
#include "engine/session/read_consistency.h"
#include "engine/session/transaction.h"
#include "engine/storage/database_state.h"
#include "engine/undo/undo_log.h"

#include <mutex>

namespace engine::plsql {

namespace {

// Autonomous transactions open on this thread, one inside another: each journal's number in UNDO$.
thread_local int nesting = 0;

} // namespace

AutonomousTransaction::AutonomousTransaction(SessionState& s)
    : s_(s)
{
    // The caller's journal still in memory goes to UNDO$ first: the autonomous COMMIT commits the SQLite transaction
    // both share, and the undo of the caller's changes must reach the file with them. Inside a running write
    // statement (a function its SET, WHERE or VALUES calls) the autonomous COMMIT leaves that transaction open for
    // the statement, whose journal stays in memory. A statement whose row trigger begins one here finds its own
    // records in UNDO$ afterwards (UndoLog::recordsSince).
    // Another session may commit this one's open transaction meanwhile (under the connection's mutex, which it
    // holds for that): the flag is read under the same mutex.
    bool txnOpen = false;
    {
        std::lock_guard conn(s.connMutex);
        txnOpen = s.sqliteTxnOpen;
    }
    if (txnOpen && s.writeScopeDepth == 0) {
        session::WriteScope w(s);
        s.undo->persistPending();
    }
    std::lock_guard conn(s.connMutex);
    ++nesting;
    // The caller's changes are on the connection the autonomous transaction reads: registered, they are hidden
    // from it as any other open transaction's (read consistency).
    s.undo->registerPending();
    s.suspendedTransactions.push_back(s.undo->txn());
    callerUndo_ = std::move(s.undo);
    s.undo = std::make_unique<undo::UndoLog>(s.conn, -(s.sid * 1000 + nesting), &s.db->undoSeq, &s.db->versions);
    s.undo->setCapturing(callerUndo_->capturing());
    callerSavepoints_ = std::move(s.savepoints);
    s.savepoints.clear();
    callerConstraintModes_ = std::move(s.constraintModes);
    s.constraintModes.clear();
    callerInTransaction_ = s.inTransaction;
    s.inTransaction = false;
    callerTransactionEnds_ = s.transactionEnds;
    callerReadOnly_ = s.readOnlyTransaction;
    s.readOnlyTransaction = false;
    // Its locks are its own: a row its caller holds makes it wait, and since the caller waits for it to return,
    // that is a deadlock.
    callerLockHolder_ = s.lockHolder;
    s.lockHolder = autonomousLockHolder(s.sid, nesting);
    s.db->locks.suspend(callerLockHolder_, s.lockHolder);
    callerSnapshot_ = session::suspendTransactionSnapshot(s);
    callerSqlFunctionDepth_ = beginAutonomousSqlLevel();
    hiddenTriggers_ = exec::hideFiringTriggers(s);
}

AutonomousTransaction::~AutonomousTransaction()
{
    try {
        if (pending())
            rollbackOwn();
    } catch (...) {
        // The error that ends the block is the one its caller sees.
    }
    exec::restoreFiringTriggers(s_, hiddenTriggers_);
    endAutonomousSqlLevel(callerSqlFunctionDepth_);
    std::lock_guard conn(s_.connMutex);
    s_.undo = std::move(callerUndo_);
    s_.undo->attach();
    s_.savepoints = std::move(callerSavepoints_);
    s_.constraintModes = std::move(callerConstraintModes_);
    s_.inTransaction = callerInTransaction_;
    s_.transactionEnds = callerTransactionEnds_;
    s_.readOnlyTransaction = callerReadOnly_;
    s_.db->locks.releaseAll(s_.lockHolder);
    s_.db->locks.resume(callerLockHolder_);
    s_.lockHolder = callerLockHolder_;
    s_.suspendedTransactions.pop_back();
    session::resumeTransactionSnapshot(s_, callerSnapshot_);
    --nesting;
}

bool AutonomousTransaction::pending() const
{
    return s_.inTransaction || s_.undo->mark() > 0 || s_.undo->hasPersisted() || s_.db->locks.holdsAny(s_.lockHolder);
}

void AutonomousTransaction::rollbackOwn()
{
    if (s_.undo->mark() > 0 || s_.undo->hasPersisted()) {
        session::WriteScope w(s_);
        s_.undo->undoTo(0);
        s_.undo->discardAll();
    }
    s_.db->locks.releaseAll(s_.lockHolder);
    s_.savepoints.clear();
    s_.constraintModes.clear();
    s_.inTransaction = false;
}

void AutonomousTransaction::finish()
{
    if (!pending())
        return;
    rollbackOwn();
    throw plError(6519, "active autonomous transaction detected and rolled back");
}

} // namespace engine::plsql
