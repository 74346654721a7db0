// INSERT ... SELECT whose query calls stored code: the query's rows are read once, before the statement runs, and
// wait in the connection's temp schema. The statement itself may run again (a row number or key of another
// session's open transaction stands in its way), and the calls' side effects must happen once; an autonomous
// transaction's COMMIT in them is then outside the statement's SQLite write transaction, so it is in the file when
// it returns, as every autonomous COMMIT is.
#pragma once

#include "engine/bind/bound.h"
#include "engine/exec/statement_cache.h"
#include "engine/session/session_state.h"

#include <string>
#include <vector>

namespace engine::exec {

// Whether the statement's source is read first.
inline bool readsSourceFirst(const CachedStatement& entry)
{
    return entry.callsStoredCode && entry.bound->insertSourceLength > 0;
}

// Reads the source's rows into the temp table, at the statement's snapshot (read consistency); gives the
// statement's SQL that reads them from there (it has no parameters left).
std::string putSourceAside(SessionState& s, CachedStatement& entry, const std::vector<Bind>& binds);

// The rows go once the statement ended.
void dropSourceAside(SessionState& s);

} // namespace engine::exec
