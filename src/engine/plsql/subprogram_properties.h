// The properties a subprogram's declaration gives it (PIPELINED, DETERMINISTIC, PARALLEL_ENABLE, RESULT_CACHE), read
// from its unit's stored text when the dictionary asks, so ALL_PROCEDURES shows them for every unit in the file,
// whichever build stored it, without a column of the catalog.
#pragma once

#include <sqlite3.h>

namespace engine::plsql {

// Bits of ORA_SUBPROGRAM_PROPERTIES(obj#, subprogram_id).
enum SubprogramProperty : int { kPropPipelined = 1, kPropDeterministic = 2, kPropParallel = 4, kPropResultCache = 8 };

// Registers ORA_SUBPROGRAM_PROPERTIES on a connection: the bits of the subprogram numbered `subprogram_id` (as
// ARGUMENT$.PROCEDURE# numbers them: a package header's subprograms in declaration order from 1, a procedure's or
// function's own 1) in the unit's SOURCE$ text; 0 for anything else (no such subprogram, a text that does not
// parse).
void registerSubprogramProperties(sqlite3* db);

} // namespace engine::plsql
