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
    do {
        if (!atNameToken())
            failHere(6576);
        s->routine.push_back(parseIdentifier(6576));
    } while (s->routine.size() < 3 && accept(TokenKind::Dot));
    if (accept(TokenKind::At))
        s->dblink = parseIdentifier(6576);
    if (!at(TokenKind::LParen))
        failHere(6576);
    NestingGuard guard(*this, cur().offset);
    advance();
    if (!accept(TokenKind::RParen)) {
        bool named = false;
        do {
            Identifier argName;
            if ((at(TokenKind::Identifier) || at(TokenKind::QuotedIdentifier)) && peek().is(TokenKind::Arrow)) {
                argName = parseIdentifier(936);
                advance(); // =>
                if (!named) {
                    s->argNames.resize(s->args.size());
                    named = true;
                }
            }
            s->args.push_back(parseExpr());
            if (named)
                s->argNames.push_back(std::move(argName));
        } while (accept(TokenKind::Comma));
        expect(TokenKind::RParen, 907);
    }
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
