// DBMS_STATS: optimizer statistics of tables, their columns and indexes, gathered by reading the rows (every row:
// a sample size asked for is honoured by computing exactly), kept in STAT$ and HIST_HEAD$ and shown by ALL_TABLES,
// ALL_TAB_COLUMNS, ALL_INDEXES and ALL_TAB_STATISTICS; locks on them; the preferences the gathering defaults read.
// As on Oracle a call that changes statistics commits what the session had pending, then commits its own change.
// The engine has no optimizer, so statistics change no plan; they are kept for the tools and scripts that read them.
#include "engine/catalog/catalog.h"
#include "engine/catalog/schema.h"
#include "engine/exec/executor.h"
#include "engine/plsql/native_state.h"
#include "engine/plsql/trigger_unit.h"
#include "engine/priv/privileges.h"
#include "engine/session/session_state.h"
#include "engine/storage/sqlite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace engine::plsql {

namespace {

using namespace native;
using storage::Stmt;

// The package's constants, with Oracle's values.
constexpr int64_t kAutoSampleSize = 0;
constexpr int64_t kAutoDegree = 32768;
constexpr int64_t kDefaultDegree = 32766;

// The block size the figures are reckoned in, and the share of a block rows fill.
constexpr double kBlockBytes = 8192;
constexpr double kBlockFill = 0.9;

std::string upper(std::string t)
{
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::toupper(c); });
    return t;
}

// A name as DBMS_STATS takes it: upper case unless written in double quotes.
std::string nameArg(NativeCall& c, size_t i)
{
    std::string t = text(c, i);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"')
        return t.substr(1, t.size() - 2);
    return upper(t);
}

std::string quotedName(const std::string& owner, const std::string& name)
{
    return "\"" + owner + "\".\"" + name + "\"";
}

[[noreturn]] void noTable(const std::string& owner, const std::string& table, const char* kind = "TABLE")
{
    fail(20000, std::string("Unable to analyze ") + kind + " " + quotedName(owner, table)
            + ", insufficient privileges or does not exist");
}

[[noreturn]] void noSchema()
{
    fail(20000, "Insufficient privileges to analyze an object in Schema");
}

[[noreturn]] void locked()
{
    fail(20005, "object statistics are locked (stattype = ALL)");
}

// The owner a call names: the current schema when NULL.
catalog::UserRow ownerOf(NativeCall& c, size_t i)
{
    const std::string name = isNull(c, i) ? c.session.schema : nameArg(c, i);
    std::lock_guard conn(c.session.connMutex);
    catalog::Catalog cat(c.session.conn);
    std::optional<catalog::UserRow> u = cat.user(name);
    if (!u || u->type != 1)
        noSchema();
    return *u;
}

// Whether the session may analyze what `owner` owns: its own schema, ANALYZE ANY (ANALYZE ANY DICTIONARY for SYS's).
bool mayAnalyze(SessionState& s, const catalog::UserRow& owner)
{
    if (s.sysdba || owner.id == s.userId)
        return true;
    if (owner.id == catalog::kSysUser)
        return priv::hasSystemPrivilege(s, "ANALYZE ANY DICTIONARY");
    return priv::hasSystemPrivilege(s, "ANALYZE ANY");
}

// The table a call names, ORA-20000 when there is none or the session may not analyze it.
catalog::ObjectRow tableOf(NativeCall& c, const catalog::UserRow& owner, size_t nameArgument)
{
    const std::string name = nameArg(c, nameArgument);
    std::optional<catalog::ObjectRow> o;
    {
        std::lock_guard conn(c.session.connMutex);
        catalog::Catalog cat(c.session.conn);
        o = cat.object(owner.id, name, catalog::namespaceOf(catalog::kTypeTable));
    }
    if (!o || o->type != catalog::kTypeTable || !mayAnalyze(c.session, owner))
        noTable(owner.name, name);
    return *o;
}

