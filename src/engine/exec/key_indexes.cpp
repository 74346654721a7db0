// The index behind a primary or unique key. As in Oracle, a key uses an index of its table whose leading columns
// are the key's columns (in any order) when it has one, also one named like the key; USING INDEX names that index
// or makes it; otherwise the key gets a unique index of its own, named after it. An index the key did not make
// (IND$.FLAGS without kIndexOwnedByKey) outlives the key. Where the index alone does not hold the key unique (it
// is not unique, or it has more columns), the key's uniqueness is held by a SQLite unique index of its own,
// "K<con#>", which the dictionary does not show.
#include "engine/exec/ddl_physical.h"
#include "engine/exec/ddl_support.h"
#include "engine/exec/ddl_temporary.h"
#include "engine/session/session_state.h"
#include "engine/storage/sqlite.h"

#include <algorithm>
#include <cstring>

namespace engine::exec {

using catalog::ConstraintRow;
using storage::quoteIdent;
using storage::Stmt;

namespace {

std::string keyIndexName(int64_t constraintId)
{
    return "K" + std::to_string(constraintId);
}

std::vector<int> sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Whether the index may enforce the key: an index of the table whose first columns are the key's.
bool usableFor(const catalog::Catalog& cat, int64_t index, int64_t tableId, const std::vector<int>& key)
{
    auto table = cat.tableOfIndex(index);
    std::vector<int> cols = cat.indexColumns(index);
    if (!table || *table != tableId || cols.size() < key.size())
        return false;
    cols.resize(key.size());
    return sorted(cols) == sorted(key);
}

// Whether the index by itself keeps the key's values unique.
bool holdsKeyAlone(const catalog::Catalog& cat, int64_t index, const std::vector<int>& key)
{
    return cat.indexIsUnique(index) && cat.indexColumns(index).size() == key.size();
}

int64_t indexFlags(DdlContext& ctx, int64_t index)
{
    Stmt q(ctx.s.conn, R"(SELECT "FLAGS" FROM "IND$" WHERE "OBJ#" = ?1)");
    q.bind(1, index);
    return q.step() ? q.int64(0) : 0;
}

void setOwnedByKey(DdlContext& ctx, int64_t index, bool owned)
{
    Stmt u(ctx.s.conn, R"(UPDATE "IND$" SET "FLAGS" = CASE WHEN ?2 THEN "FLAGS" | ?3 ELSE "FLAGS" & ~?3 END
        WHERE "OBJ#" = ?1)");
    u.bind(1, index).bind(2, owned ? 1 : 0).bind(3, catalog::kIndexOwnedByKey).run();
}

std::optional<int64_t> indexByName(DdlContext& ctx, const sql::ObjectName& name, const catalog::ObjectRow& table)
{
    catalog::Catalog cat(ctx.s.conn);
    auto owner = cat.user(name.schema ? name.schema->name : table.owner);
    auto o = owner ? cat.object(owner->id, name.name.name, catalog::namespaceOf(catalog::kTypeIndex)) : std::nullopt;
    if (!o)
        return std::nullopt;
    return o->id;
}

[[noreturn]] void notUsable(int offset)
{
    throw oraError(14196, "Specified index cannot be used to enforce the constraint.", offset);
}

[[noreturn]] void duplicateKeys(const ConstraintRow& c)
{
    const std::string name = qualified(c.owner, c.name);
    if (c.type == catalog::kConPrimary)
        throw oraError(2437, "cannot validate (" + name + ") - primary key violated");
    throw oraError(2299, "cannot validate (" + name + ") - duplicate keys found");
}

// The key's own unique index, named after it (ORA-00955 when that name is taken by an index it cannot use).
void createOwnIndex(DdlContext& ctx, const catalog::ObjectRow& table, ConstraintRow& c)
{
    catalog::Catalog cat(ctx.s.conn);
    if (cat.object(table.ownerId, c.name, catalog::namespaceOf(catalog::kTypeIndex)))
        throw oraError(955, "name is already used by an existing object");
    int64_t indexId = cat.addObject(table.ownerId, c.name, catalog::kTypeIndex);
    cat.addIndex(indexId, table.id, true, c.columns);
    markIndexTemporary(ctx, indexId, table.id);
    setOwnedByKey(ctx, indexId, true);
    auto cols = cat.columns(table.id);
    std::vector<std::string> names;
    for (int no : c.columns)
        names.push_back(physicalColumnsList(cols, { no }));
    std::string sql = uniqueIndexSql(catalog::physicalIndexName(indexId), table.id, names, {});
    // A deferrable key may hold duplicates until it is checked (exec/deferred_constraints.h): its index is not
    // unique, as Oracle's is not.
    if (c.deferrable)
        sql.replace(0, std::strlen("CREATE UNIQUE INDEX"), "CREATE INDEX");
    try {
        storage::exec(ctx.s.conn, sql);
    } catch (const Error& e) {
        // Rows there that an unvalidated key leaves alone still keep its unique index from being made.
        if (e.message().find("UNIQUE") == std::string::npos)
            throw;
        duplicateKeys(c);
    }
    cat.setConstraintIndex(c.id, indexId);
    c.indexId = indexId;
}

bool hasKeyUniqueness(DdlContext& ctx, const ConstraintRow& c)
{
    Stmt q(ctx.s.conn, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1");
    q.bind(1, keyIndexName(c.id));
    return q.step();
}

// The index that keeps the key unique beside an index that cannot. A key enabled without validation over an index
// that is not unique may leave the duplicates there, as Oracle's does: it then has none, and the table's constraint
// triggers refuse new duplicates (`keyCheckedByRows`).
void createKeyUniqueness(DdlContext& ctx, const catalog::ObjectRow& table, const ConstraintRow& c)
{
    catalog::Catalog cat(ctx.s.conn);
    if (hasKeyUniqueness(ctx, c))
        return;
    auto cols = cat.columns(table.id);
    std::vector<std::string> names;
    for (int no : c.columns)
        names.push_back(physicalColumnsList(cols, { no }));
    try {
        storage::exec(ctx.s.conn, uniqueIndexSql(keyIndexName(c.id), table.id, names, {}));
    } catch (const Error& e) {
        if (e.message().find("UNIQUE") == std::string::npos)
            throw;
        if (!c.validated)
            return;
        duplicateKeys(c);
    }
}

} // namespace

void attachKeyIndex(DdlContext& ctx, const catalog::ObjectRow& table, ConstraintRow& c, const sql::Constraint* declared)
{
    catalog::Catalog cat(ctx.s.conn);
    const int offset = declared ? declared->offset : -1;
    std::optional<int64_t> chosen;
    if (declared && declared->usingIndexCreate) {
        const sql::CreateIndexStmt& made = *declared->usingIndexCreate;
        createIndex(ctx, made);
        chosen = indexByName(ctx, made.index, table);
        if (!chosen || !usableFor(cat, *chosen, table.id, c.columns))
            notUsable(made.offset);
    } else if (declared && declared->usingIndex) {
        chosen = indexByName(ctx, *declared->usingIndex, table);
        if (!chosen)
            throw oraError(1418, "specified index does not exist", declared->usingIndex->name.offset);
        if (!usableFor(cat, *chosen, table.id, c.columns))
            notUsable(declared->usingIndex->name.offset);
    } else if (!declared || declared->usingIndexPhysical.empty()) {
        // An existing index: one that holds the key alone first, then a unique one, then any.
        int best = 0;
        for (int64_t index : cat.indexesOf(table.id)) {
            if (!usableFor(cat, index, table.id, c.columns))
                continue;
            // A deferrable key needs an index that lets duplicates stand until it is checked.
            if (c.deferrable && cat.indexIsUnique(index))
                continue;
            const int rank = holdsKeyAlone(cat, index, c.columns) ? 3 : cat.indexIsUnique(index) ? 2 : 1;
            if (rank > best) {
                best = rank;
                chosen = index;
            }
        }
    }
    if (chosen && c.deferrable && cat.indexIsUnique(*chosen))
        notUsable(offset);
    if (!chosen) {
        createOwnIndex(ctx, table, c);
        if (declared && declared->usingIndexAttributes.any())
            storeAttributes(ctx, *c.indexId, declared->usingIndexAttributes);
        return;
    }
    cat.setConstraintIndex(c.id, *chosen);
    c.indexId = *chosen;
    if (!c.deferrable && !holdsKeyAlone(cat, *chosen, c.columns))
        createKeyUniqueness(ctx, table, c);
}

void validateKeyIndex(DdlContext& ctx, const catalog::ObjectRow& table, const ConstraintRow& c)
{
    catalog::Catalog cat(ctx.s.conn);
    if (c.indexId && !c.deferrable && !holdsKeyAlone(cat, *c.indexId, c.columns))
        createKeyUniqueness(ctx, table, c);
}

bool keyCheckedByRows(DdlContext& ctx, const ConstraintRow& c)
{
    catalog::Catalog cat(ctx.s.conn);
    return (c.type == catalog::kConPrimary || c.type == catalog::kConUnique) && c.enabled && !c.deferrable
        && c.indexId && !holdsKeyAlone(cat, *c.indexId, c.columns) && !hasKeyUniqueness(ctx, c);
}

void releaseKeyIndex(DdlContext& ctx, ConstraintRow& c, KeyIndexRelease how)
{
    if (!c.indexId)
        return;
    storage::exec(ctx.s.conn, "DROP INDEX IF EXISTS " + quoteIdent(keyIndexName(c.id)));
    const bool owned = (indexFlags(ctx, *c.indexId) & catalog::kIndexOwnedByKey) != 0;
    catalog::Catalog(ctx.s.conn).setConstraintIndex(c.id, std::nullopt);
    if (how == KeyIndexRelease::Drop || (how == KeyIndexRelease::Default && owned))
        dropIndexObject(ctx, *c.indexId);
    else
        setOwnedByKey(ctx, *c.indexId, false);
    c.indexId.reset();
}

} // namespace engine::exec
