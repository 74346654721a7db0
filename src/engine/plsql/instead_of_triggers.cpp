// INSTEAD OF triggers on views: what CREATE TRIGGER refuses in their header. They fire from exec/instead_of_dml.cpp.
#include "engine/plsql/instead_of_triggers.h"

#include "engine/session/session_state.h"
#include "engine/storage/sqlite.h"

namespace engine::plsql {

void checkInsteadOfHeader(SessionState& s, const Unit& header, int64_t viewId)
{
    if (!header.updateColumns.empty())
        throw oraError(4073, "column list not valid for this trigger type");
    if (header.whenBegin >= 0)
        throw oraError(25004, "WHEN clause is not allowed in INSTEAD OF triggers");
    storage::Stmt q(s.conn, R"(SELECT "PROPERTY" FROM "VIEW$" WHERE "OBJ#" = ?1)");
    q.bind(1, viewId);
    if (q.step() && (q.int64(0) & 1) != 0)
        throw oraError(25005, "cannot CREATE INSTEAD OF trigger on a read-only view");
}

} // namespace engine::plsql