bool isLocked(SessionState& s, int64_t tableId)
{
    std::lock_guard conn(s.connMutex);
    Stmt q(s.conn, R"(SELECT "LOCKED" FROM "STAT$" WHERE "OBJ#" = ?1)");
    q.bind(1, tableId);
    return q.step() && sqlite3_column_int64(q.get(), 0) != 0;
}

// The parameters that only pass through: no sampling, degree, histograms or statistics tables change the figures
// the engine computes. A statistics table (stattab) or a partition is refused.
void checkUnsupported(NativeCall& c, std::initializer_list<size_t> positions)
{
    for (size_t i : positions)
        if (!isNull(c, i))
            fail(3001, "unimplemented feature: DBMS_STATS statistics tables and partition statistics");
}

void checkEstimatePercent(NativeCall& c, size_t i)
{
    std::optional<double> p = number(c, i);
    if (p && *p != kAutoSampleSize && (*p < 0.000001 || *p > 100))
        fail(20001, "Illegal estimate_percent value: " + text(c, i));
}

// What gathering one table found.
struct ColumnStats {
    int col = 0;
    int64_t distinct = 0;
    int64_t nulls = 0;
    int64_t avgLen = 0;
};
struct IndexStats {
    int64_t id = 0;
    int64_t rows = 0;
    int64_t distinct = 0;
    int64_t leafBlocks = 0;
    int64_t level = 0;
};
struct TableStats {
    int64_t rows = 0;
    int64_t blocks = 0;
    int64_t avgRowLen = 0;
    std::vector<ColumnStats> columns;
    std::vector<IndexStats> indexes;
};

bool isLob(const catalog::ColumnRow& col)
{
    return col.typeCode == catalog::kColClob || col.typeCode == catalog::kColBlob;
}

// LONG and LONG RAW (COL$.TYPE# 24): nothing but a plain read takes them.
bool isLong(const catalog::ColumnRow& col)
{
    return col.typeCode == catalog::kColLong || col.typeCode == 24;
}

// A column as a query reads it: a hidden column of a function-based index by its expression.
std::string columnExpr(const catalog::ColumnRow& col)
{
    if (col.hidden && col.defaultText)
        return "(" + *col.defaultText + ")";
    return "\"" + col.name + "\"";
}

// The bytes a column's value takes as Oracle stores it: text and RAW their length, a LOB its data's, a NUMBER an
// exponent byte and one a pair of digits, the dates and intervals their fixed sizes.
std::string storedSize(const catalog::ColumnRow& col, const std::string& e)
{
    switch (col.typeCode) {
    case catalog::kColClob:
    case catalog::kColBlob:
        return "DBMS_LOB.GETLENGTH(" + e + ")";
    case catalog::kColRaw:
        return "UTL_RAW.LENGTH(" + e + ")";
    case catalog::kColNumber:
        return "1 + CEIL(LENGTH(REPLACE(TO_CHAR(ABS(" + e + ")), '.')) / 2)";
    case catalog::kColDate:
        return "NVL2(" + e + ", 7, NULL)";
    case catalog::kColTimestamp:
    case catalog::kColTimestampLtz:
    case catalog::kColIntervalDS:
        return "NVL2(" + e + ", 11, NULL)";
    case catalog::kColTimestampTz:
        return "NVL2(" + e + ", 13, NULL)";
    case catalog::kColIntervalYM:
        return "NVL2(" + e + ", 5, NULL)";
    default:
        return "LENGTHB(" + e + ")";
    }
}

int64_t intAt(Cursor& cur, int i)
{
    const Value& v = cur.value(i);
    if (v.kind == Value::Kind::Integer)
        return v.integer;
    if (v.kind == Value::Kind::Real)
        return static_cast<int64_t>(std::ceil(v.real - 1e-9));
    if (v.kind == Value::Kind::Text)
        return std::llround(std::stod(v.text));
    return 0;
}

// Reads the table's rows as their owner sees them (read consistency and the session's temporary rows included).
TableStats measure(SessionState& s, const catalog::ObjectRow& table, bool withIndexes)
{
    std::vector<catalog::ColumnRow> cols;
    std::vector<int64_t> indexIds;
    std::map<int64_t, std::vector<int>> indexCols;
    {
        std::lock_guard conn(s.connMutex);
        catalog::Catalog cat(s.conn);
        cols = cat.columns(table.id);
        if (withIndexes)
            for (int64_t id : cat.indexesOf(table.id)) {
                indexIds.push_back(id);
                indexCols[id] = cat.indexColumns(id);
            }
    }
    TableStats t;
    ActingAs owner(s, table.ownerId, table.owner);
    const std::string from = " FROM " + quotedName(table.owner, table.name);
    std::string select = "SELECT COUNT(*)";
    std::vector<const catalog::ColumnRow*> measured;
    for (const catalog::ColumnRow& col : cols) {
        if (col.hidden || isLong(col))
            continue;
        const std::string e = columnExpr(col);
        const std::string size = storedSize(col, e);
        select += ", COUNT(" + e + "), " + (isLob(col) ? std::string("0") : "COUNT(DISTINCT " + e + ")") + ", SUM("
            + size + ")";
        measured.push_back(&col);
    }
    std::vector<Bind> none;
    ExecResult r = exec::executeNested(s, select + from, none);
    if (r.cursor && r.cursor->next()) {
        t.rows = intAt(*r.cursor, 0);
        int64_t rowLen = 0;
        for (size_t i = 0; i < measured.size(); ++i) {
            ColumnStats cs;
            cs.col = measured[i]->col;
            const int64_t present = intAt(*r.cursor, int(1 + 3 * i));
            cs.nulls = t.rows - present;
            cs.distinct = intAt(*r.cursor, int(2 + 3 * i));
            const int64_t bytes = intAt(*r.cursor, int(3 + 3 * i));
            // Oracle's average column length counts the length byte of every row's column; 0 when all are NULL.
            cs.avgLen = present > 0 ? static_cast<int64_t>(std::ceil(double(bytes) / double(t.rows))) + 1 : 0;
            rowLen += cs.avgLen;
            t.columns.push_back(cs);
        }
        t.avgRowLen = t.rows > 0 ? rowLen : 0;
    }
    if (r.cursor)
        r.cursor->close();
    t.blocks = t.rows > 0
        ? static_cast<int64_t>(std::ceil(double(t.rows) * double(std::max<int64_t>(t.avgRowLen, 1) + 3)
            / (kBlockBytes * kBlockFill)))
        : 0;

    std::map<int, const catalog::ColumnRow*> byNumber;
    for (const catalog::ColumnRow& col : cols)
        byNumber[col.col] = &col;
    for (int64_t id : indexIds) {
        std::string keys, present;
        int64_t keyLen = 6; // the row's address
        for (int n : indexCols[id]) {
            auto it = byNumber.find(n);
            if (it == byNumber.end() || isLob(*it->second) || isLong(*it->second))
                continue;
            const std::string e = columnExpr(*it->second);
            keys += (keys.empty() ? "" : ", ") + e;
            present += (present.empty() ? "" : " OR ") + e + " IS NOT NULL";
            for (const ColumnStats& cs : t.columns)
                if (cs.col == n)
                    keyLen += cs.avgLen;
        }
        if (keys.empty())
            continue;
        // A B-tree index holds no entry for a row whose key columns are all NULL.
        ExecResult k = exec::executeNested(s,
            "SELECT COUNT(*), SUM(n) FROM (SELECT COUNT(*) n" + from + " WHERE " + present + " GROUP BY " + keys + ")",
            none);
        IndexStats is;
        is.id = id;
        if (k.cursor && k.cursor->next()) {
            is.distinct = intAt(*k.cursor, 0);
            is.rows = intAt(*k.cursor, 1);
        }
        if (k.cursor)
            k.cursor->close();
        is.leafBlocks = is.rows > 0 ? static_cast<int64_t>(std::ceil(double(is.rows) * double(keyLen + 4)
                                                              / (kBlockBytes * kBlockFill)))
                                    : 0;
        // Each branch block points at a few hundred blocks below it.
        for (int64_t below = is.leafBlocks; below > 1; below = (below + 399) / 400)
            ++is.level;
        t.indexes.push_back(is);
    }
    return t;
}

constexpr const char* kNow = "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')";

void storeTable(sqlite3* db, int64_t tableId, const TableStats& t)
{
    Stmt st(db, std::string(R"(INSERT INTO "STAT$" ("OBJ#", "ROWCNT", "BLKCNT", "AVGRLN", "SAMPLESIZE", "ANALYZETIME")
        VALUES (?1, ?2, ?3, ?4, ?2, )") + kNow + R"() ON CONFLICT ("OBJ#") DO UPDATE SET "ROWCNT" = excluded."ROWCNT",
        "BLKCNT" = excluded."BLKCNT", "AVGRLN" = excluded."AVGRLN", "SAMPLESIZE" = excluded."SAMPLESIZE",
        "ANALYZETIME" = excluded."ANALYZETIME")");
    st.bind(1, tableId).bind(2, t.rows).bind(3, t.blocks).bind(4, t.avgRowLen).run();
    Stmt del(db, R"(DELETE FROM "HIST_HEAD$" WHERE "OBJ#" = ?1)");
    del.bind(1, tableId).run();
    Stmt col(db, std::string(R"(INSERT INTO "HIST_HEAD$" ("OBJ#", "INTCOL#", "DISTCNT", "NULL_CNT", "AVGCLN", "DENSITY",
        "SAMPLE_SIZE", "TIMESTAMP#") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, )") + kNow + ")");
    for (const ColumnStats& c : t.columns) {
        col.bind(1, tableId).bind(2, c.col).bind(3, c.distinct).bind(4, c.nulls).bind(5, c.avgLen);
        col.bind(6, c.distinct > 0 ? 1.0 / double(c.distinct) : 0.0).bind(7, t.rows - c.nulls).run();
    }
}

void storeIndex(sqlite3* db, const IndexStats& i, int64_t tableBlocks)
{
    Stmt st(db, std::string(R"(INSERT INTO "STAT$" ("OBJ#", "ROWCNT", "SAMPLESIZE", "DISTKEY", "LEAFCNT", "BLEVEL",
        "CLUFAC", "ANALYZETIME") VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, )") + kNow + R"() ON CONFLICT ("OBJ#") DO UPDATE
        SET "ROWCNT" = excluded."ROWCNT", "SAMPLESIZE" = excluded."SAMPLESIZE", "DISTKEY" = excluded."DISTKEY",
        "LEAFCNT" = excluded."LEAFCNT", "BLEVEL" = excluded."BLEVEL", "CLUFAC" = excluded."CLUFAC",
        "ANALYZETIME" = excluded."ANALYZETIME")");
    // Rows stored in the order of the key give a clustering factor of the table's blocks; at most one block a row.
    st.bind(1, i.id).bind(2, i.rows).bind(3, i.distinct).bind(4, i.leafBlocks).bind(5, i.level);
    st.bind(6, std::min(i.rows, tableBlocks)).run();
}

// Gathers one table (and its indexes when `cascade`), unless its statistics are locked and `force` is not given.
void gatherTable(SessionState& s, const catalog::ObjectRow& table, bool cascade, bool force)
{
    if (!force && isLocked(s, table.id))
        locked();
    TableStats t = measure(s, table, cascade);
    committedChange(s, [&](sqlite3* db) {
        storeTable(db, table.id, t);
        for (const IndexStats& i : t.indexes)
            storeIndex(db, i, t.blocks);
    });
}

// The tables of a schema DBMS_STATS gathers: ordinary ones, temporary ones only when asked.
std::vector<catalog::ObjectRow> schemaTables(SessionState& s, int64_t ownerId, bool withTemporary)
{
    std::vector<catalog::ObjectRow> out;
    std::lock_guard conn(s.connMutex);
    catalog::Catalog cat(s.conn);
    Stmt q(s.conn, R"(SELECT "OBJ#", "FLAGS" FROM "OBJ$" WHERE "OWNER#" = ?1 AND "TYPE#" = 2 ORDER BY "NAME")");
    q.bind(1, ownerId);
    while (q.step()) {
        const bool temporary = (sqlite3_column_int64(q.get(), 1) & catalog::kFlagTemporary) != 0;
        if (temporary && !withTemporary)
            continue;
        if (auto o = cat.objectById(sqlite3_column_int64(q.get(), 0)))
            out.push_back(*o);
    }
    return out;
}

bool hasStats(SessionState& s, int64_t id)
{
    std::lock_guard conn(s.connMutex);
    Stmt q(s.conn, R"(SELECT 1 FROM "STAT$" WHERE "OBJ#" = ?1 AND "ANALYZETIME" IS NOT NULL)");
    q.bind(1, id);
    return q.step();
}

// GATHER_SCHEMA_STATS's OPTIONS: GATHER every table, GATHER EMPTY those without statistics; GATHER STALE and
// GATHER AUTO those without statistics or whose row count moved by more than STALE_PERCENT since.
enum class GatherOption { All, Empty, Stale };

GatherOption gatherOption(NativeCall& c, size_t i)
{
    const std::string o = upper(isNull(c, i) ? std::string("GATHER") : text(c, i));
    if (o == "GATHER")
        return GatherOption::All;
    if (o == "GATHER EMPTY")
        return GatherOption::Empty;
    if (o == "GATHER STALE" || o == "GATHER AUTO")
        return GatherOption::Stale;
    if (o.rfind("LIST", 0) == 0)
        fail(20000, "Parameter objlist must be supplied for options " + o);
    fail(20001, "Illegal option: " + o);
}

std::string preference(SessionState& s, const std::string& name, int64_t tableId);

bool isStale(SessionState& s, const catalog::ObjectRow& table)
{
    int64_t before = 0;
    {
        std::lock_guard conn(s.connMutex);
        Stmt q(s.conn, R"(SELECT "ROWCNT" FROM "STAT$" WHERE "OBJ#" = ?1 AND "ANALYZETIME" IS NOT NULL)");
        q.bind(1, table.id);
        if (!q.step())
            return true;
        before = sqlite3_column_int64(q.get(), 0);
    }
    ActingAs owner(s, table.ownerId, table.owner);
    std::vector<Bind> none;
    ExecResult r = exec::executeNested(s, "SELECT COUNT(*) FROM " + quotedName(table.owner, table.name), none);
    int64_t now = 0;
    if (r.cursor && r.cursor->next())
        now = intAt(*r.cursor, 0);
    if (r.cursor)
        r.cursor->close();
    double percent = 10;
    try {
        percent = std::stod(preference(s, "STALE_PERCENT", table.id));
    } catch (const std::exception&) {
    }
    return std::fabs(double(now - before)) > double(std::max<int64_t>(before, 1)) * percent / 100.0;
}

void gatherSchema(SessionState& s, const catalog::UserRow& owner, bool cascade, GatherOption option,
    bool withTemporary, bool force)
{
    // The call commits first, whether it then gathers anything or not.
    committedChange(s, [](sqlite3*) {});
    for (const catalog::ObjectRow& t : schemaTables(s, owner.id, withTemporary)) {
        // A schema's locked tables are passed over, as Oracle's gathering does.
        if (!force && isLocked(s, t.id))
            continue;
        if (option == GatherOption::Empty && hasStats(s, t.id))
            continue;
        if (option == GatherOption::Stale && !isStale(s, t))
            continue;
        gatherTable(s, t, cascade, true);
    }
}

// CASCADE: AUTO_CASCADE (NULL) gathers the indexes too, as Oracle decides for every table it has statistics of.
bool cascadeArg(NativeCall& c, size_t i)
{
    return boolean(c, i, true);
}

std::optional<Value> gatherTableStats(NativeCall& c)
{
    // OWNNAME, TABNAME, PARTNAME, ESTIMATE_PERCENT, BLOCK_SAMPLE, METHOD_OPT, DEGREE, GRANULARITY, CASCADE, STATTAB,
    // STATID, STATOWN, NO_INVALIDATE, STATTYPE, FORCE
    const catalog::UserRow owner = ownerOf(c, 0);
    const catalog::ObjectRow table = tableOf(c, owner, 1);
    checkUnsupported(c, { 2, 9 });
    checkEstimatePercent(c, 3);
    gatherTable(c.session, table, cascadeArg(c, 8), boolean(c, 14));
    return std::nullopt;
}

std::optional<Value> gatherSchemaStats(NativeCall& c)
{
    // OWNNAME, ESTIMATE_PERCENT, BLOCK_SAMPLE, METHOD_OPT, DEGREE, GRANULARITY, CASCADE, STATTAB, STATID, OPTIONS,
    // STATOWN, NO_INVALIDATE, GATHER_TEMP, GATHER_FIXED, STATTYPE, FORCE
    const catalog::UserRow owner = ownerOf(c, 0);
    if (!mayAnalyze(c.session, owner))
        noSchema();
    checkUnsupported(c, { 7 });
    checkEstimatePercent(c, 1);
    gatherSchema(c.session, owner, cascadeArg(c, 6), gatherOption(c, 9), boolean(c, 12), boolean(c, 15));
    return std::nullopt;
}

std::vector<catalog::UserRow> databaseUsers(SessionState& s, bool withSys)
{
    std::vector<catalog::UserRow> out;
    std::lock_guard conn(s.connMutex);
    catalog::Catalog cat(s.conn);
    Stmt q(s.conn, R"(SELECT "USER#" FROM "USER$" WHERE "TYPE#" = 1 ORDER BY "NAME")");
    while (q.step()) {
        const int64_t id = sqlite3_column_int64(q.get(), 0);
        if (id == catalog::kSysUser && !withSys)
            continue;
        if (auto u = cat.userById(id))
            out.push_back(*u);
    }
    return out;
}

std::optional<Value> gatherDatabaseStats(NativeCall& c)
{
    // ESTIMATE_PERCENT, BLOCK_SAMPLE, METHOD_OPT, DEGREE, GRANULARITY, CASCADE, STATTAB, STATID, OPTIONS, STATOWN,
    // GATHER_SYS, NO_INVALIDATE, GATHER_TEMP, GATHER_FIXED, STATTYPE
    SessionState& s = c.session;
    if (!s.sysdba && !priv::hasSystemPrivilege(s, "ANALYZE ANY"))
        fail(20000, "Insufficient privileges to analyze an object in Database");
    checkUnsupported(c, { 6 });
    checkEstimatePercent(c, 0);
    const GatherOption option = gatherOption(c, 8);
    for (const catalog::UserRow& u : databaseUsers(s, boolean(c, 10, true)))
        if (mayAnalyze(s, u))
            gatherSchema(s, u, cascadeArg(c, 5), option, boolean(c, 12), false);
    return std::nullopt;
}

std::optional<Value> gatherDictionaryStats(NativeCall& c)
{
    SessionState& s = c.session;
    catalog::UserRow sys;
    sys.id = catalog::kSysUser;
    sys.name = "SYS";
    if (!mayAnalyze(s, sys))
        fail(20000, "Insufficient privileges to analyze an object in Dictionary Schema");
    gatherSchema(s, sys, true, GatherOption::All, false, false);
    return std::nullopt;
}

std::optional<Value> gatherIndexStats(NativeCall& c)
{
    // OWNNAME, INDNAME, PARTNAME, ESTIMATE_PERCENT, STATTAB, STATID, STATOWN, DEGREE, GRANULARITY, NO_INVALIDATE,
    // FORCE
    SessionState& s = c.session;
    const catalog::UserRow owner = ownerOf(c, 0);
    const std::string name = nameArg(c, 1);
    std::optional<catalog::ObjectRow> index, table;
    {
        std::lock_guard conn(s.connMutex);
        catalog::Catalog cat(s.conn);
        index = cat.object(owner.id, name, catalog::namespaceOf(catalog::kTypeIndex));
        if (index && index->type == catalog::kTypeIndex)
            if (auto t = cat.tableOfIndex(index->id))
                table = cat.objectById(*t);
    }
    if (!index || !table || !mayAnalyze(s, owner))
        noTable(owner.name, name, "INDEX");
    checkUnsupported(c, { 2, 4 });
    checkEstimatePercent(c, 3);
    if (!boolean(c, 10) && isLocked(s, table->id))
        locked();
    TableStats t = measure(s, *table, true);
    committedChange(s, [&](sqlite3* db) {
        for (const IndexStats& i : t.indexes)
            if (i.id == index->id)
                storeIndex(db, i, t.blocks);
    });
    return std::nullopt;
}

// Statistics of the table, its columns and (when asked) its indexes removed; the lock stays.
void deleteStats(sqlite3* db, int64_t tableId, bool columns, bool indexes)
{
    const char* clear = R"(UPDATE "STAT$" SET "ROWCNT" = NULL, "BLKCNT" = NULL, "AVGRLN" = NULL, "SAMPLESIZE" = NULL,
        "DISTKEY" = NULL, "LEAFCNT" = NULL, "BLEVEL" = NULL, "CLUFAC" = NULL, "ANALYZETIME" = NULL WHERE "OBJ#" = ?1)";
    Stmt t(db, clear);
    t.bind(1, tableId).run();
    if (columns) {
        Stmt h(db, R"(DELETE FROM "HIST_HEAD$" WHERE "OBJ#" = ?1)");
        h.bind(1, tableId).run();
    }
    if (indexes) {
        Stmt q(db, R"(SELECT "OBJ#" FROM "IND$" WHERE "BO#" = ?1)");
        q.bind(1, tableId);
        std::vector<int64_t> ids;
        while (q.step())
            ids.push_back(sqlite3_column_int64(q.get(), 0));
        for (int64_t id : ids) {
            Stmt i(db, clear);
            i.bind(1, id).run();
        }
    }
}

std::optional<Value> deleteTableStats(NativeCall& c)
{
    // OWNNAME, TABNAME, PARTNAME, STATTAB, STATID, CASCADE_PARTS, CASCADE_COLUMNS, CASCADE_INDEXES, STATOWN,
    // NO_INVALIDATE, FORCE
    const catalog::UserRow owner = ownerOf(c, 0);
    const catalog::ObjectRow table = tableOf(c, owner, 1);
    checkUnsupported(c, { 2, 3 });
    if (!boolean(c, 10) && isLocked(c.session, table.id))
        locked();
    committedChange(c.session, [&](sqlite3* db) { deleteStats(db, table.id, boolean(c, 6, true), boolean(c, 7, true)); });
    return std::nullopt;
}

std::optional<Value> deleteSchemaStats(NativeCall& c)
{
    // OWNNAME, STATTAB, STATID, STATOWN, NO_INVALIDATE, FORCE
    const catalog::UserRow owner = ownerOf(c, 0);
    if (!mayAnalyze(c.session, owner))
        noSchema();
    checkUnsupported(c, { 1 });
    const bool force = boolean(c, 5);
    std::vector<catalog::ObjectRow> tables = schemaTables(c.session, owner.id, true);
    committedChange(c.session, [&](sqlite3* db) {
        for (const catalog::ObjectRow& t : tables) {
            Stmt q(db, R"(SELECT 1 FROM "STAT$" WHERE "OBJ#" = ?1 AND "LOCKED" <> 0)");
            q.bind(1, t.id);
            if (!force && q.step())
                continue;
            deleteStats(db, t.id, true, true);
        }
    });
    return std::nullopt;
}

void setLock(SessionState& s, const std::vector<int64_t>& tables, bool lock)
{
    committedChange(s, [&](sqlite3* db) {
        Stmt st(db, R"(INSERT INTO "STAT$" ("OBJ#", "LOCKED") VALUES (?1, ?2)
            ON CONFLICT ("OBJ#") DO UPDATE SET "LOCKED" = excluded."LOCKED")");
        for (int64_t id : tables)
            st.bind(1, id).bind(2, lock ? 1 : 0).run();
    });
}

void checkStatType(NativeCall& c, size_t i)
{
    const std::string t = upper(isNull(c, i) ? std::string("ALL") : text(c, i));
    if (t != "ALL" && t != "DATA" && t != "CACHE")
        fail(20001, "Illegal stattype: " + t);
}

std::optional<Value> lockTableStats(NativeCall& c, bool lock)
{
    const catalog::UserRow owner = ownerOf(c, 0);
    const catalog::ObjectRow table = tableOf(c, owner, 1);
    checkStatType(c, 2);
    setLock(c.session, { table.id }, lock);
    return std::nullopt;
}

std::optional<Value> lockSchemaStats(NativeCall& c, bool lock)
{
    const catalog::UserRow owner = ownerOf(c, 0);
    if (!mayAnalyze(c.session, owner))
        noSchema();
    checkStatType(c, 1);
    std::vector<int64_t> ids;
    for (const catalog::ObjectRow& t : schemaTables(c.session, owner.id, true))
        ids.push_back(t.id);
    setLock(c.session, ids, lock);
    return std::nullopt;
}

// The preferences, with the values Oracle's GET_PREFS gives where none was set; `tableLevel` when SET_TABLE_PREFS
// and SET_SCHEMA_PREFS may set it (the others are the database's alone).
struct Preference {
    const char* name;
    const char* value;
    bool tableLevel;
};
constexpr Preference kPreferences[] = {
    { "APPROXIMATE_NDV_ALGORITHM", "REPEAT OR HYPERLOGLOG", true },
    { "AUTO_STAT_EXTENSIONS", "OFF", true },
    { "AUTO_TASK_STATUS", "OFF", false },
    { "AUTO_TASK_MAX_RUN_TIME", "3600", false },
    { "AUTO_TASK_INTERVAL", "900", false },
    { "AUTOSTATS_TARGET", "AUTO", false },
    { "CASCADE", "DBMS_STATS.AUTO_CASCADE", true },
    { "CONCURRENT", "OFF", false },
    { "DEGREE", "NULL", true },
    { "ESTIMATE_PERCENT", "DBMS_STATS.AUTO_SAMPLE_SIZE", true },
    { "GLOBAL_TEMP_TABLE_STATS", "SESSION", true },
    { "GRANULARITY", "AUTO", true },
    { "INCREMENTAL", "FALSE", true },
    { "INCREMENTAL_LEVEL", "PARTITION", true },
    { "INCREMENTAL_STALENESS", "", true },
    { "METHOD_OPT", "FOR ALL COLUMNS SIZE AUTO", true },
    { "NO_INVALIDATE", "DBMS_STATS.AUTO_INVALIDATE", true },
    { "OPTIONS", "GATHER", true },
    { "PREFERENCE_OVERRIDES_PARAMETER", "FALSE", true },
    { "PUBLISH", "TRUE", true },
    { "STALE_PERCENT", "10", true },
    { "STAT_CATEGORY", "OBJECT_STATS, REALTIME_STATS", true },
    { "TABLE_CACHED_BLOCKS", "1", true },
    { "WAIT_TIME_TO_UPDATE_STATS", "15", true },
};

const Preference& preferenceNamed(NativeCall& c, size_t i)
{
    const std::string name = upper(text(c, i));
    for (const Preference& p : kPreferences)
        if (name == p.name)
            return p;
    fail(20001, "Invalid input values for pname");
}

// A preference's value for a table: the table's own, else the global one set, else Oracle's default.
std::string preference(SessionState& s, const std::string& name, int64_t tableId)
{
    std::lock_guard conn(s.connMutex);
    Stmt q(s.conn, R"(SELECT "VALCHAR" FROM "OPTSTAT_PREFS$" WHERE "PNAME" = ?1 AND "OBJ#" IN (?2, 0)
        ORDER BY "OBJ#" DESC LIMIT 1)");
    q.bind(1, name).bind(2, tableId);
    if (q.step()) {
        const unsigned char* v = sqlite3_column_text(q.get(), 0);
        return v ? reinterpret_cast<const char*>(v) : "";
    }
    for (const Preference& p : kPreferences)
        if (name == p.name)
            return p.value;
    return {};
}

// Stores a preference for the objects given (0: the database's); a NULL value takes the setting back.
void setPreference(NativeCall& c, const std::vector<int64_t>& objects, size_t nameArgument, size_t valueArgument)
{
    const Preference& p = preferenceNamed(c, nameArgument);
    if (!(objects.size() == 1 && objects[0] == 0) && !p.tableLevel)
        fail(20001, "Invalid input values for pname");
    const bool reset = isNull(c, valueArgument);
    std::string value = text(c, valueArgument);
    if (std::string(p.name) != "METHOD_OPT" && std::string(p.name) != "STAT_CATEGORY")
        value = upper(value);
    committedChange(c.session, [&](sqlite3* db) {
        Stmt del(db, R"(DELETE FROM "OPTSTAT_PREFS$" WHERE "OBJ#" = ?1 AND "PNAME" = ?2)");
        Stmt add(db, R"(INSERT INTO "OPTSTAT_PREFS$" ("OBJ#", "PNAME", "VALCHAR") VALUES (?1, ?2, ?3))");
        for (int64_t id : objects) {
            del.bind(1, id).bind(2, p.name).run();
            if (!reset)
                add.bind(1, id).bind(2, p.name).bind(3, value).run();
        }
    });
}

std::optional<Value> setGlobalPrefs(NativeCall& c)
{
    SessionState& s = c.session;
    if (!s.sysdba && !priv::hasSystemPrivilege(s, "ANALYZE ANY DICTIONARY")
        && !priv::hasSystemPrivilege(s, "ANALYZE ANY"))
        fail(20000, "Insufficient privileges");
    setPreference(c, { 0 }, 0, 1);
    return std::nullopt;
}

std::optional<Value> setTablePrefs(NativeCall& c)
{
    const catalog::UserRow owner = ownerOf(c, 0);
    const catalog::ObjectRow table = tableOf(c, owner, 1);
    setPreference(c, { table.id }, 2, 3);
    return std::nullopt;
}

std::optional<Value> setSchemaPrefs(NativeCall& c)
{
    const catalog::UserRow owner = ownerOf(c, 0);
    if (!mayAnalyze(c.session, owner))
        noSchema();
    std::vector<int64_t> ids;
    for (const catalog::ObjectRow& t : schemaTables(c.session, owner.id, true))
        ids.push_back(t.id);
    if (!ids.empty())
        setPreference(c, ids, 1, 2);
    else
        preferenceNamed(c, 1);
    return std::nullopt;
}

std::optional<Value> deleteTablePrefs(NativeCall& c)
{
    const catalog::UserRow owner = ownerOf(c, 0);
    const catalog::ObjectRow table = tableOf(c, owner, 1);
    const Preference& p = preferenceNamed(c, 2);
    committedChange(c.session, [&](sqlite3* db) {
        Stmt del(db, R"(DELETE FROM "OPTSTAT_PREFS$" WHERE "OBJ#" = ?1 AND "PNAME" = ?2)");
        del.bind(1, table.id).bind(2, p.name).run();
    });
    return std::nullopt;
}

std::optional<Value> getPrefs(NativeCall& c)
{
    // PNAME, OWNNAME, TABNAME
    const Preference& p = preferenceNamed(c, 0);
    int64_t tableId = 0;
    if (!isNull(c, 2)) {
        const catalog::UserRow owner = ownerOf(c, 1);
        tableId = tableOf(c, owner, 2).id;
    }
    const std::string v = preference(c.session, p.name, tableId);
    return v.empty() ? Value::null() : Value::fromText(v);
}

NativeParam flag(const char* name, std::optional<bool> value)
{
    return inDefault(name, NativeType::Boolean, value ? boolValue(*value) : Value::null());
}

NativeParam text0(const char* name)
{
    return inDefault(name, NativeType::Varchar2, Value::null());
}

NativeParam number0(const char* name)
{
    return inDefault(name, NativeType::Number, Value::null());
}

} // namespace

NativePackage makeDbmsStats()
{
    using T = NativeType;
    NativePackage p;
    p.name = "DBMS_STATS";
    const NativeParam ownname = in("OWNNAME", T::Varchar2);
    const NativeParam tabname = in("TABNAME", T::Varchar2);
    const NativeParam estimate = inDefault("ESTIMATE_PERCENT", T::Number, Value::fromInt(kAutoSampleSize));
    const NativeParam methodOpt = inDefault("METHOD_OPT", T::Varchar2, Value::fromText("FOR ALL COLUMNS SIZE AUTO"));
    const NativeParam granularity = inDefault("GRANULARITY", T::Varchar2, Value::fromText("AUTO"));
    const NativeParam stattype = inDefault("STATTYPE", T::Varchar2, Value::fromText("DATA"));
    p.routines.push_back(routine("GATHER_TABLE_STATS",
        { ownname, tabname, text0("PARTNAME"), estimate, flag("BLOCK_SAMPLE", false), methodOpt, number0("DEGREE"),
            granularity, flag("CASCADE", std::nullopt), text0("STATTAB"), text0("STATID"), text0("STATOWN"),
            flag("NO_INVALIDATE", std::nullopt), stattype, flag("FORCE", false) },
        gatherTableStats));
    p.routines.push_back(routine("GATHER_SCHEMA_STATS",
        { ownname, estimate, flag("BLOCK_SAMPLE", false), methodOpt, number0("DEGREE"), granularity,
            flag("CASCADE", std::nullopt), text0("STATTAB"), text0("STATID"),
            inDefault("OPTIONS", T::Varchar2, Value::fromText("GATHER")), text0("STATOWN"),
            flag("NO_INVALIDATE", std::nullopt), flag("GATHER_TEMP", false), flag("GATHER_FIXED", false), stattype,
            flag("FORCE", false) },
        gatherSchemaStats));
    p.routines.push_back(routine("GATHER_DATABASE_STATS",
        { estimate, flag("BLOCK_SAMPLE", false), methodOpt, number0("DEGREE"), granularity,
            flag("CASCADE", std::nullopt), text0("STATTAB"), text0("STATID"),
            inDefault("OPTIONS", T::Varchar2, Value::fromText("GATHER")), text0("STATOWN"), flag("GATHER_SYS", true),
            flag("NO_INVALIDATE", std::nullopt), flag("GATHER_TEMP", false), flag("GATHER_FIXED", false), stattype },
        gatherDatabaseStats));
    p.routines.push_back(routine("GATHER_DICTIONARY_STATS",
        { estimate, flag("BLOCK_SAMPLE", false), methodOpt, number0("DEGREE"), granularity,
            flag("CASCADE", std::nullopt), text0("STATTAB"), text0("STATID"),
            inDefault("OPTIONS", T::Varchar2, Value::fromText("GATHER AUTO")), text0("STATOWN"),
            flag("NO_INVALIDATE", std::nullopt), stattype },
        gatherDictionaryStats));
    p.routines.push_back(routine("GATHER_INDEX_STATS",
        { ownname, in("INDNAME", T::Varchar2), text0("PARTNAME"), estimate, text0("STATTAB"), text0("STATID"),
            text0("STATOWN"), number0("DEGREE"), granularity, flag("NO_INVALIDATE", std::nullopt),
            flag("FORCE", false) },
        gatherIndexStats));
    p.routines.push_back(routine("DELETE_TABLE_STATS",
        { ownname, tabname, text0("PARTNAME"), text0("STATTAB"), text0("STATID"), flag("CASCADE_PARTS", true),
            flag("CASCADE_COLUMNS", true), flag("CASCADE_INDEXES", true), text0("STATOWN"),
            flag("NO_INVALIDATE", std::nullopt), flag("FORCE", false) },
        deleteTableStats));
    p.routines.push_back(routine("DELETE_SCHEMA_STATS",
        { ownname, text0("STATTAB"), text0("STATID"), text0("STATOWN"), flag("NO_INVALIDATE", std::nullopt),
            flag("FORCE", false) },
        deleteSchemaStats));
    const NativeParam lockType = inDefault("STATTYPE", T::Varchar2, Value::fromText("ALL"));
    p.routines.push_back(routine("LOCK_TABLE_STATS", { ownname, tabname, lockType },
        [](NativeCall& c) { return lockTableStats(c, true); }));
    p.routines.push_back(routine("UNLOCK_TABLE_STATS", { ownname, tabname, lockType },
        [](NativeCall& c) { return lockTableStats(c, false); }));
    p.routines.push_back(routine("LOCK_SCHEMA_STATS", { ownname, lockType },
        [](NativeCall& c) { return lockSchemaStats(c, true); }));
    p.routines.push_back(routine("UNLOCK_SCHEMA_STATS", { ownname, lockType },
        [](NativeCall& c) { return lockSchemaStats(c, false); }));
    const NativeParam pname = in("PNAME", T::Varchar2);
    const NativeParam pvalue = in("PVALUE", T::Varchar2);
    p.routines.push_back(routine("SET_GLOBAL_PREFS", { pname, pvalue }, setGlobalPrefs));
    p.routines.push_back(routine("SET_TABLE_PREFS", { ownname, tabname, pname, pvalue }, setTablePrefs));
    p.routines.push_back(routine("SET_SCHEMA_PREFS", { ownname, pname, pvalue }, setSchemaPrefs));
    p.routines.push_back(routine("DELETE_TABLE_PREFS", { ownname, tabname, pname }, deleteTablePrefs));
    p.routines.push_back(routine("GET_PREFS", { pname, text0("OWNNAME"), text0("TABNAME") }, getPrefs,
        T::Varchar2, true));
    p.constants = {
        { "AUTO_SAMPLE_SIZE", T::Number, Value::fromInt(kAutoSampleSize) },
        { "AUTO_DEGREE", T::Number, Value::fromInt(kAutoDegree) },
        { "DEFAULT_DEGREE", T::Number, Value::fromInt(kDefaultDegree) },
        { "AUTO_CASCADE", T::Boolean, Value::null() },
        { "AUTO_INVALIDATE", T::Boolean, Value::null() },
    };
    return p;
}

} // namespace engine::plsql
