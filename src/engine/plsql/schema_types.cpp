// Collection types of the schema in PL/SQL and SQL. A type's element and kind are the ARGUMENT$ row at POSITION# 0
// that CREATE TYPE wrote (exec/ddl_types.cpp); the PL/SQL type made from it is the one PL/SQL-declared collections
// have, so variables, parameters, results, constructors and methods of both run the same code. Its key names the
// type of the schema, so values pass between units that name the same type, and SQL reads it in TABLE() outside
// PL/SQL as well. SYS.ODCINUMBERLIST, ODCIVARCHAR2LIST and ODCIDATELIST are built in: VARRAY(32767) of NUMBER,
// VARCHAR2(4000) and DATE, reached as SYS.name or through their public synonyms.
#include "engine/plsql/schema_types.h"

#include "engine/catalog/catalog.h"
#include "engine/plsql/compiler_impl.h"
#include "engine/plsql/table_collection.h"
#include "engine/priv/privileges.h"
#include "engine/session/session_state.h"
#include "engine/storage/sqlite.h"

namespace engine::plsql {

namespace {

constexpr const char* kKeyPrefix = "SQL:";

PlType collectionOf(PlType element, bool varray, int64_t limit, const std::string& owner, const std::string& name)
{
    PlType t = PlType::of(PlKind::Table);
    t.coll = varray ? CollKind::Varray : CollKind::Nested;
    t.limit = varray ? limit : 0;
    t.element = std::make_shared<PlType>(std::move(element));
    t.name = name;
    t.typeKey = kKeyPrefix + owner + "." + name;
    return t;
}

std::optional<SchemaCollectionType> builtInType(const std::string& name)
{
    PlType element;
    if (name == "ODCINUMBERLIST")
        element = PlType::number();
    else if (name == "ODCIVARCHAR2LIST")
        element = PlType::varchar2(4000);
    else if (name == "ODCIDATELIST")
        element = PlType::date();
    else
        return std::nullopt;
    SchemaCollectionType r;
    r.type = collectionOf(std::move(element), true, 32767, "SYS", name);
    return r;
}

// The element as CREATE TYPE stored it.
std::optional<PlType> storedElement(SessionState& s, int64_t id, bool& varray, int64_t& limit)
{
    storage::Stmt q(s.conn, R"(SELECT "TYPE#", "LENGTH", "PRECISION#", "SCALE", "DEFLENGTH", "TYPE_NAME", "PLS_TYPE"
        FROM "ARGUMENT$" WHERE "OBJ#" = ?1 AND "POSITION#" = 0)");
    q.bind(1, id);
    if (!q.step())
        return std::nullopt;
    const std::string kind = q.text(6);
    if (kind != "TABLE" && kind != "VARYING ARRAY")
        return std::nullopt;
    varray = kind == "VARYING ARRAY";
    limit = q.isNull(4) ? 0 : q.int64(4);
    const int typeNo = static_cast<int>(q.int64(0));
    const std::string typeName = q.text(5);
    PlType e;
    switch (typeNo) {
    case 1:
        e = PlType::varchar2(static_cast<int>(q.int64(1)));
        break;
    case 96:
        e = PlType::of(PlKind::Char);
        e.size = static_cast<int>(q.int64(1));
        break;
    case 2:
        if (typeName == "INTEGER") {
            e = PlType::integer();
        } else {
            e = PlType::number();
            if (typeName == "NUMBER" && !q.isNull(2)) {
                e.precision = static_cast<int>(q.int64(2));
                e.scale = q.isNull(3) ? 0 : static_cast<int>(q.int64(3));
                e.scaleDeclared = true;
            }
        }
        break;
    case 12:
        e = PlType::date();
        break;
    case 112:
        e = PlType::of(PlKind::Clob);
        break;
    case 113:
        e = PlType::of(PlKind::Blob);
        break;
    case 23:
        e = PlType::of(PlKind::Raw);
        e.size = static_cast<int>(q.int64(1));
        break;
    default:
        return std::nullopt;
    }
    return e;
}

} // namespace

std::optional<SchemaCollectionType> schemaCollectionType(
    SessionState& s, const std::string& owner, const std::string& name)
{
    catalog::Lookup lookup(s.conn, &s);
    std::vector<int64_t> passed;
    std::optional<catalog::ObjectRow> o;
    try {
        o = lookup.resolveObject(owner, name, s.schema, true, &passed);
    } catch (const Error&) {
        o.reset();
    }
    if (!o || (o->type == catalog::kTypeSynonym)) {
        // SYS's own list types, named with their owner or through their public synonyms.
        if (owner.empty() || owner == "SYS")
            return builtInType(name);
        return std::nullopt;
    }
    if (o->type != catalog::kTypeType)
        return std::nullopt;
    if (o->ownerId != s.userId && !priv::hasObjectPrivilege(s, o->id, priv::ObjectPrivilege::Execute))
        return std::nullopt;
    bool varray = false;
    int64_t limit = 0;
    std::optional<PlType> element = storedElement(s, o->id, varray, limit);
    if (!element)
        return std::nullopt;
    SchemaCollectionType r;
    r.valid = o->status == catalog::kStatusValid;
    r.qualifiedName = o->owner + "." + o->name;
    r.type = collectionOf(std::move(*element), varray, limit, o->owner, o->name);
    r.objectId = o->id;
    r.synonyms = std::move(passed);
    return r;
}

bool isSchemaType(const PlType& t)
{
    return t.typeKey.rfind(kKeyPrefix, 0) == 0;
}

std::optional<bind::SessionContext::StoredCollectionFunction> sqlTypeConstructor(
    SessionState& s, const std::vector<std::string>& parts)
{
    if (parts.empty() || parts.size() > 2)
        return std::nullopt;
    std::optional<SchemaCollectionType> t = schemaCollectionType(s, parts.size() == 2 ? parts[0] : "", parts.back());
    if (!t)
        return std::nullopt;
    if (!t->valid)
        throw oraError(4063, "type " + t->qualifiedName + " has errors");
    bind::SessionContext::StoredCollectionFunction f;
    f.rows = collectionRowsOf(t->type);
    f.objectId = t->objectId;
    f.constructorLimit = t->type.coll == CollKind::Varray ? t->type.limit : -1;
    return f;
}

// ---- the compiler's use of them

std::optional<PlType> Compiler::schemaType(const std::string& owner, const std::string& name, const Pos& p)
{
    std::optional<SchemaCollectionType> t = schemaCollectionType(s, owner, name);
    if (!t)
        return std::nullopt;
    if (!t->valid)
        fail(p, "PLS-00905: object " + t->qualifiedName + " is invalid");
    uses(t->synonyms);
    if (t->objectId)
        dependsOn.push_back(t->objectId);
    return t->type;
}

// type(e1, ...) or owner.type(e1, ...) where the name is a collection type of the schema: its constructor, and what
// follows it in the name.
CExprPtr Compiler::schemaTypeName(const Expr& e, bool asStatement)
{
    const auto& parts = e.parts;
    std::optional<PlType> t;
    size_t i = 1;
    if (!parts[0].hasArgs || parts.size() == 1)
        t = schemaType("", parts[0].name, parts[0].pos);
    if (!t && parts.size() >= 2 && !parts[0].hasArgs) {
        t = schemaType(parts[0].name, parts[1].name, parts[1].pos);
        i = 2;
    }
    if (!t)
        return nullptr;
    const NamePart& head = parts[i - 1];
    if (!head.hasArgs)
        fail(head.pos, "PLS-00330: invalid use of type name or subtype name");
    return components(constructor(*t, head), parts, i, asStatement);
}

} // namespace engine::plsql
