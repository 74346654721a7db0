// ON DELETE CASCADE and SET NULL run as statements of the executor, a DELETE or UPDATE of the child rows per parent
// row, as Oracle runs them: the child's triggers fire, its rows are locked and undone as any statement's, and what
// the child's triggers run finds the parent and the child mutating (ORA-04091).
#include "engine/exec/delete_actions.h"

#include "engine/catalog/catalog.h"
#include "engine/exec/compound_dml.h"
#include "engine/exec/dml_triggers.h"
#include "engine/exec/executor.h"
#include "engine/exec/statement_cache.h"
#include "engine/plsql/trigger_unit.h"
#include "engine/session/session_state.h"
#include "engine/sql/parser.h"
#include "engine/storage/database_state.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace engine::exec {

namespace {

// One ON DELETE action of a table's rows: the child's statement and where its key values come from.
struct Action {
    int64_t foreignKey = 0;
    int64_t childOwnerId = 0;
    std::string childOwner;
    std::string sql; // binds :K1 ... :Kn, the parent row's key values
    std::vector<size_t> keyFields; // the parent row's fields holding the key, in the foreign key's order
    std::vector<OraType> keyTypes;
};

struct TableActions {
    std::optional<std::vector<Action>> actions;
    std::optional<bool> firesTriggers;
};

struct Registry {
    std::weak_ptr<Database> database; // a database opened later at the same address is another one
    uint64_t generation = UINT64_MAX;
    std::map<int64_t, TableActions> tables;
};

std::mutex registryMutex;
std::map<const DatabaseState*, Registry> registries;
thread_local bool deleteAction = false;

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

std::vector<Action> actionsOf(SessionState& s, int64_t tableId)
{
    std::lock_guard conn(s.connMutex);
    catalog::Catalog cat(s.conn);
    const std::vector<catalog::ColumnRow> parentColumns = cat.columns(tableId);
    std::vector<Action> actions;
    for (const catalog::ConstraintRow& key : cat.constraints(tableId)) {
        if (key.type != catalog::kConPrimary && key.type != catalog::kConUnique)
            continue;
        for (const catalog::ConstraintRow& fk : cat.referencing(key.id)) {
            if (!fk.enabled || fk.deleteRule == 0 || fk.columns.size() != key.columns.size())
                continue;
            const auto child = cat.objectById(fk.tableId);
            if (!child)
                continue;
            const std::vector<catalog::ColumnRow> childColumns = cat.columns(fk.tableId);
            auto nameOf = [&](int col) {
                for (const catalog::ColumnRow& c : childColumns)
                    if (c.col == col)
                        return quoted(c.name);
                return std::string();
            };
            Action a;
            a.foreignKey = fk.id;
            a.childOwnerId = child->ownerId;
            a.childOwner = child->owner;
            std::string match, sets;
            for (size_t i = 0; i < fk.columns.size(); ++i) {
                const std::string column = nameOf(fk.columns[i]);
                match += (i ? " AND " : "") + column + " = :K" + std::to_string(i + 1);
                sets += (i ? ", " : "") + column + " = NULL";
                for (size_t f = 0; f < parentColumns.size(); ++f)
                    if (parentColumns[f].col == key.columns[i]) {
                        a.keyFields.push_back(f);
                        a.keyTypes.push_back(catalog::columnType(parentColumns[f]).type);
                    }
            }
            if (a.keyFields.size() != fk.columns.size())
                continue;
            const std::string target = quoted(child->owner) + "." + quoted(child->name);
            a.sql = fk.deleteRule == 1 ? "DELETE FROM " + target + " WHERE " + match
                                       : "UPDATE " + target + " SET " + sets + " WHERE " + match;
            actions.push_back(std::move(a));
        }
    }
    return actions;
}

// The table's entry in the registry of the session's database, made anew after DDL.
template <typename F>
auto withEntry(SessionState& s, int64_t tableId, F&& f)
{
    std::lock_guard lock(registryMutex);
    Registry& r = registries[s.db];
    const uint64_t generation = s.db->ddlGeneration.load();
    if (r.generation != generation || r.database.lock() != s.database) {
        r.tables.clear();
        r.generation = generation;
        r.database = s.database;
    }
    return f(r.tables[tableId]);
}

bool reachesTriggers(SessionState& s, int64_t tableId, std::set<int64_t>& seen)
{
    std::vector<std::pair<int64_t, int>> children;
    {
        std::lock_guard conn(s.connMutex);
        catalog::Catalog cat(s.conn);
        for (const catalog::ConstraintRow& key : cat.constraints(tableId))
            if (key.type == catalog::kConPrimary || key.type == catalog::kConUnique)
                for (const catalog::ConstraintRow& fk : cat.referencing(key.id))
                    if (fk.enabled && fk.deleteRule != 0)
                        children.emplace_back(fk.tableId, fk.deleteRule);
    }
    for (const auto& [child, rule] : children) {
        if (mayFireTriggers(s, child))
            return true;
        // SET NULL changes no key, so it goes no further.
        if (rule == 1 && seen.insert(child).second && reachesTriggers(s, child, seen))
            return true;
    }
    return false;
}

} // namespace

bool deleteActionsFireTriggers(SessionState& s, int64_t tableId)
{
    if (auto known = withEntry(s, tableId, [](TableActions& t) { return t.firesTriggers; }))
        return *known;
    std::set<int64_t> seen { tableId };
    const bool fires = reachesTriggers(s, tableId, seen);
    withEntry(s, tableId, [&](TableActions& t) { t.firesTriggers = fires; });
    return fires;
}

void runDeleteActions(SessionState& s, int64_t tableId, const plsql::Val& oldRow)
{
    std::optional<std::vector<Action>> list = withEntry(s, tableId, [](TableActions& t) { return t.actions; });
    if (!list) {
        // Read outside the registry's mutex, under which no connection is used (the engine's lock order).
        list = actionsOf(s, tableId);
        withEntry(s, tableId, [&](TableActions& t) { t.actions = list; });
    }
    const uint64_t generation = s.db->ddlGeneration.load();
    for (const Action& a : *list) {
        std::vector<Bind> binds(a.keyFields.size());
        bool complete = true;
        for (size_t i = 0; i < a.keyFields.size(); ++i) {
            binds[i].name = "K" + std::to_string(i + 1);
            binds[i].type = a.keyTypes[i];
            binds[i].value = oldRow.c->fields.at(a.keyFields[i]).v;
            complete = complete && !binds[i].value.isNull();
        }
        // A key with a NULL part is no child's parent.
        if (!complete)
            continue;
        // As the child's owner: the statement is the database's, whoever deleted the parent.
        plsql::ActingAs as(s, a.childOwnerId, a.childOwner);
        const std::string key = std::string(1, '\0') + "delete action " + std::to_string(a.foreignKey);
        std::shared_ptr<CachedStatement> entry = s.cache->find(key, std::string(), generation);
        if (!entry) {
            sql::ParseResult parsed = sql::parse(a.sql);
            if (!parsed.ok())
                throw oraError(600, "internal error code, arguments: [delete action], [" + a.sql + "]");
            entry = translateEmbedded(s, a.sql, *parsed.statement, nullptr);
            s.cache->put(key, std::string(), entry);
        }
        deleteAction = true;
        try {
            runDmlStep(s, *entry, binds);
        } catch (...) {
            deleteAction = false;
            throw;
        }
        deleteAction = false;
    }
}

bool takeDeleteAction()
{
    const bool was = deleteAction;
    deleteAction = false;
    return was;
}

} // namespace engine::exec
