// CREATE [OR REPLACE] TYPE ... AS OBJECT, CREATE TYPE BODY and DROP TYPE of an object type: the checks Oracle makes
// before the type is stored; the type is then stored and compiled as a stored unit (plsql/stored_units.cpp).
#pragma once

#include "engine/sql/ast.h"

#include <string>

namespace engine {
struct SessionState;
}

namespace engine::exec {

// Whether CREATE TYPE defines an object type (else a collection type, ddl_types.h).
bool isObjectTypeStatement(const sql::PlSqlStmt& stmt);
// Refuses what the engine does not build (UNDER, OID) with ORA-03001, and OR REPLACE of a type that other types or
// tables use with ORA-02303 unless FORCE is given; then stores the type, INVALID with its errors when it does not
// compile (`warning` receives ORA-24344 then).
void createObjectType(SessionState& s, const sql::PlSqlStmt& stmt, std::string_view text, std::string& warning);
// Where SQL's parser found no data type at `offset` (ORA-00902): a name of an object type there (a column of a
// table, CAST) is refused with ORA-03001 naming it, as the engine has no object values in SQL. Returns otherwise.
void refuseObjectTypeName(SessionState& s, std::string_view sql, int offset);
// DROP TYPE [FORCE] of any type: its body goes with it.
void dropType(SessionState& s, const sql::DropObjectStmt& stmt);

} // namespace engine::exec
