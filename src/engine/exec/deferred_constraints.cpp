// Deferrable constraints. Each one's row checks stay where they are (the constraint triggers for CHECK, NOT NULL and
// foreign keys; the end of the statement for keys, whose SQLite index is not unique) and ask ORA_CON_IMMEDIATE last:
// while the constraint is deferred, a row that breaks it passes and the constraint is noted as owed. COMMIT (and
// SET CONSTRAINTS ... IMMEDIATE) then checks each owed constraint over its whole table, as ENABLE VALIDATE would.
#include "engine/exec/deferred_constraints.h"

#include "engine/exec/ddl_support.h"
#include "engine/session/read_consistency.h"
#include "engine/session/session_state.h"
#include "engine/storage/database_state.h"
#include "engine/storage/sqlite.h"

#include <QString>

#include <mutex>
#include <optional>

namespace engine::exec {

using catalog::ColumnRow;
using catalog::ConstraintRow;
using storage::quoteIdent;

namespace {

void immediateFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* s = static_cast<SessionState*>(sqlite3_user_data(ctx));
    const int64_t id = sqlite3_value_int64(argv[0]);
    const bool initially = sqlite3_value_int(argv[1]) != 0;
    if (!constraintDeferred(*s, id, true, initially)) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    notePending(*s, id, argc > 2 && sqlite3_value_int(argv[2]) != 0);
    sqlite3_result_int(ctx, 0);
}

std::string column(const std::vector<ColumnRow>& cols, int no)
{
    for (const ColumnRow& c : cols)
        if (c.col == no)
            return quoteIdent(c.physicalName);
    return "NULL";
}

const ColumnRow* columnRow(const std::vector<ColumnRow>& cols, int no)
{
    for (const ColumnRow& c : cols)
        if (c.col == no)
            return &c;
    return nullptr;
}

// A check reads committed rows and the transaction's own, at a snapshot of its own.
bool anyRow(SessionState& s, const std::string& sql)
{
    std::vector<std::string> tables;
    session::tablesIn(sql, tables);
    session::StatementReads reads(s, tables);
    storage::Stmt q(s.conn, reads.sql(sql));
    return q.step();
}

// The error a constraint's rows give now, if they break it.
std::optional<Error> violation(SessionState& s, const ConstraintRow& c)
{
    catalog::Catalog cat(s.conn);
    auto table = cat.objectById(c.tableId);
    if (!table || !c.enabled)
        return std::nullopt;
    const auto cols = cat.columns(c.tableId);
    const std::string t = quoteIdent(catalog::physicalTableName(c.tableId));
    const std::string name = qualified(c.owner, c.name);
    switch (c.type) {
    case catalog::kConNotNull: {
        const ColumnRow* col = columnRow(cols, c.columns.at(0));
        if (col && anyRow(s, "SELECT 1 FROM " + t + " WHERE " + quoteIdent(col->physicalName) + " IS NULL LIMIT 1"))
            return oraError(1400,
                "cannot insert NULL into (\"" + table->owner + "\".\"" + table->name + "\".\"" + col->name + "\")");
        break;
    }
    case catalog::kConCheck: {
        DdlContext ctx { s, {}, {} };
        if (anyRow(s, "SELECT 1 FROM " + t + " WHERE NOT (" + conditionSql(ctx, *table, c.condition) + ") LIMIT 1"))
            return oraError(2290, "check constraint (" + name + ") violated");
        break;
    }
    case catalog::kConPrimary:
    case catalog::kConUnique: {
        std::string list, anyValue;
        for (int no : c.columns) {
            list += (list.empty() ? "" : ", ") + column(cols, no);
            anyValue += (anyValue.empty() ? "" : " OR ") + column(cols, no) + " IS NOT NULL";
        }
        if (anyRow(s,
                "SELECT 1 FROM " + t + " WHERE " + anyValue + " GROUP BY " + list + " HAVING count(*) > 1 LIMIT 1"))
            return oraError(1, "unique constraint (" + name + ") violated");
        break;
    }
    case catalog::kConForeign: {
        auto parent = c.refConstraint ? cat.constraintById(*c.refConstraint) : std::nullopt;
        if (!parent)
            break;
        const auto pcols = cat.columns(parent->tableId);
        std::string where, match;
        for (size_t i = 0; i < c.columns.size() && i < parent->columns.size(); ++i) {
            where += "c." + column(cols, c.columns[i]) + " IS NOT NULL AND ";
            match += std::string(i ? " AND " : "") + "p." + column(pcols, parent->columns[i]) + " = c."
                + column(cols, c.columns[i]);
        }
        if (anyRow(s,
                "SELECT 1 FROM " + t + " c WHERE " + where + "NOT EXISTS (SELECT 1 FROM "
                    + quoteIdent(catalog::physicalTableName(parent->tableId)) + " p WHERE " + match + ") LIMIT 1")) {
            const bool childSide = !s.constraintModes.parentSide.count(c.id);
            if (childSide)
                return oraError(2291, "integrity constraint (" + name + ") violated - parent key not found");
            return oraError(2292, "integrity constraint (" + name + ") violated - child record found");
        }
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

// Checks the owed constraints among ids (all owed ones when ids is empty and all is true); throws the first error.
void checkOwed(SessionState& s, const std::set<int64_t>& ids, bool all)
{
    std::lock_guard conn(s.connMutex);
    catalog::Catalog cat(s.conn);
    for (int64_t id : s.constraintModes.pending) {
        if (!all && !ids.count(id))
            continue;
        if (auto c = cat.constraintById(id))
            if (auto e = violation(s, *c))
                throw *e;
    }
}

void forgetOwed(SessionState& s, const std::set<int64_t>& ids, bool all)
{
    auto& m = s.constraintModes;
    for (auto it = m.pending.begin(); it != m.pending.end();) {
        if (all || ids.count(*it)) {
            m.parentSide.erase(*it);
            it = m.pending.erase(it);
        } else {
            ++it;
        }
    }
}

std::string upper(const std::string& t)
{
    return QString::fromStdString(t).toUpper().toStdString();
}

} // namespace

void registerDeferredConstraintFunctions(SessionState& s)
{
    sqlite3_create_function(s.conn, kConstraintImmediateFunction, 2, SQLITE_UTF8, &s, immediateFn, nullptr, nullptr);
    sqlite3_create_function(s.conn, kConstraintImmediateFunction, 3, SQLITE_UTF8, &s, immediateFn, nullptr, nullptr);
}

bool constraintDeferred(const SessionState& s, int64_t id, bool deferrable, bool initiallyDeferred)
{
    if (!deferrable)
        return false;
    const auto& m = s.constraintModes;
    if (auto it = m.byId.find(id); it != m.byId.end())
        return it->second;
    if (m.all)
        return *m.all;
    if (s.sessionConstraintsDeferred)
        return *s.sessionConstraintsDeferred;
    return initiallyDeferred;
}

std::string immediateCondition(const ConstraintRow& c, bool parentSide)
{
    if (!c.deferrable)
        return {};
    return std::string(" AND ") + kConstraintImmediateFunction + "(" + std::to_string(c.id) + ", "
        + (c.initiallyDeferred ? "1" : "0") + (parentSide ? ", 1" : "") + ")";
}

void notePending(SessionState& s, int64_t id, bool parentSide)
{
    s.constraintModes.pending.insert(id);
    if (parentSide)
        s.constraintModes.parentSide.insert(id);
}

ExecResult setConstraints(SessionState& s, const sql::SetConstraintsStmt& st)
{
    std::vector<ConstraintRow> named;
    {
        std::lock_guard conn(s.connMutex);
        catalog::Catalog cat(s.conn);
        for (const sql::ObjectName& n : st.names) {
            std::optional<ConstraintRow> c;
            if (auto u = cat.user(n.schema ? n.schema->name : s.schema))
                c = cat.constraint(u->id, n.name.name);
            if (!c)
                throw oraError(2448, "constraint does not exist", n.name.offset);
            if (!c->deferrable && st.deferred)
                throw oraError(2447, "cannot defer a constraint that is not deferrable", n.name.offset);
            named.push_back(*c);
        }
    }
    std::set<int64_t> ids;
    for (const ConstraintRow& c : named)
        ids.insert(c.id);
    if (!st.deferred) {
        checkOwed(s, ids, st.all);
        forgetOwed(s, ids, st.all);
    }
    auto& m = s.constraintModes;
    if (st.all) {
        m.all = st.deferred;
        m.byId.clear();
    }
    for (const ConstraintRow& c : named)
        if (c.deferrable)
            m.byId[c.id] = st.deferred;
    ExecResult r;
    r.kind = StatementKind::SetTransaction;
    return r;
}

void setSessionConstraints(SessionState& s, const std::string& value, int offset)
{
    const std::string v = upper(value);
    std::optional<bool> mode;
    if (v == "IMMEDIATE")
        mode = false;
    else if (v == "DEFERRED")
        mode = true;
    else if (v != "DEFAULT")
        throw oraError(922, "missing or invalid option", offset);
    if (mode == std::optional<bool>(false)) {
        checkOwed(s, {}, true);
        forgetOwed(s, {}, true);
    }
    s.sessionConstraintsDeferred = mode;
    // The session's setting holds from now on: the transaction's own SET CONSTRAINTS give way to it.
    s.constraintModes.all.reset();
    s.constraintModes.byId.clear();
}

void modifyConstraintState(DdlContext& ctx, const ConstraintRow& c, const sql::Constraint& state, int offset)
{
    if (state.deferrable || state.notDeferrable)
        throw oraError(3001, "unimplemented feature: MODIFY CONSTRAINT changing DEFERRABLE", offset);
    if (!state.indexText.empty())
        throw oraError(3001, "unimplemented feature: MODIFY CONSTRAINT ... USING INDEX", offset);
    if (!state.initiallyDeferred && !state.initiallyImmediate) {
        // The state was the ENABLE, VALIDATE or RELY its caller applied; nothing at all is Oracle's ORA-00905.
        if (!state.enable && !state.validate && !state.rely)
            throw oraError(905, "missing keyword", offset);
        return;
    }
    if (state.initiallyDeferred && !c.deferrable)
        throw oraError(2447, "cannot defer a constraint that is not deferrable", offset);
    storage::Stmt u(ctx.s.conn,
        R"(UPDATE "CDEF$" SET "GENERATED" = ("GENERATED" & ~4) | ?2, "MTIME" = datetime('now') WHERE "CON#" = ?1)");
    u.bind(1, c.id).bind(2, state.initiallyDeferred ? 4 : 0).run();
}

bool hasDeferrableKeys(SessionState& s, int64_t tableId)
{
    auto& cache = s.deferrableKeys;
    const uint64_t generation = s.db->ddlGeneration.load();
    if (cache.generation != generation) {
        cache.byTable.clear();
        cache.generation = generation;
    }
    auto it = cache.byTable.find(tableId);
    if (it == cache.byTable.end()) {
        std::vector<session::DeferrableKeyCheck> checks;
        std::lock_guard conn(s.connMutex);
        catalog::Catalog cat(s.conn);
        std::vector<ColumnRow> cols;
        for (const ConstraintRow& c : cat.constraints(tableId)) {
            if ((c.type != catalog::kConPrimary && c.type != catalog::kConUnique) || !c.deferrable || !c.enabled)
                continue;
            if (cols.empty())
                cols = cat.columns(tableId);
            const std::string t = quoteIdent(catalog::physicalTableName(tableId));
            const std::string rowNo = quoteIdent(catalog::kRowNumberColumn);
            std::string anyValue, same;
            for (int no : c.columns) {
                anyValue += (anyValue.empty() ? "" : " OR ") + ("a." + column(cols, no)) + " IS NOT NULL";
                same += " AND b." + column(cols, no) + " IS a." + column(cols, no);
            }
            session::DeferrableKeyCheck k;
            k.id = c.id;
            k.initiallyDeferred = c.initiallyDeferred;
            k.name = qualified(c.owner, c.name);
            k.duplicateOfRow = "SELECT 1 FROM " + t + " a WHERE a." + rowNo + " = ?1 AND (" + anyValue
                + ") AND EXISTS (SELECT 1 FROM " + t + " b WHERE b." + rowNo + " <> a." + rowNo + same + ")";
            checks.push_back(std::move(k));
        }
        it = cache.byTable.emplace(tableId, std::move(checks)).first;
    }
    return !it->second.empty();
}

void checkDeferrableKeys(SessionState& s, int64_t tableId, const std::vector<int64_t>& rows)
{
    if (rows.empty() || !hasDeferrableKeys(s, tableId))
        return;
    std::lock_guard conn(s.connMutex);
    for (const session::DeferrableKeyCheck& k : s.deferrableKeys.byTable.at(tableId)) {
        const bool deferred = constraintDeferred(s, k.id, true, k.initiallyDeferred);
        if (deferred && s.constraintModes.pending.count(k.id))
            continue;
        storage::Stmt q(s.conn, k.duplicateOfRow);
        for (int64_t row : rows) {
            q.bind(1, row);
            const bool duplicate = q.step();
            sqlite3_reset(q.get());
            if (!duplicate)
                continue;
            if (!deferred)
                throw oraError(1, "unique constraint (" + k.name + ") violated");
            notePending(s, k.id, false);
            break;
        }
    }
}

void checkDeferredConstraints(SessionState& s)
{
    if (s.constraintModes.pending.empty())
        return;
    checkOwed(s, {}, true);
}

} // namespace engine::exec
