// PLSQL_CCFLAGS kept with units, and the text a unit's compile reads (see compile_settings.h).
#include "engine/plsql/compile_settings.h"

#include "engine/catalog/catalog.h"
#include "engine/session/session_state.h"
#include "engine/storage/database_state.h"
#include "engine/storage/sqlite.h"
#include "engine/sysview/calls.h"

namespace engine::plsql {

namespace {

std::string propName(int64_t unitId)
{
    return "PLSQL_CCFLAGS." + std::to_string(unitId);
}

// A package header's constant of a static type with a literal value.
std::optional<StaticValue> staticConstant(const Unit& spec, const std::string& name)
{
    for (const Decl& d : spec.decls) {
        if (d.kind != DeclKind::Constant || d.name != name || !d.init)
            continue;
        if (d.type.attr != TypeSpec::Attr::None || d.type.name.size() != 1)
            return std::nullopt;
        const std::string& t = d.type.name[0];
        const bool boolean = t == "BOOLEAN";
        const bool integer = t == "PLS_INTEGER" || t == "BINARY_INTEGER" || t == "NATURAL" || t == "NATURALN"
            || t == "POSITIVE" || t == "POSITIVEN" || t == "SIGNTYPE" || t == "SIMPLE_INTEGER";
        const bool text = t == "VARCHAR2" || t == "VARCHAR" || t == "STRING";
        const Expr* e = d.init.get();
        bool negative = false;
        if (e->kind == ExprKind::Unary && e->op == "-" && e->left) {
            negative = true;
            e = e->left.get();
        }
        if (e->kind == ExprKind::Literal && e->literal.isNull() && !e->isTextLiteral)
            return (boolean || integer || text) ? std::optional<StaticValue>(StaticValue {}) : std::nullopt;
        if (boolean && e->kind == ExprKind::Bool && !negative)
            return StaticValue::ofBool(e->boolValue);
        if (integer && e->kind == ExprKind::Literal && e->literal.kind == Value::Kind::Integer)
            return StaticValue::ofInt(negative ? -e->literal.integer : e->literal.integer);
        if (text && e->kind == ExprKind::Literal && e->isTextLiteral && e->op != "NUMBER" && !negative)
            return StaticValue::ofText(e->literal.text);
        return std::nullopt;
    }
    return std::nullopt;
}

// Packages whose constants are being read on this thread: a header that reads its own constants (or a cycle of
// them) finds none.
thread_local int readingConstants = 0;

} // namespace

std::string storedCcflags(SessionState& s, int64_t unitId)
{
    storage::Stmt q(s.conn, R"(SELECT "VALUE$" FROM "PROPS$" WHERE "NAME" = ?1)");
    q.bind(1, propName(unitId));
    return q.step() ? q.text(0) : std::string();
}

void storeCcflags(SessionState& s, int64_t unitId, const std::string& flags)
{
    if (flags.find_first_not_of(" \t\r\n") == std::string::npos) {
        storage::Stmt d(s.conn, R"(DELETE FROM "PROPS$" WHERE "NAME" = ?1)");
        d.bind(1, propName(unitId)).run();
        return;
    }
    storage::Stmt q(s.conn, R"(INSERT OR REPLACE INTO "PROPS$" ("NAME", "VALUE$") VALUES (?1, ?2))");
    q.bind(1, propName(unitId)).bind(2, flags).run();
}

void checkCcflags(const std::string& flags, int offset)
{
    if (!parseCcflags(flags))
        throw Error(2097, "ORA-02097: parameter cannot be modified because specified value is invalid", offset);
}

CcEnvironment ccEnvironment(SessionState& s, const std::string& owner, const std::string& name,
    const std::string& unitType, const std::string& flags, std::vector<int64_t>* uses)
{
    CcEnvironment env;
    env.unitName = name;
    env.unitOwner = owner;
    env.unitType = unitType;
    env.ccflags = flags;
    env.release = sysview::instanceVersion(*s.db);
    env.packageConstant = [&s, uses](const std::vector<std::string>& parts) -> std::optional<StaticValue> {
        if (parts.size() < 2 || parts.size() > 3 || readingConstants > 8)
            return std::nullopt;
        const std::string owner = parts.size() == 3 ? parts[0] : std::string();
        const std::string& package = parts[parts.size() - 2];
        std::optional<catalog::ObjectRow> o;
        try {
            o = catalog::Lookup(s.conn, &s).resolveObject(owner, package, s.schema, true);
        } catch (const Error&) {
            return std::nullopt;
        }
        if (!o || o->type != catalog::kTypePackage)
            return std::nullopt;
        ++readingConstants;
        struct Done {
            ~Done() { --readingConstants; }
        } done;
        StoredUnit spec { o->id, o->ownerId, o->owner, o->name, o->type, true };
        UnitSource src = unitSource(s, spec, loadSource(s, o->id));
        if (src.parsed.error || !src.parsed.unit)
            return std::nullopt;
        std::optional<StaticValue> v = staticConstant(*src.parsed.unit, parts.back());
        if (v && uses)
            uses->push_back(o->id);
        return v;
    };
    return env;
}

ParseOutput parseCompiled(SessionState& s, std::string& text, int begin, const CcEnvironment& env)
{
    (void)s;
    if (!mayHaveDirectives(std::string_view(text).substr(static_cast<size_t>(std::max(0, begin)))))
        return parseUnit(text, begin);
    Preprocessed p = preprocess(text, begin, env);
    if (p.error) {
        ParseOutput out;
        out.error = p.error;
        return out;
    }
    text = std::move(p.text);
    return parseUnit(text, begin);
}

UnitSource unitSource(SessionState& s, const StoredUnit& u, std::string source, const std::string* flags)
{
    UnitSource r;
    r.text = std::move(source);
    if (!mayHaveDirectives(r.text)) {
        r.parsed = parseUnit(r.text);
        return r;
    }
    const std::string f = flags ? *flags : storedCcflags(s, u.id);
    r.parsed = parseCompiled(s, r.text, 0, ccEnvironment(s, u.owner, u.name, objectWord(u.type), f, &r.uses));
    return r;
}

} // namespace engine::plsql
