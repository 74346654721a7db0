// The settings a PL/SQL unit is compiled with and the text its compile reads. PLSQL_CCFLAGS comes from the session
// (ALTER SESSION) when a unit is created, from ALTER ... COMPILE PLSQL_CCFLAGS = '...' when given there, and is kept
// with the unit (PROPS$ "PLSQL_CCFLAGS.<obj#>") for every later compile: REUSE SETTINGS, the implicit recompile of
// an invalid unit and the compile of its runnable form all read the kept flags, as Oracle's do.
#pragma once

#include "engine/plsql/conditional_compilation.h"
#include "engine/plsql/parser.h"
#include "engine/plsql/unit_store.h"

#include <optional>
#include <string>

namespace engine {
struct SessionState;
}

namespace engine::plsql {

// The flags a stored unit was last compiled with; empty when none were in force.
std::string storedCcflags(SessionState& s, int64_t unitId);
void storeCcflags(SessionState& s, int64_t unitId, const std::string& flags);

// ORA-02097 unless the value is a valid PLSQL_CCFLAGS ("name:value, ...").
void checkCcflags(const std::string& flags, int offset);

// What conditional compilation reads for a unit (an anonymous block when `unit` is null): its name, owner and type
// for the inquiry directives, the release, and the static constants of the packages it names, which it then uses.
CcEnvironment ccEnvironment(SessionState& s, const std::string& owner, const std::string& name,
    const std::string& unitType, const std::string& flags, std::vector<int64_t>* uses = nullptr);

// A unit's text after conditional compilation, parsed: `text` becomes what the compiler reads. A directive's error
// is the parse's error. `uses` gathers the packages whose constants the directives read.
ParseOutput parseCompiled(SessionState& s, std::string& text, int begin, const CcEnvironment& env);

// A stored unit's source made ready to compile with the flags it keeps (or `flags` when given).
struct UnitSource {
    std::string text;
    ParseOutput parsed;
    std::vector<int64_t> uses; // packages whose static constants the directives read
};
UnitSource unitSource(SessionState& s, const StoredUnit& u, std::string source, const std::string* flags = nullptr);

} // namespace engine::plsql
