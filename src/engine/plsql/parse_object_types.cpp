// The PL/SQL parser's part for object types: TYPE name AS OBJECT (attributes, method specifications) [NOT] FINAL
// [NOT] INSTANTIABLE, and TYPE BODY name AS method bodies END. A type is read as a package header whose members are
// its methods, its body as that package's body, so the stored units' compile and call paths serve both. MEMBER and
// CONSTRUCTOR methods get the SELF parameter Oracle gives them (IN for a member function, IN OUT otherwise) when
// the declaration leaves it out.
#include "engine/plsql/parser_impl.h"

namespace engine::plsql::parsing {

// [MAP | ORDER] MEMBER | STATIC | CONSTRUCTOR, with the FINAL / NOT FINAL / NOT INSTANTIABLE words before them.
Subprogram::Method Parser::methodPrefix(Subprogram& flags)
{
    for (;;) {
        if (atWord("FINAL") || atWord("INSTANTIABLE")) {
            advance();
            continue;
        }
        if (atWord("NOT") && (peek().isWord("FINAL") || peek().isWord("INSTANTIABLE"))) {
            if (peek().isWord("INSTANTIABLE"))
                failText(cur().offset, "ORA-03001: unimplemented feature: NOT INSTANTIABLE methods");
            advance();
            advance();
            continue;
        }
        if (atWord("OVERRIDING"))
            failText(cur().offset, "ORA-03001: unimplemented feature: OVERRIDING methods (type inheritance)");
        break;
    }
    if (acceptWord("MAP")) {
        flags.mapMethod = true;
        expectWord("MEMBER", "member");
        return Subprogram::Method::Member;
    }
    if (acceptWord("ORDER")) {
        flags.orderMethod = true;
        expectWord("MEMBER", "member");
        return Subprogram::Method::Member;
    }
    if (acceptWord("MEMBER"))
        return Subprogram::Method::Member;
    if (acceptWord("STATIC"))
        return Subprogram::Method::Static;
    if (acceptWord("CONSTRUCTOR"))
        return Subprogram::Method::Constructor;
    return Subprogram::Method::None;
}

std::shared_ptr<Subprogram> Parser::method(Subprogram::Method kind, bool isFunction, bool inSpec, const std::string& type)
{
    auto sp = std::make_shared<Subprogram>();
    sp->method = kind;
    sp->isFunction = isFunction;
    sp->textBegin = toks[p - 1].offset;
    sp->pos = here();
    sp->name = name();
    if (kind == Subprogram::Method::Constructor && (!isFunction || sp->name != type))
        failText(sp->pos.offset,
            "PLS-00768: Constructor method name must be the same as the type name '" + type + "'");
    if (at(TokenKind::LParen))
        sp->params = params();
    if (isFunction) {
        expectWord("RETURN", "( return");
        if (kind == Subprogram::Method::Constructor) {
            sp->returnType.pos = here();
            expectWord("SELF", "self");
            expectWord("AS", "as");
            expectWord("RESULT", "result");
            sp->returnType.name = { type };
        } else {
            sp->returnType = typeSpec();
        }
        while (functionProperty(*sp)) {
        }
    }
    if (kind != Subprogram::Method::Static && (sp->params.empty() || sp->params[0].name != "SELF")) {
        Param self;
        self.name = "SELF";
        self.pos = sp->pos;
        self.mode = isFunction && kind == Subprogram::Method::Member ? Param::Mode::In : Param::Mode::InOut;
        self.type.pos = sp->pos;
        self.type.name = { type };
        sp->params.insert(sp->params.begin(), std::move(self));
    }
    if (inSpec) {
        sp->hasBody = false;
        sp->textEnd = toks[p - 1].endOffset;
        return sp;
    }
    subprogramBody(*sp);
    return sp;
}

std::unique_ptr<Unit> Parser::objectTypeUnit()
{
    auto unit = std::make_unique<Unit>();
    unit->objectType = true;
    expectWord("TYPE", "type");
    const bool body = acceptWord("BODY");
    unit->kind = body ? Unit::Kind::PackageBody : Unit::Kind::Package;
    unit->namePos = here();
    std::string first = name();
    if (accept(TokenKind::Dot)) {
        unit->owner = first;
        unit->namePos = here();
        unit->name = name();
    } else {
        unit->name = first;
    }
    auto declareMethod = [&](bool inSpec) {
        Decl d;
        d.pos = here();
        Subprogram flags;
        Subprogram::Method kind = methodPrefix(flags);
        if (kind == Subprogram::Method::None)
            return false;
        if (!atWord("FUNCTION") && !atWord("PROCEDURE"))
            unexpected("function procedure");
        const bool fn = advance().text == "FUNCTION";
        d.kind = DeclKind::Subprogram;
        d.subprogram = method(kind, fn, inSpec, unit->name);
        d.subprogram->mapMethod = flags.mapMethod;
        d.subprogram->orderMethod = flags.orderMethod;
        d.name = d.subprogram->name;
        unit->decls.push_back(std::move(d));
        return true;
    };
    if (!body) {
        acceptWord("FORCE");
        if (acceptWord("AUTHID")) {
            if (acceptWord("CURRENT_USER"))
                unit->invokerRights = true;
            else if (!acceptWord("DEFINER"))
                unexpected("CURRENT_USER DEFINER");
        }
        if (!acceptWord("AS") && !acceptWord("IS"))
            unexpected("as is authid force");
        expectWord("OBJECT", "object");
        expect(TokenKind::LParen, "(");
        do {
            if (declareMethod(true))
                continue;
            Decl::Field f;
            f.pos = here();
            f.name = name();
            f.type = typeSpec();
            unit->attributes.push_back(std::move(f));
        } while (accept(TokenKind::Comma));
        expect(TokenKind::RParen, ", )");
        for (;;) {
            const bool negated = acceptWord("NOT");
            if (acceptWord("FINAL"))
                unit->finalType = !negated;
            else if (acceptWord("INSTANTIABLE"))
                unit->instantiable = !negated;
            else if (acceptWord("PERSISTABLE"))
                continue;
            else if (negated)
                unexpected("final instantiable persistable");
            else
                break;
        }
        accept(TokenKind::Semicolon);
        if (!at(TokenKind::End))
            unexpected("end-of-file");
        return unit;
    }
    if (!acceptWord("AS") && !acceptWord("IS"))
        unexpected("as is");
    while (!atWord("END") && !at(TokenKind::End))
        if (!declareMethod(false))
            unexpected("map order member static constructor final not end");
    expectWord("END", "end");
    namedUnitEnd(*unit);
    return unit;
}

} // namespace engine::plsql::parsing
