// One INSERT, UPDATE or DELETE run as a SQLite statement under the session's locks (executor.cpp), the way every
// DML statement runs and the way a statement run a row at a time (row_writes.h) writes each of its rows.
#pragma once

#include "engine/bind/bound.h"
#include "engine/engine.h"
#include "engine/exec/statement_cache.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {
struct SessionState;
}

namespace engine::exec {

// A row of a statement run a row at a time, which holds the table's lock. Oracle checks a statement's foreign keys
// and deferrable keys, and lets an UPDATE's keys pass through duplicates, as of the whole statement's end: the row
// leaves those to it.
struct RowWriteChecks {
    bool foreignKeysOwed = false; // out: the statement's end must check its foreign keys
    bool keyClashAllowed = false; // in: a row whose new key another row still holds is given back, not refused
    bool keyClash = false; // out: this one was (its write undone), for the statement's end to write
};

// Takes the statement's locks, runs it (waiting for other sessions and running again as it must), checks what its
// end checks, and undoes itself when it fails. `rowChecks`: one row of a statement run a row at a time (the
// statement's undo stays in memory until that statement ends). `bindSets`, when not empty, run the statement once
// for each set, as one statement.
ExecResult runDmlStatement(SessionState& s, CachedStatement& entry, std::vector<Bind>& binds,
    RowWriteChecks* rowChecks = nullptr, std::vector<std::vector<Bind>>* bindSets = nullptr);

// Locks the table of a DML statement for it (ROW EXCLUSIVE) and the rows it would change, waiting as the statement
// would; the numbers of those rows (none for an INSERT).
std::vector<int64_t> lockTargetRows(SessionState& s, const bind::BoundStatement& b, const std::vector<Bind>& binds);

// The foreign keys of and onto the tables whose rows `changed` lists, checked over the whole tables as at the end
// of a statement of `kind`: ORA-02291 or ORA-02292, or noted as owed for a deferred constraint.
void checkDeferredForeignKeys(
    SessionState& s, const std::map<int64_t, std::vector<int64_t>>& changed, StatementKind kind);

} // namespace engine::exec
