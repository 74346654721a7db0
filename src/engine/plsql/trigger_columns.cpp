// Which columns a trigger uses, read from its text: NEW.column and OLD.column under the trigger's REFERENCING
// names (with a colon in the body, without one in WHEN), assigned when := or INTO comes before or after them.
#include "engine/plsql/trigger_columns.h"

#include "engine/catalog/catalog.h"
#include "engine/session/session_state.h"
#include "engine/sql/lexer.h"
#include "engine/storage/sqlite.h"

#include <algorithm>
#include <map>

namespace engine::plsql {

namespace {

void scan(std::string_view text, bool colon, const Unit& h, std::map<std::string, int>& uses)
{
    std::vector<sql::Token> toks;
    for (const sql::Token& t : sql::tokenize(text).tokens)
        if (t.kind != sql::TokenKind::Comment)
            toks.push_back(t);
    for (size_t i = 0; i + 2 < toks.size(); ++i) {
        const sql::Token& t = toks[i];
        const bool named = colon ? t.kind == sql::TokenKind::Bind : t.kind == sql::TokenKind::Identifier;
        if (!named || toks[i + 1].kind != sql::TokenKind::Dot)
            continue;
        const bool isNew = t.text == h.referencingNew;
        if (!isNew && t.text != h.referencingOld)
            continue;
        const sql::Token& column = toks[i + 2];
        if (column.kind != sql::TokenKind::Identifier && column.kind != sql::TokenKind::QuotedIdentifier)
            continue;
        const bool assigned = (i + 3 < toks.size() && toks[i + 3].kind == sql::TokenKind::Assign)
            || (i > 0 && toks[i - 1].isWord("INTO"));
        int& use = uses[column.text];
        use |= !isNew ? kOldIn : assigned ? kNewOut : kNewIn;
    }
}

} // namespace

std::vector<TriggerColumn> triggerColumns(const TriggerUnit& t, const std::vector<std::string>& columns)
{
    const Unit& h = *t.header;
    std::map<std::string, int> uses;
    for (const std::string& c : h.updateColumns)
        uses[c] |= kColumnList;
    scan(t.blockText, true, h, uses);
    if (!t.whenText.empty())
        scan(t.whenText, false, h, uses);
    std::vector<TriggerColumn> out;
    for (const std::string& c : columns)
        if (auto it = uses.find(c); it != uses.end())
            out.push_back({ c, it->second });
    return out;
}

void storeTriggerColumns(SessionState& s, const TriggerUnit& t)
{
    std::vector<std::string> names;
    catalog::Catalog cat(s.conn);
    for (const catalog::ColumnRow& c : cat.columns(t.tableId))
        names.push_back(c.name);
    storage::Stmt d(s.conn, R"(DELETE FROM "TRIGGERCOL$" WHERE "OBJ#" = ?1)");
    d.bind(1, t.id).run();
    storage::Stmt ins(s.conn, R"(INSERT INTO "TRIGGERCOL$" ("OBJ#", "COLUMN", "TYPE#") VALUES (?1, ?2, ?3))");
    for (const TriggerColumn& c : triggerColumns(t, names)) {
        ins.bind(1, t.id).bind(2, c.name).bind(3, static_cast<int64_t>(c.use)).run();
        sqlite3_reset(ins.get());
    }
}

} // namespace engine::plsql
