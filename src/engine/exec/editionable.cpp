#include "engine/exec/editionable.h"

#include "engine/session/session_state.h"
#include "engine/storage/sqlite.h"

namespace engine::exec {

namespace {

using storage::Stmt;

int unitType(sql::PlSqlStmt::Unit u)
{
    using U = sql::PlSqlStmt::Unit;
    switch (u) {
    case U::Procedure:
        return catalog::kTypeProcedure;
    case U::Function:
        return catalog::kTypeFunction;
    case U::Package:
        return catalog::kTypePackage;
    case U::PackageBody:
        return catalog::kTypePackageBody;
    case U::Trigger:
        return catalog::kTypeTrigger;
    case U::Type:
        return catalog::kTypeType;
    case U::TypeBody:
        return catalog::kTypeTypeBody;
    case U::AnonymousBlock:
        break;
    }
    return 0;
}

std::optional<catalog::ObjectRow> find(SessionState& s, const EditionableTarget& t, int type)
{
    catalog::Catalog cat(s.conn);
    auto o = cat.object(t.ownerId, t.name, catalog::namespaceOf(type));
    if (o && o->type != type)
        return std::nullopt;
    return o;
}

bool flagged(SessionState& s, int64_t id)
{
    Stmt q(s.conn, R"(SELECT ("FLAGS" & ?2) <> 0 FROM "OBJ$" WHERE "OBJ#" = ?1)");
    q.bind(1, id).bind(2, kFlagNonEditionable);
    return q.step() && sqlite3_column_int64(q.get(), 0) != 0;
}

} // namespace

std::optional<EditionableTarget> editionableBefore(SessionState& s, const sql::Statement& stmt)
{
    const sql::ObjectName* name = nullptr;
    bool orReplace = false;
    EditionableTarget t;
    if (const auto* p = stmt.as<sql::PlSqlStmt>(); p && p->name) {
        name = &*p->name;
        t.type = unitType(p->unit);
        orReplace = p->orReplace;
    } else if (const auto* v = stmt.as<sql::CreateViewStmt>()) {
        name = &v->view;
        t.type = catalog::kTypeView;
        orReplace = v->orReplace;
    } else if (const auto* y = stmt.as<sql::CreateSynonymStmt>(); y && !y->isPublic) {
        name = &y->synonym;
        t.type = catalog::kTypeSynonym;
        orReplace = y->orReplace;
    }
    if (!name || t.type == 0 || name->dblink)
        return std::nullopt;
    catalog::Catalog cat(s.conn);
    auto owner = cat.user(name->schema ? name->schema->name : s.schema);
    if (!owner)
        return std::nullopt;
    t.ownerId = owner->id;
    t.name = name->name.name;
    if (auto o = find(s, t, t.type)) {
        t.existed = true;
        t.nonEditionable = flagged(s, o->id);
        if (orReplace && stmt.editionable && *stmt.editionable == t.nonEditionable)
            throw oraError(38824,
                "A CREATE OR REPLACE command may not change the EDITIONABLE property of an existing object.",
                stmt.offset);
    }
    return t;
}

void editionableAfter(SessionState& s, const sql::Statement& stmt, const EditionableTarget& t)
{
    auto o = find(s, t, t.type);
    if (!o)
        return;
    bool nonEditionable = t.nonEditionable;
    if (stmt.editionable) {
        nonEditionable = !*stmt.editionable;
    } else if (!t.existed && (t.type == catalog::kTypePackageBody || t.type == catalog::kTypeTypeBody)) {
        const int spec = t.type == catalog::kTypePackageBody ? catalog::kTypePackage : catalog::kTypeType;
        if (auto head = find(s, t, spec))
            nonEditionable = flagged(s, head->id);
    }
    Stmt u(s.conn, R"(UPDATE "OBJ$" SET "FLAGS" = CASE WHEN ?2 THEN "FLAGS" | ?3 ELSE "FLAGS" & ~?3 END
        WHERE "OBJ#" = ?1)");
    u.bind(1, o->id).bind(2, nonEditionable ? 1 : 0).bind(3, kFlagNonEditionable).run();
}

} // namespace engine::exec
