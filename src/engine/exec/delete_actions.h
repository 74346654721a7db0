// The ON DELETE CASCADE and ON DELETE SET NULL actions of foreign keys as statements of the executor, so the rows
// they remove or change fire their own table's triggers, as Oracle's do. A DELETE whose actions reach no table with
// triggers leaves them to the constraint triggers of SQLite (constraint_triggers.cpp), at no cost per row.
#pragma once

#include "engine/plsql/value.h"

#include <cstdint>

namespace engine {
struct SessionState;
}

namespace engine::exec {

// Whether a DELETE on the table has ON DELETE actions that reach, through cascades, a table with triggers. Read
// again after DDL.
bool deleteActionsFireTriggers(SessionState& s, int64_t tableId);

// Runs the ON DELETE actions of one row of the table about to be deleted (`oldRow`, a field per column in the
// order of Catalog::columns, as RowReader reads it): for each foreign key onto one of its keys with CASCADE, a DELETE of the child rows holding the row's
// key, with SET NULL an UPDATE of their key columns to NULL. Each is a statement of its own as Oracle runs it for
// each parent row: with the child's statement and row triggers, during which the child is mutating too.
void runDeleteActions(SessionState& s, int64_t tableId, const plsql::Val& oldRow);

// Whether the DML statement starting now is one that runDeleteActions runs; the statements it runs in turn are not.
bool takeDeleteAction();

} // namespace engine::exec
