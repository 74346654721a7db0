// DDL of global temporary tables: marking a new table temporary, and what DDL of an existing one may do while
// sessions hold rows of it.
#pragma once

#include "engine/exec/ddl.h"

#include <cstdint>

namespace engine::exec {

// What Oracle does not take in a temporary table's definition: declared virtual columns (ORA-54010). INDEX
// organization is refused by the parser for every table.
void checkTemporaryDefinition(const sql::CreateTableStmt& st);

// Marks a table just created as a global temporary table (OBJ$.FLAGS, TAB$.PROPERTY) and guards its shared
// table against rows. The session makes no table of its own of it until the DDL ends (or fillTemporary).
void makeTemporary(DdlContext& ctx, int64_t table, bool sessionDuration);

// An index of a temporary table is a temporary object too (ALL_OBJECTS.TEMPORARY).
void markIndexTemporary(DdlContext& ctx, int64_t index, int64_t table);

// Before DDL of a table: false for a permanent one. For a temporary one, refuses a change of its definition while
// any session (this one included) holds rows of it, and drops this session's own (empty) table of it so the DDL
// reaches the shared definition; TRUNCATE empties the session's rows.
bool prepareTemporaryDdl(DdlContext& ctx, int64_t table, TemporaryDdl use);

// CREATE GLOBAL TEMPORARY TABLE ... AS SELECT: the query's rows go to the session's own table, made once the
// definition is complete; ON COMMIT DELETE ROWS keeps none, as the DDL's commit ends them.
void fillTemporary(DdlContext& ctx, int64_t table, bool sessionDuration, const std::string& insertSql);

} // namespace engine::exec
