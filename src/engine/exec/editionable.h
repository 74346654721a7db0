// Whether a view, synonym or stored unit is editionable (ALL_OBJECTS.EDITIONABLE): Oracle keeps what CREATE said,
// EDITIONABLE by default, in OBJ$.FLAGS, and CREATE OR REPLACE may not change it (ORA-38824).
#pragma once

#include "engine/catalog/catalog.h"
#include "engine/sql/ast.h"

#include <optional>

namespace engine {
struct SessionState;
}

namespace engine::exec {

// OBJ$.FLAGS bit of an object made NONEDITIONABLE, as Oracle keeps it.
inline constexpr int64_t kFlagNonEditionable = 1048576;

// The object a CREATE of an editionable kind makes, as it stands before the statement.
struct EditionableTarget {
    int64_t ownerId = 0;
    std::string name;
    int type = 0;
    bool existed = false;
    bool nonEditionable = false;
};

// Before the CREATE runs: the object it makes (nothing for other statements), ORA-38824 when OR REPLACE would
// change an existing object's property.
std::optional<EditionableTarget> editionableBefore(SessionState& s, const sql::Statement& stmt);
// After it ran: the property said, else the replaced object's, else (a package or type body) that of its package
// or type.
void editionableAfter(SessionState& s, const sql::Statement& stmt, const EditionableTarget& target);

} // namespace engine::exec
