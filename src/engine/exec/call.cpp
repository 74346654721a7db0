// CALL: runs the routine as a PL/SQL call of its own (with the statement's binds), and reports what goes wrong
// the way Oracle's CALL does: ORA-06576 for a name that is no routine of that kind, ORA-06553 around another
// compile error, and the routine's own error stack without a line of an anonymous block.
#include "engine/exec/call.h"

#include "engine/plsql/runtime.h"
#include "engine/session/session_state.h"
#include "engine/sql/parser.h"

#include <cstdlib>

namespace engine::exec {

namespace {

// The first "PLS-nnnnn: text" line of a compile message.
std::optional<std::pair<int, std::string>> firstPlsError(const std::string& message)
{
    size_t at = message.find("PLS-");
    if (at == std::string::npos)
        return std::nullopt;
    size_t end = message.find('\n', at);
    std::string line = message.substr(at, end == std::string::npos ? std::string::npos : end - at);
    size_t colon = line.find(": ");
    if (colon == std::string::npos)
        return std::nullopt;
    return std::make_pair(std::atoi(line.c_str() + 4), line.substr(colon + 2));
}

// The first "ORA-nnnnn: text" line of a compile message other than ORA-06550's own.
std::optional<std::pair<int, std::string>> firstOraError(const std::string& message)
{
    for (size_t at = message.find("ORA-"); at != std::string::npos; at = message.find("ORA-", at + 4)) {
        if (at > 0 && message[at - 1] != '\n')
            continue;
        const int code = std::atoi(message.c_str() + at + 4);
        size_t end = message.find('\n', at);
        std::string line = message.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t colon = line.find(": ");
        if (code != 6550 && code > 0 && colon != std::string::npos)
            return std::make_pair(code, line.substr(colon + 2));
    }
    return std::nullopt;
}

Error callError(const Error& e, const sql::CallStmt& st)
{
    if (e.code() == 6550) {
        auto pls = firstPlsError(e.message());
        // An error of the statement itself (ORA-01008 for an INTO bind not given) is the CALL's own.
        if (!pls) {
            if (auto inner = firstOraError(e.message()))
                return oraError(inner->first, inner->second, st.offset);
        }
        // No such routine (PLS-00201, PLS-00302), a function called without INTO (PLS-00221) or a procedure with
        // it (PLS-00222).
        if (!pls || pls->first == 201 || pls->first == 221 || pls->first == 222 || pls->first == 302)
            return oraError(6576, "not a valid function or procedure name", st.offset);
        return oraError(6553, "PLS-" + std::to_string(pls->first) + ": " + pls->second, st.offset);
    }
    // The call's own frame is no line of the caller's.
    std::string message = e.message();
    const std::string own = "\nORA-06512: at line 1";
    if (message.size() >= own.size() && message.compare(message.size() - own.size(), own.size(), own) == 0)
        message.erase(message.size() - own.size());
    return Error(e.code(), message, e.offset());
}

} // namespace

ExecResult callRoutine(SessionState& s, const sql::CallStmt& st, std::vector<Bind>& binds)
{
    if (const auto* call = st.routine->as<sql::FunctionCallExpr>(); call && call->dblink)
        throw oraError(3001, "unimplemented feature: CALL over a database link", call->dblink->offset);
    const std::string block
        = "BEGIN " + (st.into ? ":\"" + *st.into + "\" := " : std::string()) + st.routineText + "; END;";
    sql::ParseResult parsed = sql::parse(block);
    const auto* unit = parsed.ok() ? parsed.statement->as<sql::PlSqlStmt>() : nullptr;
    if (!unit)
        throw oraError(6576, "not a valid function or procedure name", st.offset);
    try {
        return plsql::execute(s, *unit, block, binds);
    } catch (const Error& e) {
        throw callError(e, st);
    }
}

} // namespace engine::exec
