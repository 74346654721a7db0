// The catalog rows of an object type that the dictionary views read (ALL_TYPES, ALL_TYPE_ATTRS, ALL_TYPE_METHODS):
// ARGUMENT$ rows of the type's OBJ#, told apart from a collection type's element row by PLS_TYPE.
#include "engine/plsql/object_types.h"

#include "engine/sql/lexer.h"
#include "engine/storage/sqlite.h"
#include "engine/session/session_state.h"

#include <map>
#include <optional>

namespace engine::plsql {

bool isObjectTypeText(std::string_view stored)
{
    sql::LexResult lx = sql::tokenize(stored);
    std::vector<const sql::Token*> t;
    for (const sql::Token& k : lx.tokens)
        if (!k.is(sql::TokenKind::Comment))
            t.push_back(&k);
    // TYPE name [. name] [FORCE] [OID '...'] [AUTHID x] AS|IS OBJECT, or ... UNDER
    for (size_t i = 0; i + 1 < t.size() && i < 12; ++i) {
        if (t[i]->isWord("UNDER"))
            return true;
        if ((t[i]->isWord("AS") || t[i]->isWord("IS")) && t[i + 1]->isWord("OBJECT"))
            return true;
    }
    return false;
}

namespace {

// Oracle's type code and the length, precision and scale ALL_TYPE_ATTRS shows for an attribute as written.
struct AttrType {
    int code = 0;
    std::string name;
    std::optional<int> length, precision, scale;
    std::string charUsed, typeOwner;
};

AttrType attrType(const TypeSpec& t, const std::string& typeOwner)
{
    AttrType a;
    const std::string w = t.name.empty() ? "" : t.name.back();
    a.name = w;
    if (t.name.size() == 1 && (w == "VARCHAR2" || w == "VARCHAR")) {
        a.code = 1, a.name = "VARCHAR2", a.length = t.size, a.charUsed = t.charSemantics ? "C" : "B";
    } else if (t.name.size() == 1 && (w == "CHAR" || w == "CHARACTER")) {
        a.code = 96, a.name = "CHAR", a.length = t.size > 0 ? t.size : 1, a.charUsed = t.charSemantics ? "C" : "B";
    } else if (t.name.size() == 1 && (w == "NUMBER" || w == "DECIMAL" || w == "NUMERIC")) {
        a.code = 2, a.name = "NUMBER";
        if (t.size > 0)
            a.precision = t.size, a.scale = t.scale > 0 ? t.scale : 0;
    } else if (t.name.size() == 1 && (w == "INTEGER" || w == "INT" || w == "SMALLINT")) {
        a.code = 2, a.name = "INTEGER", a.scale = 0;
    } else if (t.name.size() == 1 && w == "FLOAT") {
        a.code = 2, a.name = "FLOAT", a.precision = t.size > 0 ? t.size : 126;
    } else if (t.name.size() == 1 && w == "DATE") {
        a.code = 12;
    } else if (t.name.size() == 1 && (w == "CLOB" || w == "BLOB")) {
        a.code = w == "CLOB" ? 112 : 113;
    } else if (t.name.size() == 1 && w == "RAW") {
        a.code = 23, a.length = t.size;
    } else {
        // another object type of the schema
        a.code = 108;
        a.typeOwner = t.name.size() == 2 ? t.name[0] : typeOwner;
    }
    return a;
}

} // namespace

void storeObjectTypeRows(SessionState& s, int64_t id, const Unit* unit)
{
    storage::Stmt del(s.conn, R"(DELETE FROM "ARGUMENT$" WHERE "OBJ#" = ?1)");
    del.bind(1, id).run();
    storage::Stmt ins(s.conn, R"(INSERT INTO "ARGUMENT$" ("OBJ#", "PROCEDURE$", "OVERLOAD#", "PROCEDURE#",
        "POSITION#", "SEQUENCE#", "ARGUMENT", "TYPE#", "LENGTH", "PRECISION#", "SCALE", "TYPE_OWNER", "TYPE_NAME",
        "TYPE_SUBNAME", "PLS_TYPE", "CHAR_USED") VALUES (?1, ?2, 0, ?3, ?4, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12,
        ?13, ?14))");
    auto opt = [&](int i, const std::optional<int>& v) {
        if (v)
            ins.bind(i, *v);
        else
            ins.bindNull(i);
    };
    auto text = [&](int i, const std::string& v) {
        if (v.empty())
            ins.bindNull(i);
        else
            ins.bind(i, v);
    };
    ins.bind(1, id).bindNull(2).bindNull(3).bind(4, 0).bindNull(5).bind(6, 108);
    ins.bind(7, !unit || unit->finalType ? 1 : 0).bind(8, !unit || unit->instantiable ? 1 : 0).bindNull(9);
    ins.bindNull(10).bindNull(11).bindNull(12).bind(13, "OBJECT").bindNull(14).run();
    if (!unit)
        return;
    const std::string owner = unit->owner.empty() ? s.schema : unit->owner;
    int no = 0;
    for (const Decl::Field& f : unit->attributes) {
        AttrType a = attrType(f.type, owner);
        ins.bind(1, id).bindNull(2).bindNull(3).bind(4, ++no).bind(5, f.name).bind(6, a.code);
        opt(7, a.length);
        opt(8, a.precision);
        opt(9, a.scale);
        text(10, a.typeOwner);
        ins.bind(11, a.name).bindNull(12).bind(13, "ATTRIBUTE");
        text(14, a.charUsed);
        ins.run();
    }
    no = 0;
    for (const Decl& d : unit->decls) {
        if (d.kind != DeclKind::Subprogram)
            continue;
        const Subprogram& sp = *d.subprogram;
        ++no;
        ins.bind(1, id).bind(2, d.name).bind(3, no).bind(4, no).bindNull(5).bind(6, 0);
        ins.bind(7, static_cast<int>(sp.params.size())).bind(8, sp.isFunction ? 1 : 0).bindNull(9).bindNull(10);
        ins.bind(11, sp.method == Subprogram::Method::Static ? "STATIC"
                : sp.method == Subprogram::Method::Constructor ? "CONSTRUCTOR"
                                                               : "MEMBER");
        ins.bind(12, sp.mapMethod ? "MAP" : sp.orderMethod ? "ORDER" : "PUBLIC").bind(13, "METHOD").bindNull(14);
        ins.run();
    }
}

} // namespace engine::plsql
