// INSTEAD OF triggers on views: the checks CREATE TRIGGER makes on their header.
#pragma once

#include "engine/plsql/ast.h"

#include <cstdint>

namespace engine {
struct SessionState;
}

namespace engine::plsql {

// Oracle's errors for an INSTEAD OF header on the view `viewId`: a column list after UPDATE (ORA-04073), a WHEN
// clause (ORA-25004), a view WITH READ ONLY (ORA-25005).
void checkInsteadOfHeader(SessionState& s, const Unit& header, int64_t viewId);

} // namespace engine::plsql
