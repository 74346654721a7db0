// Deferrable constraints checked when their statement ends or, while deferred, when the transaction commits:
// INITIALLY DEFERRED, SET CONSTRAINTS, ALTER SESSION SET CONSTRAINTS and ALTER TABLE ... MODIFY CONSTRAINT.
#pragma once

#include "engine/catalog/catalog.h"
#include "engine/engine.h"
#include "engine/exec/ddl.h"
#include "engine/sql/ast.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
struct SessionState;
}

namespace engine::exec {

// ORA_CON_IMMEDIATE(con#, initiallyDeferred, parentSide): 1 while the constraint is checked row by row; 0 while it
// is deferred, which notes it as owed at COMMIT. The constraint triggers of deferrable constraints ask it last.
inline constexpr const char* kConstraintImmediateFunction = "ORA_CON_IMMEDIATE";
void registerDeferredConstraintFunctions(SessionState& s);

// Whether a constraint is deferred now in the session's transaction (never for a NOT DEFERRABLE one).
bool constraintDeferred(const SessionState& s, int64_t id, bool deferrable, bool initiallyDeferred);
inline bool constraintDeferred(const SessionState& s, const catalog::ConstraintRow& c)
{
    return constraintDeferred(s, c.id, c.deferrable, c.initiallyDeferred);
}

// " AND ORA_CON_IMMEDIATE(...)" for a deferrable constraint's trigger check, "" for another.
std::string immediateCondition(const catalog::ConstraintRow& c, bool parentSide = false);

// Notes a deferred constraint the transaction may have broken.
void notePending(SessionState& s, int64_t id, bool parentSide);

// SET CONSTRAINT[S]: ORA-02448 for an unknown name, ORA-02447 to defer one that is not deferrable; setting
// constraints IMMEDIATE checks what the transaction owes them first and fails with their error, modes unchanged.
ExecResult setConstraints(SessionState& s, const sql::SetConstraintsStmt& st);
// ALTER SESSION SET CONSTRAINTS = IMMEDIATE | DEFERRED | DEFAULT.
void setSessionConstraints(SessionState& s, const std::string& value, int offset);

// ALTER TABLE ... MODIFY CONSTRAINT name INITIALLY DEFERRED | IMMEDIATE (ORA-02447 for a NOT DEFERRABLE one).
void modifyConstraintState(DdlContext& ctx, const catalog::ConstraintRow& c, const sql::Constraint& state, int offset);

// Whether the table has deferrable keys, which a statement's end checks over the rows it changed.
bool hasDeferrableKeys(SessionState& s, int64_t tableId);
// The check of those keys after a statement changed the rows: ORA-00001 for an immediate one, noted as owed for a
// deferred one.
void checkDeferrableKeys(SessionState& s, int64_t tableId, const std::vector<int64_t>& rows);

// The COMMIT's check of what the transaction owes its deferred constraints: throws the first one's error.
void checkDeferredConstraints(SessionState& s);

} // namespace engine::exec
