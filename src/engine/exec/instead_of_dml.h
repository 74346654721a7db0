// DML on a view with INSTEAD OF triggers: the triggers run for each view row the statement names, in its place.
#pragma once

#include "engine/bind/bound.h"
#include "engine/engine.h"

#include <vector>

namespace engine {
struct SessionState;
}

namespace engine::exec {

// Runs `b` (b.insteadOf set): reads the view rows it names, then fires the view's INSTEAD OF triggers for each
// with :NEW and :OLD. The row count is the number of view rows. A trigger's error undoes the statement's work.
ExecResult runInsteadOf(SessionState& s, const bind::BoundStatement& b, std::vector<Bind>& binds);

} // namespace engine::exec
