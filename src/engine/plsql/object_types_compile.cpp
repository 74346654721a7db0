// The compiler's part for object types: a type's name resolved to a PlType (a record of its attributes that carries
// the type), constructors (the attribute-wise default one and those the type declares), member and static methods
// called through the type's compiled form, SELF's attributes named without SELF inside a method, and comparison
// through the MAP or ORDER method.
#include "engine/catalog/catalog.h"
#include "engine/plsql/compile_settings.h"
#include "engine/plsql/compiler_impl.h"
#include "engine/plsql/expr_nodes.h"
#include "engine/plsql/interpreter.h"
#include "engine/plsql/object_types.h"
#include "engine/plsql/parser.h"
#include "engine/plsql/stored_units.h"
#include "engine/plsql/values.h"
#include "engine/priv/privileges.h"
#include "engine/session/session_state.h"

#include <set>

namespace engine::plsql {

namespace {

// Types whose attributes are being resolved on this thread: a type that contains itself is invalid.
thread_local std::set<int64_t> resolving;

// A new object with every attribute NULL, as a constructor's SELF starts. Its ref() is a sink: what the call writes
// back to SELF is its result anyway.
struct CNewObject : CExpr {
    mutable Val sink;
    Val eval(Ctx&) const override
    {
        Val v = initialValue(type);
        v.c->atomicallyNull = false;
        return v;
    }
    Val* ref(Ctx&) const override { return &sink; }
};

// The default constructor: t(a1, a2, ...), every attribute in order.
struct CObjectValue : CExpr {
    std::vector<CExprPtr> args;
    Val eval(Ctx& c) const override
    {
        Val v = initialValue(type);
        v.c->atomicallyNull = false;
        for (size_t i = 0; i < args.size(); ++i)
            v.c->fields[i] = convertTo(args[i]->eval(c), type.record->types[i], c.s);
        return v;
    }
};

[[noreturn]] void nullSelf()
{
    throw plError(30625, "method dispatch on NULL SELF argument is disallowed");
}

// The object a method is called on, shared by the overloads tried: a NULL one is ORA-30625.
struct CSelfArg : CExpr {
    std::shared_ptr<CExpr> inner;
    Val eval(Ctx& c) const override
    {
        Val v = inner->eval(c);
        if (!v.c || v.c->atomicallyNull)
            nullSelf();
        return v;
    }
    Val* ref(Ctx& c) const override
    {
        Val* v = inner->ref(c);
        if (v && (!v->c || v->c->atomicallyNull))
            nullSelf();
        return v;
    }
};

// A value already computed, as an argument of a call made at run time.
struct CHeld : CExpr {
    mutable Val v;
    Val eval(Ctx&) const override { return v; }
    Val* ref(Ctx&) const override { return &v; }
};

// a op b for objects: the MAP method's values compared, or the sign of a.order(b). NULL when either is NULL.
struct CObjectCompare : CExpr {
    std::string op;
    CExprPtr l, r;
    int64_t typeId = 0;
    std::string method;
    bool order = false;
    Val eval(Ctx& c) const override
    {
        Val a = l->eval(c), b = r->eval(c);
        auto isNull = [](const Val& v) { return !v.c || v.c->atomicallyNull; };
        if (isNull(a) || isNull(b))
            return boolVal(-1);
        std::shared_ptr<LoadedUnit> lu = loadForCall(c, typeId);
        auto it = lu->runnable->symbols->names.find(method);
        if (it == lu->runnable->symbols->names.end() || it->second.subs.empty())
            throw plError(6508, "PL/SQL: could not find program unit being called");
        const CSub& sub = *it->second.subs[0];
        auto call = [&](const Val& self, const Val* other) {
            CHeld s, o;
            s.v = self;
            s.type = l->type;
            std::vector<const CExpr*> args { &s };
            if (other) {
                o.v = *other;
                o.type = l->type;
                args.push_back(&o);
            }
            return callSubprogramAt(sub, lu->runnable->unit.get(), args, lu->state.get(), c);
        };
        int k = 0;
        if (order) {
            Val x = call(a, &b);
            if (x.v.isNull())
                return boolVal(-1);
            k = compareValues(x.v, Value::fromInt(0), true, c.s);
        } else {
            Val x = call(a, nullptr), y = call(b, nullptr);
            if (x.v.isNull() || y.v.isNull())
                return boolVal(-1);
            k = compareValues(x.v, y.v, sub.returnType.kind == PlKind::Number, c.s);
        }
        const bool res = op == "=" ? k == 0
            : op == "<>"           ? k != 0
            : op == "<"            ? k < 0
            : op == "<="           ? k <= 0
            : op == ">"            ? k > 0
                                   : k >= 0;
        return boolVal(res ? 1 : 0);
    }
};

} // namespace

std::optional<PlType> Compiler::schemaObjectType(const std::vector<std::string>& name, const Pos& p)
{
    if (name.empty() || name.size() > 2)
        return std::nullopt;
    catalog::Lookup lookup(s.conn, &s);
    std::optional<catalog::ObjectRow> o;
    std::vector<int64_t> passed;
    try {
        o = lookup.resolveObject(name.size() == 2 ? name[0] : "", name.back(), s.schema, true, &passed);
    } catch (const Error&) {
        return std::nullopt;
    }
    if (!o || o->type != catalog::kTypeType)
        return std::nullopt;
    if (o->ownerId != s.userId && !priv::hasObjectPrivilege(s, o->id, priv::ObjectPrivilege::Execute))
        return std::nullopt;
    // the type's text after conditional compilation with the flags it was compiled with
    UnitSource source
        = unitSource(s, StoredUnit { o->id, o->ownerId, o->owner, o->name, o->type, true }, loadSource(s, o->id));
    ParseOutput& parsed = source.parsed;
    if (!parsed.unit || !parsed.unit->objectType || parsed.unit->kind != Unit::Kind::Package)
        return std::nullopt;
    const std::string invalid = "PLS-00905: object " + o->owner + "." + o->name + " is invalid";
    const bool itself = self && self->id == o->id;
    if ((o->status != catalog::kStatusValid && !itself) || resolving.count(o->id))
        fail(p, invalid);
    const Unit& u = *parsed.unit;
    auto info = std::make_shared<ObjectTypeInfo>();
    info->id = o->id;
    info->owner = o->owner;
    info->name = o->name;
    info->instantiable = u.instantiable;
    info->finalType = u.finalType;
    for (const Decl& d : u.decls)
        if (d.kind == DeclKind::Subprogram)
            info->methods.push_back({ d.name, d.subprogram->method, d.subprogram->isFunction,
                d.subprogram->mapMethod, d.subprogram->orderMethod });
    auto rec = std::make_shared<RecordDef>();
    resolving.insert(o->id);
    try {
        for (const Decl::Field& f : u.attributes) {
            rec->names.push_back(f.name);
            rec->types.push_back(resolveType(f.type));
        }
    } catch (const Fail&) {
        resolving.erase(o->id);
        fail(p, invalid);
    }
    resolving.erase(o->id);
    uses(passed);
    dependsOn.push_back(o->id);
    PlType t;
    t.kind = PlKind::Record;
    t.record = std::move(rec);
    t.typeKey = "OBJECT " + o->owner + "." + o->name;
    t.name = o->name;
    t.object = std::move(info);
    return t;
}

// T(args), OWNER.T(args), T.STATIC_METHOD(args), OWNER.T.STATIC_METHOD(args), and what follows them.
CExprPtr Compiler::objectName(const Expr& e, bool asStatement)
{
    const auto& parts = e.parts;
    for (size_t n = 1; n <= 2 && n <= parts.size(); ++n) {
        if (parts[0].hasArgs && n == 2)
            break;
        std::vector<std::string> names;
        for (size_t i = 0; i < n; ++i)
            names.push_back(parts[i].name);
        std::optional<PlType> t = schemaObjectType(names, parts[n - 1].pos);
        if (!t)
            continue;
        if (parts[n - 1].hasArgs)
            return components(objectConstructor(*t, parts[n - 1]), parts, n, asStatement);
        if (n == parts.size())
            fail(parts[n - 1].pos, "PLS-00330: invalid use of type name or subtype name");
        const NamePart& m = parts[n];
        std::shared_ptr<LoadedUnit> lu = unitInterface(s, t->object->id);
        if (!lu || !unitCompiles(s, *lu))
            fail(m.pos, "PLS-00905: object " + t->object->owner + "." + t->object->name + " is invalid");
        auto it = lu->interface->symbols->names.find(m.name);
        if (it == lu->interface->symbols->names.end() || it->second.subs.empty())
            fail(m.pos, "PLS-00302: component '" + m.name + "' must be declared");
        keepInterfaces.push_back(lu->interface);
        CExprPtr call
            = callOf(it->second, m, m.pos, asStatement && n + 1 == parts.size(), t->object->id, 1);
        return components(std::move(call), parts, n + 1, asStatement);
    }
    return nullptr;
}

CExprPtr Compiler::objectConstructor(const PlType& type, const NamePart& part)
{
    const ObjectTypeInfo& info = *type.object;
    if (!info.instantiable)
        fail(part.pos, "PLS-00713: attempt to instantiate a type that is NOT INSTANTIABLE");
    auto wrong = [&] { fail(part.pos, "PLS-00306: wrong number or types of arguments in call to '" + info.name + "'"); };
    std::optional<Fail> declared;
    if (info.hasMethod(info.name)) {
        // The constructors the type declares come first; one with the default's signature hides it.
        std::shared_ptr<LoadedUnit> lu = unitInterface(s, info.id);
        if (!lu || !unitCompiles(s, *lu))
            fail(part.pos, "PLS-00905: object " + info.owner + "." + info.name + " is invalid");
        auto it = lu->interface->symbols->names.find(info.name);
        if (it != lu->interface->symbols->names.end()) {
            keepInterfaces.push_back(lu->interface);
            try {
                return callOf(it->second, part, part.pos, false, info.id, 2, [&]() -> CExprPtr {
                    auto n = std::make_unique<CNewObject>();
                    n->type = type;
                    n->pos = part.pos;
                    n->assignable = true;
                    return n;
                });
            } catch (const Fail& f) {
                declared = f;
            }
        }
    }
    const RecordDef& rec = *type.record;
    if (part.args.size() != rec.names.size()) {
        if (declared)
            throw *declared;
        wrong();
    }
    auto n = std::make_unique<CObjectValue>();
    n->pos = part.pos;
    n->type = type;
    n->args.resize(rec.names.size());
    size_t positional = 0;
    for (const Arg& a : part.args) {
        size_t idx = a.name.empty() ? positional++ : static_cast<size_t>(rec.find(a.name));
        if (idx >= rec.names.size() || n->args[idx]) {
            if (declared)
                throw *declared;
            wrong();
        }
        CExprPtr v = expr(*a.value);
        if (!compatible(rec.types[idx], *v, *a.value)) {
            if (declared)
                throw *declared;
            wrong();
        }
        n->args[idx] = std::move(v);
    }
    return n;
}

CExprPtr Compiler::objectMethod(CExprPtr receiver, const NamePart& part, bool asStatement)
{
    const ObjectTypeInfo& info = *receiver->type.object;
    if (!info.hasMethod(part.name) || part.name == info.name)
        fail(part.pos, "PLS-00302: component '" + part.name + "' must be declared");
    bool member = false;
    for (const ObjectMethodInfo& m : info.methods)
        member = member || (m.name == part.name && m.kind == Subprogram::Method::Member);
    if (!member)
        fail(part.pos, "PLS-00587: a static method cannot be invoked on an instance value");
    std::shared_ptr<LoadedUnit> lu = unitInterface(s, info.id);
    if (!lu || !unitCompiles(s, *lu))
        fail(part.pos, "PLS-00905: object " + info.owner + "." + info.name + " is invalid");
    auto it = lu->interface->symbols->names.find(part.name);
    if (it == lu->interface->symbols->names.end())
        fail(part.pos, "PLS-00302: component '" + part.name + "' must be declared");
    keepInterfaces.push_back(lu->interface);
    std::shared_ptr<CExpr> shared(std::move(receiver));
    return callOf(it->second, part, part.pos, asStatement, info.id, 2, [&]() -> CExprPtr {
        auto n = std::make_unique<CSelfArg>();
        n->inner = shared;
        n->type = shared->type;
        n->pos = shared->pos;
        n->assignable = shared->assignable;
        return n;
    });
}

// Inside a method, an attribute or method of SELF named alone.
CExprPtr Compiler::selfAttribute(const Expr& e, bool asStatement)
{
    const Sym* sym = lookup("SELF");
    if (!sym || sym->k != Sym::K::Var || !sym->type.object || !sym->type.record)
        return nullptr;
    const std::string& n = e.parts[0].name;
    bool member = false; // a static method named alone is called as such, without SELF
    for (const ObjectMethodInfo& m : sym->type.object->methods)
        member = member || (m.name == n && m.kind == Subprogram::Method::Member);
    if (sym->type.record->find(n) < 0 && !member)
        return nullptr;
    return components(var(*sym, e.parts[0].pos), e.parts, 0, asStatement);
}

CExprPtr Compiler::objectCompare(const Expr& e, CExprPtr l, CExprPtr r)
{
    if (!l->type.object || !r->type.object || l->type.typeKey != r->type.typeKey)
        fail(e.pos, "PLS-00306: wrong number or types of arguments in call to '" + e.op + "'");
    const ObjectMethodInfo* m = l->type.object->comparison();
    if (!m)
        fail(e.pos, "PLS-00526: A MAP or ORDER function is required for comparing objects in PL/SQL");
    std::shared_ptr<LoadedUnit> lu = unitInterface(s, l->type.object->id);
    if (!lu || !unitCompiles(s, *lu))
        fail(e.pos, "PLS-00905: object " + l->type.object->owner + "." + l->type.object->name + " is invalid");
    keepInterfaces.push_back(lu->interface);
    auto n = node<CObjectCompare>(e, PlType::boolean());
    n->op = e.op;
    n->typeId = l->type.object->id;
    n->method = m->name;
    n->order = m->order;
    n->l = std::move(l);
    n->r = std::move(r);
    return n;
}

// Objects go only to variables of their own type; the NULL literal makes one atomically NULL.
bool Compiler::objectCompatible(const PlType& to, const CExpr& value, const Expr& valueExpr) const
{
    if (to.object && isNullLiteral(valueExpr))
        return true;
    return to.object && value.type.object && to.typeKey == value.type.typeKey;
}

// The attributes of a type being compiled: each of a type SQL can store, one name once, at least one of them.
void Compiler::checkObjectAttributes(const Unit& spec)
{
    if (spec.attributes.empty())
        note(spec.namePos, "PLS-00589: no attributes found in object type \"" + spec.name + "\"");
    std::set<std::string> seen;
    for (const Decl::Field& f : spec.attributes) {
        if (!seen.insert(f.name).second)
            note(f.pos, "PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted");
        try {
            PlType t = resolveType(f.type);
            const std::string word = f.type.name.size() == 1 ? f.type.name[0] : "";
            const bool plsqlOnly = t.kind == PlKind::Boolean || t.kind == PlKind::RefCursor || t.plsInteger
                || (t.kind == PlKind::Record && !t.object) || (t.kind == PlKind::Table && !t.isDenseCollection())
                || word == "LONG" || word == "STRING";
            if (plsqlOnly || f.type.attr != TypeSpec::Attr::None)
                note(f.type.pos,
                    "PLS-00530: Illegal type used for object type attribute: '"
                        + (word.empty() ? std::string("%TYPE") : word) + "'.");
        } catch (const Fail& x) {
            errors.push_back(x.error);
        }
    }
    int comparisons = 0;
    for (const Decl& d : spec.decls)
        if (d.kind == DeclKind::Subprogram && (d.subprogram->mapMethod || d.subprogram->orderMethod)) {
            const Subprogram& sp = *d.subprogram;
            if (++comparisons > 1)
                note(d.pos, "PLS-00154: An object type may have only 1 MAP or 1 ORDER method.");
            if (!sp.isFunction)
                note(d.pos, "PLS-00155: Only a function may be a MAP, ORDER or CONSTRUCTOR method.");
        }
}

} // namespace engine::plsql
