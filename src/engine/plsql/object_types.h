// Object types of the schema (CREATE TYPE ... AS OBJECT) as PL/SQL sees them: a record of the type's attributes
// that may be atomically NULL, with methods compiled as the members of a package (the type) and its body (the type
// body). The compiler's part is in object_types_compile.cpp, the catalog rows in object_types_store.cpp.
#pragma once

#include "engine/plsql/ast.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
struct SessionState;
}

namespace engine::plsql {

struct ObjectMethodInfo {
    std::string name;
    Subprogram::Method kind = Subprogram::Method::Member;
    bool isFunction = false;
    bool map = false, order = false;
};

struct ObjectTypeInfo {
    int64_t id = 0; // the type's OBJ#, whose compiled form holds the methods
    std::string owner, name;
    bool instantiable = true, finalType = true;
    std::vector<ObjectMethodInfo> methods;

    bool hasMethod(const std::string& n) const
    {
        for (const ObjectMethodInfo& m : methods)
            if (m.name == n)
                return true;
        return false;
    }
    // The MAP or ORDER method, which comparisons call; null when the type has neither.
    const ObjectMethodInfo* comparison() const
    {
        for (const ObjectMethodInfo& m : methods)
            if (m.map || m.order)
                return &m;
        return nullptr;
    }
};

// Whether a CREATE TYPE statement's stored text ("TYPE name ...") defines an object type (AS OBJECT or UNDER).
bool isObjectTypeText(std::string_view stored);

// The ARGUMENT$ rows ALL_TYPES, ALL_TYPE_ATTRS and ALL_TYPE_METHODS read for an object type: a row at POSITION# 0
// for the type (PLS_TYPE 'OBJECT', LENGTH 1 when FINAL, PRECISION# 1 when INSTANTIABLE), one per attribute
// (PLS_TYPE 'ATTRIBUTE', POSITION# its number) and one per method (PLS_TYPE 'METHOD', PROCEDURE$ its name,
// PROCEDURE# its number, TYPE_SUBNAME MAP, ORDER or PUBLIC, LENGTH its parameters with SELF, PRECISION# its
// results). `unit` is null when the text did not parse: the type keeps only its row at POSITION# 0.
void storeObjectTypeRows(SessionState& s, int64_t id, const Unit* unit);

} // namespace engine::plsql
