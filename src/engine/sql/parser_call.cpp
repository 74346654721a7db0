// CALL: a stored procedure or function, standalone or in a package, with its arguments as SQL expressions
// (positional or named), and for a function INTO the bind that takes its result.
#include "engine/sql/parser_impl.h"

namespace engine::sql::detail {

StatementPtr Parser::parseCall()
{
    auto s = std::make_unique<CallStmt>();
    s->offset = cur().offset;
    advance(); // CALL
    const int begin = cur().offset;
    // Oracle reports a CALL of anything but a routine with arguments in parentheses as ORA-06576.
    if (!atNameToken())
        failHere(6576);
    s->routine = parseExpr();
    const auto* call = s->routine->as<FunctionCallExpr>();
    if (!call || call->star || call->quantifier != FunctionCallExpr::Quantifier::None || !call->keyword.empty()
        || call->castType || call->fromForm || call->withinGroup || call->keep || call->over || call->ignoreNulls
        || call->overflow || s->routine->offset != begin)
        fail(6576, begin);
    s->routineText = textBetween(begin, prevEnd());
    if (acceptWord("INTO")) {
        if (!at(TokenKind::Bind))
            failHere(1008);
        s->into = advance().text;
        if (acceptWord("INDICATOR") || at(TokenKind::Bind))
            fail(3001, cur().offset, "CALL ... INTO with an indicator");
    }
    return s;
}

} // namespace engine::sql::detail
