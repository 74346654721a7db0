// Database triggers fired by INSERT, UPDATE and DELETE: statement triggers around the statement, row triggers per
// row with :NEW and :OLD, and the mutating-table rule for what row triggers may read.
#pragma once

#include "engine/bind/bound.h"
#include "engine/engine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
struct SessionState;
}

namespace engine::plsql {
struct TriggerUnit;
struct Val;
}

namespace engine::exec {

// Whether DML on the table may fire triggers. Cheap: a per-database set of the tables that have any, read again
// after DDL, so a table without triggers pays one lookup.
bool mayFireTriggers(SessionState& s, int64_t tableId);

// Runs a DML statement on a table with triggers; `run` runs the statement itself (with its own locking, retries
// and undo on failure). A trigger's error fails the statement and undoes its work, the triggers' included.
// `laterBulk`: the statement is one of FORALL's executions after its first (takeLaterBulkExecution).
// `deleteAction`: the statement is an ON DELETE action of a parent row (delete_actions.h), whose statement
// triggers, too, find its table mutating. A DELETE whose ON DELETE actions reach triggers runs here a row at a time,
// each row's actions run before it goes, also when its own table has no triggers.
ExecResult runWithTriggers(SessionState& s, const bind::BoundStatement& b, std::vector<Bind>& binds,
    const std::function<ExecResult()>& run, bool laterBulk = false, bool deleteAction = false);

// The enabled triggers of a table or view for an event, compiled, in their firing order (ORA-04098 for one that
// does not compile).
std::vector<std::shared_ptr<plsql::TriggerUnit>> enabledTriggersFor(
    SessionState& s, int64_t objectId, StatementKind kind);

// The state of the compound triggers one statement fires (their declarations), from its first timing point to
// its end.
struct CompoundFrames;
std::shared_ptr<CompoundFrames> compoundFramesOfStatement();

// Runs one trigger: for a row (newRow, oldRow) or for the statement (both null). `columnList` is an UPDATE's SET
// list as ",COL1,COL2,". A compound trigger runs its section of `timing` with its state in `compound`. A failure is
// Error with the trigger's ORA-06512 and ORA-04088 lines.
void fireTrigger(SessionState& s, const plsql::TriggerUnit& t, StatementKind kind, const std::string& columnList,
    plsql::Val* newRow, plsql::Val* oldRow, CompoundFrames* compound = nullptr, int timing = -1);

// Undoes a statement whose trigger failed: its work, the triggers' included, here and through database links (to
// the savepoint `remoteMark`); the session stays in a transaction only if it was or has work left.
void undoTriggeredStatement(
    SessionState& s, int64_t undoMark, int64_t lockMark, const std::string& remoteMark, bool wasInTransaction);

// Counts a statement whose triggers run, for Oracle's limit of nested SQL (ORA-00036).
class TriggerNesting {
public:
    TriggerNesting();
    ~TriggerNesting();
    TriggerNesting(const TriggerNesting&) = delete;
    TriggerNesting& operator=(const TriggerNesting&) = delete;
};

// Drops the session's compiled triggers (their statements belong to its connection); the session is ending.
void forgetCompiledTriggers(SessionState& s);

// ORA-04092 when a trigger of the session is running: it may not end or mark the transaction (COMMIT, ROLLBACK,
// SAVEPOINT, the implicit COMMIT of DDL). `what` is Oracle's word for it ("COMMIT").
void checkNotInTrigger(const SessionState& s, const char* what);

// An autonomous transaction started inside a trigger may end itself: the session's running triggers stop counting
// for checkNotInTrigger until restoreFiringTriggers gives back the count this returned.
int hideFiringTriggers(const SessionState& s);
void restoreFiringTriggers(const SessionState& s, int count);

// ORA-04091 when a statement that a row trigger runs reads or changes the table the trigger fired on.
void checkMutating(const SessionState& s, const bind::BoundStatement& b);

// While it lives, the DML statement run next on this thread is an execution of FORALL after its first: to Oracle a
// row of one statement of several rows, so a single-row INSERT ... VALUES makes its table mutating for its row
// triggers.
class LaterBulkExecution {
public:
    explicit LaterBulkExecution(bool on);
    ~LaterBulkExecution();
    LaterBulkExecution(const LaterBulkExecution&) = delete;
    LaterBulkExecution& operator=(const LaterBulkExecution&) = delete;

private:
    bool was_;
};

// Whether the DML statement starting now is such an execution; the statements it runs in turn are not.
bool takeLaterBulkExecution();

} // namespace engine::exec
