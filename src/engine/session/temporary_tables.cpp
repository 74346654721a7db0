// The session's own tables of global temporary tables, and the ends of their rows.
#include "engine/session/temporary_tables.h"

#include "engine/catalog/catalog.h"
#include "engine/catalog/schema.h"
#include "engine/storage/database_state.h"
#include "engine/storage/sqlite.h"

#include <mutex>
#include <vector>

namespace engine::session {

namespace {

struct SchemaEntry {
    std::string type;
    std::string name;
    std::string sql;
};

// The shared table's definition as SQLite holds it: the table, its indexes and its constraint triggers (the guard
// left out), the table first.
std::vector<SchemaEntry> definitionOf(sqlite3* db, const std::string& physical)
{
    std::vector<SchemaEntry> r;
    storage::Stmt q(db,
        "SELECT type, name, sql FROM main.sqlite_master WHERE tbl_name = ?1 AND sql IS NOT NULL"
        " AND name NOT LIKE 'ORA$GTT\\_%' ESCAPE '\\' ORDER BY type <> 'table', type, name");
    q.bind(1, physical);
    while (q.step())
        r.push_back({ q.text(0), q.text(1), q.text(2) });
    return r;
}

std::string signatureOf(const std::vector<SchemaEntry>& d)
{
    std::string s;
    for (const SchemaEntry& e : d)
        s += e.type + '\x1f' + e.name + '\x1f' + e.sql + '\x1e';
    return s;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The statement that makes the entry in the temp schema.
std::string inTemp(const SchemaEntry& e)
{
    auto after = [&](const char* prefix, const char* replacement) {
        return std::string(replacement) + e.sql.substr(std::char_traits<char>::length(prefix));
    };
    if (e.type == "table" && startsWith(e.sql, "CREATE TABLE "))
        return after("CREATE TABLE ", "CREATE TEMP TABLE ");
    if (e.type == "trigger" && startsWith(e.sql, "CREATE TRIGGER "))
        return after("CREATE TRIGGER ", "CREATE TEMP TRIGGER ");
    if (e.type == "index")
        return indexSqlIn(e.sql, "temp");
    throw oraError(600, "internal error code, arguments: [temporary table], [" + e.name + "]");
}

bool shadowExists(sqlite3* db, const std::string& physical)
{
    storage::Stmt q(db, "SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?1");
    q.bind(1, physical);
    return q.step();
}

bool hasRows(sqlite3* db, const std::string& physical)
{
    storage::Stmt q(db, "SELECT 1 FROM temp." + storage::quoteIdent(physical) + " LIMIT 1");
    return q.step();
}

// Deletes the session's rows without undo: they end with the transaction or by TRUNCATE, which keep none.
void deleteRows(SessionState& s, const std::string& physical)
{
    if (!shadowExists(s.conn, physical))
        return;
    const bool was = s.undo && s.undo->capturing();
    if (s.undo)
        s.undo->setCapturing(false);
    try {
        storage::exec(s.conn, "DELETE FROM temp." + storage::quoteIdent(physical));
    } catch (...) {
        if (s.undo)
            s.undo->setCapturing(was);
        throw;
    }
    if (s.undo)
        s.undo->setCapturing(was);
}

} // namespace

std::optional<bool> temporaryDuration(sqlite3* db, int64_t table)
{
    storage::Stmt q(db, R"(SELECT "FLAGS" FROM "OBJ$" WHERE "OBJ#" = ?1 AND "TYPE#" = 2)");
    q.bind(1, table);
    if (!q.step())
        return std::nullopt;
    const int64_t flags = q.int64(0);
    if ((flags & catalog::kFlagTemporary) == 0)
        return std::nullopt;
    return (flags & catalog::kFlagSessionDuration) != 0;
}

void ensureTemporaryShadow(SessionState& s, int64_t table)
{
    if (table == s.temporaryDdlTarget)
        return;
    std::lock_guard conn(s.connMutex);
    const std::string physical = catalog::physicalTableName(table);
    const std::vector<SchemaEntry> definition = definitionOf(s.conn, physical);
    if (definition.empty() || definition.front().type != "table")
        return;
    std::string signature = signatureOf(definition);
    const bool exists = shadowExists(s.conn, physical);
    auto known = s.temporaryShadows.find(table);
    if (exists && known != s.temporaryShadows.end() && known->second == signature)
        return;
    if (exists && hasRows(s.conn, physical)) {
        // Rows are never left behind a change of the definition (that DDL waits for no session to hold any).
        s.temporaryShadows[table] = std::move(signature);
        return;
    }
    storage::exec(s.conn, "SAVEPOINT ORA$GTT");
    try {
        if (exists)
            storage::exec(s.conn, "DROP TABLE temp." + storage::quoteIdent(physical));
        for (const SchemaEntry& e : definition)
            storage::exec(s.conn, inTemp(e));
        storage::exec(s.conn, "RELEASE ORA$GTT");
    } catch (...) {
        sqlite3_exec(s.conn, "ROLLBACK TO ORA$GTT; RELEASE ORA$GTT", nullptr, nullptr, nullptr);
        throw;
    }
    s.temporaryShadows[table] = std::move(signature);
}

void dropTemporaryShadow(SessionState& s, int64_t table)
{
    std::lock_guard conn(s.connMutex);
    const std::string physical = catalog::physicalTableName(table);
    if (shadowExists(s.conn, physical))
        storage::exec(s.conn, "DROP TABLE temp." + storage::quoteIdent(physical));
    s.temporaryShadows.erase(table);
}

void noteTemporaryRows(SessionState& s, int64_t table)
{
    const bool bound = s.db->temporaryUse.bound(s.sid, table);
    // An autonomous transaction shares the connection, and so the rows, with its caller.
    const bool autonomous = s.lockHolder != s.sid;
    if (bound && !autonomous)
        return;
    std::optional<bool> sessionDuration;
    {
        std::lock_guard conn(s.connMutex);
        sessionDuration = temporaryDuration(s.conn, table);
    }
    if (!sessionDuration)
        return;
    if (autonomous && !*sessionDuration) {
        // Oracle keeps an autonomous transaction's rows of a transaction-duration table apart from its caller's,
        // and refuses them where the caller has rows there.
        if (bound)
            throw oraError(14450, "attempt to access a transactional temp table already in use");
        throw oraError(3001, "unimplemented feature: rows of an ON COMMIT DELETE ROWS temporary table in an "
                             "autonomous transaction");
    }
    if (!bound)
        s.db->temporaryUse.bind(s.sid, table, *sessionDuration);
}

void checkAutonomousAccess(SessionState& s, const std::vector<int64_t>& objects)
{
    if (s.lockHolder == s.sid || s.temporaryShadows.empty())
        return;
    for (int64_t table : objects) {
        if (!sessionOwnsRows(s, table) || !s.db->temporaryUse.bound(s.sid, table))
            continue;
        std::optional<bool> sessionDuration;
        {
            std::lock_guard conn(s.connMutex);
            sessionDuration = temporaryDuration(s.conn, table);
        }
        if (sessionDuration && !*sessionDuration)
            throw oraError(14450, "attempt to access a transactional temp table already in use");
    }
}

void endTemporaryTransaction(SessionState& s)
{
    // An autonomous transaction's end leaves its caller's rows as they are.
    if (s.lockHolder != s.sid || s.temporaryShadows.empty())
        return;
    const std::vector<int64_t> ended = s.db->temporaryUse.endTransaction(s.sid);
    if (ended.empty())
        return;
    std::lock_guard conn(s.connMutex);
    for (int64_t table : ended)
        deleteRows(s, catalog::physicalTableName(table));
}

void truncateTemporary(SessionState& s, int64_t table)
{
    {
        std::lock_guard conn(s.connMutex);
        deleteRows(s, catalog::physicalTableName(table));
    }
    s.db->temporaryUse.release(s.sid, table);
}

std::string temporaryGuardSql(int64_t table)
{
    const std::string physical = catalog::physicalTableName(table);
    return "CREATE TRIGGER main." + storage::quoteIdent(kTemporaryGuardPrefix + std::to_string(table))
        + " BEFORE INSERT ON " + storage::quoteIdent(physical)
        + " BEGIN SELECT RAISE(ABORT, 'ORA-00600: internal error code, arguments: [temporary table], ["
        + physical + "]'); END";
}

const char* schemaOfPhysical(SessionState& s, const std::string& physicalTable)
{
    return shadowExists(s.conn, physicalTable) ? "temp" : "main";
}

std::string indexSqlIn(const std::string& createIndexSql, const char* schema)
{
    for (const char* prefix : { "CREATE UNIQUE INDEX ", "CREATE INDEX " })
        if (startsWith(createIndexSql, prefix)) {
            const size_t n = std::char_traits<char>::length(prefix);
            return createIndexSql.substr(0, n) + schema + "." + createIndexSql.substr(n);
        }
    return createIndexSql;
}

} // namespace engine::session
