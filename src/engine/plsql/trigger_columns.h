// The columns a trigger uses, as ALL_TRIGGER_COLS shows them: those of its UPDATE OF list and those its body and
// WHEN condition read or assign through :NEW and :OLD. Kept in TRIGGERCOL$ (TYPE# bits below).
#pragma once

#include "engine/plsql/trigger_unit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
struct SessionState;
}

namespace engine::plsql {

enum TriggerColumnUse { kColumnList = 1, kNewIn = 2, kNewOut = 4, kOldIn = 8 };

struct TriggerColumn {
    std::string name;
    int use = 0;
};

// The columns of the table (in `columns`) that `t` uses, in table order.
std::vector<TriggerColumn> triggerColumns(const TriggerUnit& t, const std::vector<std::string>& columns);

// Replaces the trigger's TRIGGERCOL$ rows with those of its compiled form.
void storeTriggerColumns(SessionState& s, const TriggerUnit& t);

} // namespace engine::plsql
