// Compound triggers: FOR events ON table COMPOUND TRIGGER declarations, then timing-point sections (BEFORE
// STATEMENT, BEFORE EACH ROW, AFTER EACH ROW, AFTER STATEMENT, INSTEAD OF EACH ROW). The body is read into one
// PL/SQL block whose declarations live for the whole triggering statement and whose statements run the section of
// the timing point the TRG$TIMING slot names.
#pragma once

#include "engine/plsql/ast.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine::plsql {

struct CompoundBody {
    // The block, with the lines of the body as written (line 1 is the line of COMPOUND).
    std::string blockText;
    unsigned sections = 0; // bit (1 << TriggerType) for each timing point it has
    // A compile error of the body's shape (a duplicate section, :NEW or :OLD in a statement section), else empty.
    std::optional<CompileError> error;
};

// Reads the body of a compound trigger from its COMPOUND keyword (`body`). Throws ORA-04079 when the body has no
// shape of sections at all, ORA-04084 when a section other than BEFORE EACH ROW assigns :NEW.
CompoundBody readCompoundBody(std::string_view body, const Unit& header);

// Whether a compound trigger with these sections may stand on a view (only INSTEAD OF EACH ROW) or on a table
// (all but it): ORA-25001 or ORA-25002 otherwise.
void checkCompoundTarget(unsigned sections, bool onView);

} // namespace engine::plsql
