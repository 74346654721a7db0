// FOLLOWS: the order in which triggers of one timing point fire, kept in TRIGGERDEP$ (FLAG 1 follows, 2 precedes).
#pragma once

#include "engine/plsql/trigger_unit.h"

#include <cstdint>
#include <vector>

namespace engine {
struct SessionState;
}

namespace engine::plsql {

// The triggers the header of `t` (its owner, table and type set) says it follows, as object numbers, checked as
// Oracle checks them: PRECEDES belongs to reverse crossedition triggers (ORA-25025), a trigger that does not
// exist (ORA-04080), one on another table (ORA-25021), of another type (ORA-25022, unless one is compound), and a
// cycle through the trigger itself (ORA-25023).
std::vector<int64_t> checkTriggerOrdering(SessionState& s, const TriggerUnit& t, int64_t selfId);

// Writes the trigger's TRIGGERDEP$ rows, replacing those it had.
void storeTriggerOrdering(SessionState& s, int64_t id, const std::vector<int64_t>& follows);

// Orders the object numbers of triggers of the table `tableId` so that each comes after those it follows; otherwise as given.
std::vector<int64_t> inFiringOrder(SessionState& s, int64_t tableId, const std::vector<int64_t>& ids);

} // namespace engine::plsql
