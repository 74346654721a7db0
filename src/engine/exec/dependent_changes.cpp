// Fine-grained invalidation after ALTER TABLE, as Oracle has it since release 11: a view or stored unit that
// depends on the table stays VALID unless the change touches what it uses. What a dependent uses is read from its
// text: the columns it names, every column when it selects * or declares %ROWTYPE, or inserts without a column
// list. A name shared with another table's column counts too, so a dependent is at worst invalidated where Oracle
// would keep it, and compiled again when next used.
#include "engine/exec/ddl_support.h"

#include "engine/plsql/unit_store.h"
#include "engine/session/session_state.h"
#include "engine/sql/lexer.h"
#include "engine/storage/sqlite.h"

#include <algorithm>
#include <cctype>

namespace engine::exec {

using storage::Stmt;

namespace {

bool isWord(const sql::Token& t, const char* w)
{
    return t.kind == sql::TokenKind::Identifier && t.text == w;
}

// Whether a dependent with this text (a view's query or a unit's source) uses what changed.
bool usesChange(std::string text, bool view, const TableChange& change)
{
    if (change.everything)
        return true;
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // %ROWTYPE depends on every column; %TYPE on the column named before it.
    bool everyColumn = !view && upper.find("%ROWTYPE") != std::string::npos;
    std::replace(text.begin(), text.end(), '%', ' ');
    sql::LexResult lex = sql::tokenize(text);
    if (lex.error)
        return true;
    const auto& toks = lex.tokens;
    for (size_t i = 0; i < toks.size(); ++i) {
        const sql::Token& t = toks[i];
        if ((t.kind == sql::TokenKind::Identifier || t.kind == sql::TokenKind::QuotedIdentifier)
            && change.columns.count(t.text))
            return true;
        if (t.kind == sql::TokenKind::Star && i > 0) {
            const sql::Token& p = toks[i - 1];
            if (isWord(p, "SELECT") || isWord(p, "DISTINCT") || isWord(p, "UNIQUE") || isWord(p, "ALL")
                || p.kind == sql::TokenKind::Comma || p.kind == sql::TokenKind::Dot)
                everyColumn = true;
        }
        if (isWord(t, "INSERT") && i + 1 < toks.size() && isWord(toks[i + 1], "INTO")) {
            size_t j = i + 2;
            while (j < toks.size()
                && (toks[j].kind == sql::TokenKind::Identifier || toks[j].kind == sql::TokenKind::QuotedIdentifier
                    || toks[j].kind == sql::TokenKind::Dot || toks[j].kind == sql::TokenKind::At)
                && !isWord(toks[j], "VALUES") && !isWord(toks[j], "SELECT") && !isWord(toks[j], "WITH"))
                ++j;
            if (j < toks.size()
                && (isWord(toks[j], "VALUES") || isWord(toks[j], "SELECT") || isWord(toks[j], "WITH")
                    || (toks[j].kind == sql::TokenKind::LParen && j + 1 < toks.size()
                        && (isWord(toks[j + 1], "SELECT") || isWord(toks[j + 1], "WITH")))))
                everyColumn = true;
        }
    }
    // A view keeps the columns it was created with: a column added to the table is none of them.
    return everyColumn && (!change.columns.empty() || (change.columnSet && !view));
}

} // namespace

void invalidateDependentsOf(DdlContext& ctx, int64_t tableId, const TableChange& change)
{
    if (change.everything) {
        invalidateDependents(ctx, tableId);
        return;
    }
    if (!change.columnSet && change.columns.empty())
        return;
    std::vector<int64_t> dependents;
    {
        Stmt q(ctx.s.conn, R"(SELECT d."D_OBJ#" FROM "DEPENDENCY$" d JOIN "OBJ$" o ON o."OBJ#" = d."D_OBJ#"
            WHERE d."P_OBJ#" = ?1 AND o."STATUS" = 1)");
        q.bind(1, tableId);
        while (q.step())
            dependents.push_back(q.int64(0));
    }
    for (int64_t id : dependents) {
        std::string text;
        bool view = false;
        {
            Stmt v(ctx.s.conn, R"(SELECT "TEXT" FROM "VIEW$" WHERE "OBJ#" = ?1)");
            v.bind(1, id);
            if (v.step()) {
                text = v.text(0);
                view = true;
            }
        }
        if (!view)
            text = plsql::loadSource(ctx.s, id);
        if (!text.empty() && !usesChange(text, view, change))
            continue;
        catalog::Catalog(ctx.s.conn).setStatus(id, catalog::kStatusInvalid);
        invalidateDependents(ctx, id);
    }
}

} // namespace engine::exec
