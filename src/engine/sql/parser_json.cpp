// The SQL/JSON grammar: IS [NOT] JSON, JSON_VALUE, JSON_QUERY, JSON_EXISTS, JSON_OBJECT, JSON_ARRAY,
// JSON_OBJECTAGG, JSON_ARRAYAGG and JSON_TABLE with its COLUMNS and NESTED PATH. The clauses go to the call's
// JsonClauses (ast.h); the binder checks what the grammar leaves open (a path that is no literal, types).
#include "engine/sql/parser_impl.h"

namespace engine::sql::detail {

bool Parser::atJsonFunction(const std::string& name)
{
    return name == "JSON_VALUE" || name == "JSON_QUERY" || name == "JSON_EXISTS" || name == "JSON_OBJECT"
        || name == "JSON_ARRAY" || name == "JSON_OBJECTAGG" || name == "JSON_ARRAYAGG";
}

// [FORMAT JSON] after a value.
bool Parser::parseFormatJson()
{
    if (atWord("FORMAT") && peek().isWord("JSON")) {
        advance();
        advance();
        return true;
    }
    return false;
}

// { ERROR | NULL | DEFAULT literal | EMPTY [ARRAY | OBJECT] | TRUE | FALSE } ON { ERROR | EMPTY }: each clause at most
// once, in either order; what a function does not take stops the loop for its caller's ')' check.
void Parser::parseJsonBehaviors(JsonClauses& j, bool allowDefault, bool allowEmpty, bool allowTruth)
{
    for (;;) {
        JsonBehavior b;
        b.offset = cur().offset;
        const size_t mark = pos;
        if (atWord("ERROR") && peek().isWord("ON")) {
            advance();
            b.kind = JsonBehavior::Kind::Error;
        } else if (atWord("NULL") && peek().isWord("ON")) {
            advance();
            b.kind = JsonBehavior::Kind::Null;
        } else if (allowDefault && atWord("DEFAULT")) {
            advance();
            b.kind = JsonBehavior::Kind::Default;
            b.value = parseExpr();
        } else if (allowEmpty && atWord("EMPTY")) {
            advance();
            b.kind = JsonBehavior::Kind::EmptyArray;
            if (acceptWord("OBJECT"))
                b.kind = JsonBehavior::Kind::EmptyObject;
            else
                acceptWord("ARRAY");
        } else if (allowTruth && (atWord("TRUE") || atWord("FALSE")) && peek().isWord("ON")) {
            b.kind = advance().text == "TRUE" ? JsonBehavior::Kind::True : JsonBehavior::Kind::False;
        } else {
            return;
        }
        if (!acceptWord("ON")) {
            pos = mark;
            return;
        }
        JsonBehavior* target = nullptr;
        if (atWord("ERROR"))
            target = &j.onError;
        else if (atWord("EMPTY"))
            target = &j.onEmpty;
        else
            failHere(907);
        if (target->kind != JsonBehavior::Kind::Unset)
            failHere(907);
        advance();
        *target = std::move(b);
    }
}

// [WITHOUT [ARRAY] WRAPPER | WITH [UNCONDITIONAL | CONDITIONAL] [ARRAY] WRAPPER]
void Parser::parseJsonWrapper(JsonWrapper& w)
{
    if (atWord("WITHOUT") && (peek().isWord("WRAPPER") || peek().isWord("ARRAY"))) {
        advance();
        acceptWord("ARRAY");
        expectWord("WRAPPER", 907);
        w = JsonWrapper::Without;
    } else if (atWord("WITH")
        && (peek().isWord("WRAPPER") || peek().isWord("ARRAY") || peek().isWord("UNCONDITIONAL")
            || peek().isWord("CONDITIONAL"))) {
        advance();
        w = acceptWord("CONDITIONAL") ? JsonWrapper::Conditional : JsonWrapper::Unconditional;
        acceptWord("UNCONDITIONAL");
        acceptWord("ARRAY");
        expectWord("WRAPPER", 907);
    }
}

// [NULL | ABSENT ON NULL] [RETURNING type] [STRICT] [WITH UNIQUE KEYS] of the constructors.
void Parser::parseJsonConstructorTail(JsonClauses& j, bool object)
{
    if ((atWord("NULL") || atWord("ABSENT")) && peek().isWord("ON")) {
        j.absentOnNull = advance().text == "ABSENT";
        advance();
        expectWord("NULL", 907);
    }
    if (acceptWord("RETURNING"))
        j.returning = parseDataType();
    if (acceptWord("STRICT"))
        j.strict = true;
    if (object && atWord("WITH") && peek().isWord("UNIQUE")) {
        advance();
        advance();
        expectWord("KEYS", 907);
        j.uniqueKeys = true;
    }
}

// After "name(" of a SQL/JSON function.
ExprPtr Parser::parseJsonFunction(std::unique_ptr<FunctionCallExpr> call, const std::string& fname)
{
    const int begin = call->offset;
    auto j = std::make_unique<JsonClauses>();
    if (fname == "JSON_VALUE" || fname == "JSON_QUERY" || fname == "JSON_EXISTS") {
        call->args.push_back(parseExpr());
        j->formatJson = parseFormatJson();
        expect(TokenKind::Comma, 907);
        call->args.push_back(parseExpr());
        if (fname == "JSON_EXISTS") {
            if (acceptWord("PASSING")) {
                do {
                    ExprPtr v = parseExpr();
                    expectWord("AS", 905);
                    j->passing.emplace_back(std::move(v), parseIdentifier(904));
                } while (accept(TokenKind::Comma));
            }
            parseJsonBehaviors(*j, false, false, true);
        } else {
            if (acceptWord("RETURNING")) {
                j->returning = parseDataType();
                if (fname == "JSON_VALUE" && acceptWord("TRUNCATE"))
                    j->truncate = true;
            }
            if (fname == "JSON_QUERY") {
                for (;;) {
                    if (acceptWord("PRETTY"))
                        j->pretty = true;
                    else if (acceptWord("ASCII"))
                        j->ascii = true;
                    else
                        break;
                }
                parseJsonWrapper(j->wrapper);
            }
            parseJsonBehaviors(*j, fname == "JSON_VALUE", fname == "JSON_QUERY", false);
        }
    } else if (fname == "JSON_OBJECT" || fname == "JSON_OBJECTAGG") {
        if (at(TokenKind::Star))
            fail(3001, cur().offset, "JSON_OBJECT(*)");
        while (!at(TokenKind::RParen) && !((atWord("NULL") || atWord("ABSENT")) && peek().isWord("ON"))
            && !atWord("RETURNING") && !atWord("STRICT") && !(atWord("WITH") && peek().isWord("UNIQUE"))) {
            if (atWord("KEY") && !peek().isWord("VALUE") && !peek().is(TokenKind::Comma))
                advance();
            call->args.push_back(parseExpr());
            expectWord("VALUE", 907);
            call->args.push_back(parseExpr());
            j->formatJsonValues.push_back(parseFormatJson());
            if (fname == "JSON_OBJECTAGG" || !accept(TokenKind::Comma))
                break;
        }
        parseJsonConstructorTail(*j, true);
    } else {
        // JSON_ARRAY, JSON_ARRAYAGG
        while (!at(TokenKind::RParen) && !((atWord("NULL") || atWord("ABSENT")) && peek().isWord("ON"))
            && !atWord("RETURNING") && !atWord("STRICT")) {
            call->args.push_back(parseExpr());
            j->formatJsonValues.push_back(parseFormatJson());
            if (fname == "JSON_ARRAYAGG") {
                if (atWord("ORDER")) {
                    advance();
                    expectWord("BY", 924);
                    call->withinOrder = parseOrderItems();
                }
                break;
            }
            if (!accept(TokenKind::Comma))
                break;
        }
        parseJsonConstructorTail(*j, false);
    }
    expect(TokenKind::RParen, 907);
    call->json = std::move(j);
    if ((fname == "JSON_OBJECTAGG" || fname == "JSON_ARRAYAGG") && atWord("OVER") && peek().is(TokenKind::LParen))
        parseOver(*call);
    return finish(std::move(call), begin);
}

// expr IS [NOT] JSON [STRICT | LAX] [WITH | WITHOUT UNIQUE KEYS], at IS.
ExprPtr Parser::parseIsJson(ExprPtr value, int begin)
{
    advance(); // IS
    const bool negated = acceptWord("NOT");
    expectWord("JSON", 908);
    auto call = std::make_unique<FunctionCallExpr>();
    call->name.push_back(Identifier { kIsJsonName, true, begin });
    auto j = std::make_unique<JsonClauses>();
    if (acceptWord("STRICT"))
        j->strict = true;
    else
        acceptWord("LAX");
    if ((atWord("WITH") || atWord("WITHOUT")) && peek().isWord("UNIQUE")) {
        j->uniqueKeys = advance().text == "WITH";
        advance();
        expectWord("KEYS", 905);
    }
    call->args.push_back(std::move(value));
    call->json = std::move(j);
    ExprPtr e = finish(std::move(call), begin);
    if (!negated)
        return e;
    auto n = std::make_unique<UnaryExpr>();
    n->op = UnaryExpr::Op::Not;
    n->operand = std::move(e);
    return finish(std::move(n), begin);
}

// The columns of JSON_TABLE's COLUMNS ( ... ), at its '('.
std::vector<JsonColumn> Parser::parseJsonColumns()
{
    NestingGuard guard(*this, cur().offset);
    expect(TokenKind::LParen, 906);
    std::vector<JsonColumn> out;
    do {
        JsonColumn c;
        c.offset = cur().offset;
        if (atWord("NESTED")) {
            advance();
            acceptWord("PATH");
            c.kind = JsonColumn::Kind::Nested;
            c.path = parseExpr();
            expectWord("COLUMNS", 905);
            c.columns = parseJsonColumns();
            out.push_back(std::move(c));
            continue;
        }
        const Token& nameToken = cur();
        c.writtenName = at(TokenKind::QuotedIdentifier)
            ? nameToken.text
            : std::string(textBetween(nameToken.offset, nameToken.endOffset));
        c.name = parseIdentifier(904);
        if (atWord("FOR") && peek().isWord("ORDINALITY")) {
            advance();
            advance();
            c.kind = JsonColumn::Kind::Ordinality;
            out.push_back(std::move(c));
            continue;
        }
        if (!atWord("PATH") && !atWord("EXISTS") && !atWord("FORMAT") && !at(TokenKind::Comma) && !at(TokenKind::RParen)
            && !atWord("ERROR") && !atWord("NULL") && !atWord("DEFAULT"))
            c.type = parseDataType();
        if (parseFormatJson())
            c.kind = JsonColumn::Kind::Query;
        if (acceptWord("EXISTS"))
            c.kind = JsonColumn::Kind::Exists;
        if (acceptWord("PATH"))
            c.path = parseExpr();
        if (c.kind == JsonColumn::Kind::Query)
            parseJsonWrapper(c.wrapper);
        JsonClauses behaviors;
        parseJsonBehaviors(behaviors, c.kind == JsonColumn::Kind::Value, c.kind == JsonColumn::Kind::Query,
            c.kind == JsonColumn::Kind::Exists);
        c.onError = std::move(behaviors.onError);
        c.onEmpty = std::move(behaviors.onEmpty);
        out.push_back(std::move(c));
    } while (accept(TokenKind::Comma));
    expect(TokenKind::RParen, 907);
    return out;
}

// JSON_TABLE(expr [FORMAT JSON], path [ON ERROR] COLUMNS (...)) [alias]: a row source held as TABLE() holds a
// collection, its expression a call named "JSON_TABLE" (quoted) with the clauses.
TableRefPtr Parser::parseJsonTable()
{
    const int begin = cur().offset;
    NestingGuard guard(*this, begin);
    advance(); // JSON_TABLE
    expect(TokenKind::LParen, 906);
    auto call = std::make_unique<FunctionCallExpr>();
    call->name.push_back(Identifier { kJsonTableName, true, begin });
    call->offset = begin;
    auto j = std::make_unique<JsonClauses>();
    call->args.push_back(parseExpr());
    j->formatJson = parseFormatJson();
    if (accept(TokenKind::Comma))
        call->args.push_back(parseExpr());
    parseJsonBehaviors(*j, false, false, false);
    expectWord("COLUMNS", 905);
    j->columns = parseJsonColumns();
    expect(TokenKind::RParen, 907);
    call->json = std::move(j);
    auto c = std::make_unique<CollectionRef>();
    c->offset = begin;
    c->collection = finish(std::move(call), begin);
    c->alias = parseOptionalAlias(true);
    return c;
}

} // namespace engine::sql::detail
