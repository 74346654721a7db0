// The CALL statement (exec/call.cpp).
#pragma once

#include "engine/engine.h"
#include "engine/sql/ast.h"

#include <vector>

namespace engine {
struct SessionState;
}

namespace engine::exec {

// Runs CALL routine(args) [INTO :bind] with the statement's binds.
ExecResult callRoutine(SessionState& s, const sql::CallStmt& st, std::vector<Bind>& binds);

} // namespace engine::exec
