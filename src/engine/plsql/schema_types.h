// Collection types of the schema (CREATE TYPE ... AS TABLE OF | VARRAY) and SYS's ODCI list types as PL/SQL and
// SQL use them: the PL/SQL type a name stands for, read from the type's ARGUMENT$ row, and their constructors in SQL.
#pragma once

#include "engine/bind/bound.h"
#include "engine/plsql/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct SessionState;
}

namespace engine::plsql {

struct SchemaCollectionType {
    PlType type;
    int64_t objectId = 0; // 0 for SYS's built-in ODCI types
    std::vector<int64_t> synonyms; // the synonyms the name went through
    bool valid = true; // an INVALID type is PLS-00905 in PL/SQL, ORA-04063 in SQL
    std::string qualifiedName; // OWNER.NAME, for messages
};

// The collection type `owner.name` names (owner empty: the current schema, then public synonyms), when the session
// may use it; nothing when the name is no collection type.
std::optional<SchemaCollectionType> schemaCollectionType(
    SessionState& s, const std::string& owner, const std::string& name);

// Whether `t` is a collection type of the schema, which SQL knows outside PL/SQL too.
bool isSchemaType(const PlType& t);

// TABLE(type(e1, e2, ...)) in SQL: `parts` naming a collection type of the schema (or SYS.ODCI...LIST) becomes a call
// of the SQLite function that makes the collection's rows from the arguments.
std::optional<bind::SessionContext::StoredCollectionFunction> sqlTypeConstructor(
    SessionState& s, const std::vector<std::string>& parts);

} // namespace engine::plsql
