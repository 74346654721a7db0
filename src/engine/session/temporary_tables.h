// Global temporary tables: the definition is a shared table T<obj#> of the database file that never holds rows;
// each session keeps its rows in a table of the same name in its connection's temp schema, which SQLite's name
// resolution finds first, so every statement the engine emits reaches the session's own rows. Those tables are made
// when a statement over the table is first bound in the session, and go with the connection.
#pragma once

#include "engine/session/session_state.h"

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::session {

// Empty for a table that is no temporary table; else whether its rows last for the session (ON COMMIT PRESERVE
// ROWS) rather than for the transaction.
std::optional<bool> temporaryDuration(sqlite3* db, int64_t table);

// Makes the session's table of a temporary table, or makes it again when the definition changed since (DDL runs
// only while no session holds rows, so the table it replaces is empty). Called whenever a statement is bound over
// the table.
void ensureTemporaryShadow(SessionState& s, int64_t table);

// Whether the table is a temporary one this session has bound statements over: its rows are the session's own, so
// they take no row locks (another session's rows of the same numbers are other rows).
inline bool sessionOwnsRows(const SessionState& s, int64_t table)
{
    return !s.temporaryShadows.empty() && s.temporaryShadows.count(table) > 0;
}

// Drops the session's table of it: DDL of the definition is about to run, and its names must reach the shared one.
void dropTemporaryShadow(SessionState& s, int64_t table);

// A statement wrote rows of the table: the session is bound to it (storage/temporary_use.h).
void noteTemporaryRows(SessionState& s, int64_t table);

// Inside an autonomous transaction: a statement over a transaction-duration table whose rows the caller holds is
// ORA-14450, as Oracle keeps the two transactions' rows apart.
void checkAutonomousAccess(SessionState& s, const std::vector<int64_t>& objects);

// The transaction ended: the rows of tables ON COMMIT DELETE ROWS go, and with them the session's bindings.
void endTemporaryTransaction(SessionState& s);

// TRUNCATE: the session's rows go, and so does its binding.
void truncateTemporary(SessionState& s, int64_t table);

// The trigger that keeps rows out of the shared table: a statement prepared while the session's table was missing
// would otherwise write rows every session sees. Its name starts with kTemporaryGuardPrefix.
std::string temporaryGuardSql(int64_t table);
inline constexpr const char* kTemporaryGuardPrefix = "ORA$GTT_";

// The schema ("temp" or "main") that holds the physical table the session's statements reach by its bare name.
const char* schemaOfPhysical(SessionState& s, const std::string& physicalTable);
// A CREATE INDEX read from sqlite_master, made to create the index in the given schema.
std::string indexSqlIn(const std::string& createIndexSql, const char* schema);

} // namespace engine::session
