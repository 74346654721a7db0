// Object types as DDL: the refusals and ORA-02303 before CREATE [OR REPLACE] TYPE ... AS OBJECT is stored, and
// DROP TYPE, which takes the type body with the type.
#include "engine/exec/ddl_object_types.h"

#include "engine/catalog/catalog.h"
#include "engine/exec/ddl_types.h"
#include "engine/plsql/object_types.h"
#include "engine/plsql/stored_units.h"
#include "engine/plsql/unit_store.h"
#include "engine/session/session_state.h"
#include "engine/sql/lexer.h"
#include "engine/storage/sqlite.h"

namespace engine::exec {

bool isObjectTypeStatement(const sql::PlSqlStmt& stmt)
{
    return plsql::isObjectTypeText(plsql::storedText(stmt.text));
}

void createObjectType(SessionState& s, const sql::PlSqlStmt& stmt, std::string_view text, std::string& warning)
{
    const std::string stored = plsql::storedText(stmt.text);
    const size_t at = stmt.text.find(stored);
    const int base = stmt.offset + static_cast<int>(at == std::string::npos ? 0 : at);
    sql::LexResult lx = sql::tokenize(stored);
    bool force = false;
    for (size_t i = 0; i < lx.tokens.size() && i < 12; ++i) {
        const sql::Token& t = lx.tokens[i];
        if (t.isWord("UNDER"))
            throw oraError(3001, "unimplemented feature: object type inheritance (UNDER)", base + t.offset);
        if (t.isWord("OID"))
            throw oraError(3001, "unimplemented feature: OID of an object type", base + t.offset);
        if (t.isWord("FORCE"))
            force = true;
        if (t.isWord("OBJECT"))
            break;
    }
    if (stmt.orReplace && !force && stmt.name) {
        const std::string owner = stmt.name->schema ? stmt.name->schema->name : s.schema;
        if (auto u = catalog::Catalog(s.conn).user(owner))
            if (auto existing = plsql::findUnit(s, u->id, stmt.name->name.name, catalog::kTypeType)) {
                storage::Stmt q(s.conn, R"(SELECT 1 FROM "DEPENDENCY$" d JOIN "OBJ$" o ON o."OBJ#" = d."D_OBJ#"
                    WHERE d."P_OBJ#" = ?1 AND o."TYPE#" IN (2, 13) LIMIT 1)");
                q.bind(1, existing->id);
                if (q.step())
                    throw oraError(2303, "cannot drop or replace a type with type or table dependents",
                        stmt.name->name.offset);
            }
    }
    plsql::createUnit(s, stmt, text, warning);
}

void refuseObjectTypeName(SessionState& s, std::string_view sql, int offset)
{
    sql::LexResult lx = sql::tokenize(sql);
    const std::vector<sql::Token>& t = lx.tokens;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].offset != offset)
            continue;
        auto isName = [](const sql::Token& k) {
            return k.is(sql::TokenKind::Identifier) || k.is(sql::TokenKind::QuotedIdentifier);
        };
        if (!isName(t[i]))
            return;
        std::string owner, name = t[i].text;
        if (i + 2 < t.size() && t[i + 1].is(sql::TokenKind::Dot) && isName(t[i + 2]))
            owner = name, name = t[i + 2].text;
        std::optional<catalog::ObjectRow> o;
        try {
            o = catalog::Lookup(s.conn, &s).resolveObject(owner, name, s.schema, true);
        } catch (const Error&) {
            return;
        }
        if (o && o->type == catalog::kTypeType)
            throw oraError(3001, "unimplemented feature: object type " + o->name + " in SQL (object columns, CAST)",
                offset);
        return;
    }
}

void dropType(SessionState& s, const sql::DropObjectStmt& stmt)
{
    dropCollectionType(s, stmt);
    const std::string owner = stmt.name.schema ? stmt.name.schema->name : s.schema;
    if (auto u = catalog::Catalog(s.conn).user(owner))
        if (auto body = plsql::findUnit(s, u->id, stmt.name.name.name, catalog::kTypeTypeBody))
            plsql::removeUnit(s, body->id);
}

} // namespace engine::exec
