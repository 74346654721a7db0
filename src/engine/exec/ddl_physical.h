// Physical attributes that change no result but are kept for the dictionary (SEGATTR$), the tablespaces they
// name, LOB storage (LOB$) and index-organized tables.
#pragma once

#include "engine/catalog/catalog.h"
#include "engine/exec/ddl.h"
#include "engine/sql/ast.h"

namespace engine::exec {

// SEGATTR$.FLAGS bits.
inline constexpr int64_t kSegRowMovement = 1; // ENABLE ROW MOVEMENT
inline constexpr int64_t kSegIndexOrganized = 2; // ORGANIZATION INDEX
inline constexpr int64_t kSegReverse = 4; // a REVERSE index
inline constexpr int64_t kSegInvisible = 8; // an INVISIBLE index
inline constexpr int64_t kSegDeferred = 16; // SEGMENT CREATION DEFERRED

// ORA-00959 when the database has no tablespace of that name (SYSTEM, SYSAUX, TEMP, USERS and those users are
// given).
void checkTablespace(DdlContext& ctx, const sql::Identifier& name);

// Keeps what the attributes set for the object (a table, index, partition or LOB segment), over what was kept
// before; checks the tablespace they name.
void storeAttributes(DdlContext& ctx, int64_t objectId, const sql::PhysicalAttributes& a);

bool hasSegmentFlag(DdlContext& ctx, int64_t objectId, int64_t flag);

// LOB (col) STORE AS ...: the columns must be LOB columns of the table (ORA-00904, ORA-22859).
void storeLobStorage(DdlContext& ctx, const catalog::ObjectRow& table, const std::vector<sql::LobStorage>& lobs);

// ORGANIZATION INDEX: the table needs its primary key (ORA-25175); its key's index becomes the table's.
void makeIndexOrganized(DdlContext& ctx, const catalog::ObjectRow& table);

// ORA-25188 for dropping or disabling the primary key of an index-organized table.
void checkIndexOrganizedKey(DdlContext& ctx, const catalog::ConstraintRow& key, int offset);

} // namespace engine::exec
