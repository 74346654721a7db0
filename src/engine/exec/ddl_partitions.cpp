// Partitioning (exec/ddl_partitions.h). A bound is kept as written (HIGH_VALUE) and as the SQL literals of its
// values converted to the key columns' types (PART$.HIBOUNDSQL, one per key column separated by kSeparator,
// "MAXVALUE" and "DEFAULT" as such), from which the mapping of a row to its partition is written in SQL.
#include "engine/exec/ddl_partitions.h"

#include "engine/bind/binder.h"
#include "engine/exec/ddl_physical.h"
#include "engine/exec/ddl_support.h"
#include "engine/session/session_state.h"
#include "engine/sql/parser.h"
#include "engine/storage/sqlite.h"

#include <set>

namespace engine::exec {

using catalog::ColumnRow;
using storage::quoteIdent;
using storage::Stmt;

namespace {

constexpr char kSeparator = '\x1f';
constexpr const char* kMaxValue = "MAXVALUE";
constexpr const char* kDefault = "DEFAULT";

// PARTOBJ$.PARTTYPE as Oracle numbers the methods.
int methodNumber(sql::PartitionMethod m)
{
    switch (m) {
    case sql::PartitionMethod::Range:
        return 1;
    case sql::PartitionMethod::Hash:
        return 2;
    case sql::PartitionMethod::List:
        return 4;
    default:
        return 0;
    }
}

sql::PartitionMethod methodOf(int64_t number)
{
    return number == 1 ? sql::PartitionMethod::Range
        : number == 2  ? sql::PartitionMethod::Hash
        : number == 4  ? sql::PartitionMethod::List
                       : sql::PartitionMethod::None;
}

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        size_t next = text.find(kSeparator, at);
        out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos)
            return out;
        at = next + 1;
    }
}

std::string join(const std::vector<std::string>& values)
{
    std::string out;
    for (size_t i = 0; i < values.size(); ++i)
        out += (i ? std::string(1, kSeparator) : std::string()) + values[i];
    return out;
}

// The type a bound value is converted to, as for a value stored into the key column.
std::string castType(const ColumnRow& c)
{
    switch (c.typeCode) {
    case catalog::kColNumber:
        return "NUMBER";
    case catalog::kColDate:
        return "DATE";
    case catalog::kColChar:
        return "CHAR(" + std::to_string(c.length) + ")";
    case catalog::kColTimestamp:
        return "TIMESTAMP(9)";
    case catalog::kColTimestampTz:
        return "TIMESTAMP(9) WITH TIME ZONE";
    case catalog::kColTimestampLtz:
        return "TIMESTAMP(9) WITH LOCAL TIME ZONE";
    case catalog::kColRaw:
        return "RAW(2000)";
    default:
        return "VARCHAR2(4000)";
    }
}

// The SQL literal of a bound value converted to the column's type. A value that is no constant is ORA-14019.
std::string boundLiteral(DdlContext& ctx, const ColumnRow& column, const std::string& valueText, int offset)
{
    const std::string text = "SELECT CAST(" + valueText + " AS " + castType(column) + ") FROM DUAL";
    sql::ParseResult parsed = sql::parse(text);
    const auto* select = parsed.ok() ? parsed.statement->as<sql::SelectStmt>() : nullptr;
    if (!select)
        throw oraError(14019,
            "partition bound element must be one of: string, datetime or interval literal, number, or MAXVALUE",
            offset);
    bind::BoundStatementPtr bound;
    try {
        catalog::Lookup lookup = lookupOf(ctx);
        bound = bind::bindQuery(*select->query, text, lookup, sessionContextOf(ctx));
    } catch (const Error& e) {
        if (e.code() == 904 || e.code() == 942 || e.code() == 976)
            throw oraError(14019,
                "partition bound element must be one of: string, datetime or interval literal, number, or MAXVALUE",
                offset);
        throw;
    }
    if (!bound->params.empty())
        throw oraError(1027, "bind variables not allowed for data definition operations", offset);
    Stmt q(ctx.s.conn, "SELECT quote((" + bound->sql + "))");
    if (!q.step())
        return "NULL";
    return q.text(0);
}

// NEW."C1" etc. of the key columns, and whether each is a NUMBER (compared through ORA_NUMBER_KEY: a value kept
// as text must order as a number).
struct Key {
    std::vector<std::string> columns; // physical names, quoted
    std::vector<bool> numbers;
};

Key keyOf(DdlContext& ctx, int64_t object, int sub, const std::vector<ColumnRow>& cols)
{
    Key k;
    Stmt q(ctx.s.conn, R"(SELECT "COL#" FROM "PARTCOL$" WHERE "OBJ#" = ?1 AND "SUB" = ?2 ORDER BY "POS#")");
    q.bind(1, object).bind(2, sub);
    while (q.step())
        for (const ColumnRow& c : cols)
            if (c.col == q.int64(0)) {
                k.columns.push_back(quoteIdent(c.physicalName));
                k.numbers.push_back(c.typeCode == catalog::kColNumber);
            }
    return k;
}

std::string ordered(const std::string& e, bool number)
{
    return number ? "ORA_NUMBER_KEY(" + e + ")" : e;
}

// Whether the row's key (over `row`, "NEW" or "OLD") sorts below the bound, NULL above every value but
// MAXVALUE, as Oracle's range partitioning has it.
std::string below(const Key& k, const std::string& row, const std::vector<std::string>& bound, size_t i = 0)
{
    if (i >= bound.size() || bound[i] == kMaxValue)
        return i >= bound.size() ? "0" : "1";
    const std::string col = row + "." + k.columns[i];
    const std::string lhs = ordered(col, k.numbers[i]);
    const std::string rhs = ordered(bound[i], k.numbers[i]);
    const std::string less = "(" + col + " IS NOT NULL AND " + lhs + " < " + rhs + ")";
    if (i + 1 == bound.size())
        return less;
    return "(" + less + " OR (" + col + " IS NOT NULL AND " + lhs + " = " + rhs + " AND " + below(k, row, bound, i + 1)
        + "))";
}

// Whether the row's key is one of a list partition's values.
std::string listed(const Key& k, const std::string& row, const std::vector<std::string>& values)
{
    const std::string col = row + "." + k.columns.at(0);
    std::string in;
    bool null = false;
    for (const std::string& v : values) {
        if (v == "NULL")
            null = true;
        else
            in += (in.empty() ? "" : ", ") + v;
    }
    std::string r;
    if (!in.empty())
        r = col + " IN (" + in + ")";
    if (null)
        r += std::string(r.empty() ? "" : " OR ") + col + " IS NULL";
    return r.empty() ? "0" : "(" + r + ")";
}

struct Bound {
    int64_t id = 0;
    int64_t position = 0;
    std::vector<std::string> values; // SQL literals, MAXVALUE, or DEFAULT alone
};

std::vector<Bound> boundsOf(DdlContext& ctx, int64_t object, int kind, std::optional<int64_t> parent)
{
    std::vector<Bound> out;
    Stmt q(ctx.s.conn, parent ? R"(SELECT "OBJ#", "POS#", "HIBOUNDSQL" FROM "PART$" WHERE "BO#" = ?1 AND "KIND" = ?2
                                    AND "PARENT#" = ?3 ORDER BY "POS#")"
                              : R"(SELECT "OBJ#", "POS#", "HIBOUNDSQL" FROM "PART$" WHERE "BO#" = ?1 AND "KIND" = ?2
                                    ORDER BY "POS#")");
    q.bind(1, object).bind(2, kind);
    if (parent)
        q.bind(3, *parent);
    while (q.step())
        out.push_back({ q.int64(0), q.int64(1), q.isNull(2) ? std::vector<std::string>() : split(q.text(2)) });
    return out;
}

// The position of the row's partition among `bounds` as SQL (NULL when it maps to none), or "0" for hash.
std::string positionOf(const Key& k, sql::PartitionMethod method, const std::vector<Bound>& bounds,
    const std::string& row, const std::vector<std::string>& inner = {})
{
    if (method == sql::PartitionMethod::Hash)
        return inner.empty() || inner.front().empty() ? "0" : inner.front();
    std::string sql = "CASE";
    std::string otherwise = "NULL";
    for (size_t i = 0; i < bounds.size(); ++i) {
        const Bound& b = bounds[i];
        const std::string within = i < inner.size() && !inner[i].empty() ? " * 100000 + (" + inner[i] + ")" : "";
        if (method == sql::PartitionMethod::List && b.values.size() == 1 && b.values[0] == kDefault) {
            otherwise = std::to_string(b.position) + within;
            continue;
        }
        const std::string cond = method == sql::PartitionMethod::Range ? below(k, row, b.values) : listed(k, row, b.values);
        sql += " WHEN " + cond + " THEN " + std::to_string(b.position) + within;
    }
    return "(" + sql + " ELSE " + otherwise + " END)";
}

// -1, 0 or 1 as the value a sorts below, with or above b (SQL literals, MAXVALUE above all).
int compareValues(DdlContext& ctx, const std::string& a, const std::string& b, bool number)
{
    if (a == kMaxValue || b == kMaxValue)
        return a == b ? 0 : a == kMaxValue ? 1 : -1;
    Stmt q(ctx.s.conn, "SELECT " + ordered(a, number) + " < " + ordered(b, number) + ", " + ordered(a, number) + " = "
            + ordered(b, number));
    q.step();
    return q.int64(0) ? -1 : q.int64(1) ? 0 : 1;
}

// Checks a new partition's bound against those before it: a range bound above the one before it (ORA-14037), a
// list value in no other partition (ORA-14312), the DEFAULT partition last (ORA-14318).
void checkBound(DdlContext& ctx, sql::PartitionMethod method, const Key& k, const std::vector<Bound>& before,
    const Bound& b, const std::string& name, int offset)
{
    if (method == sql::PartitionMethod::Range && !before.empty()) {
        const std::vector<std::string>& last = before.back().values;
        int order = 0;
        for (size_t i = 0; i < last.size() && i < b.values.size() && order == 0; ++i)
            order = compareValues(ctx, last[i], b.values[i], k.numbers[i]);
        if (order >= 0)
            throw oraError(14037, "partition bound of partition \"" + name + "\" is too high", offset);
    }
    if (method == sql::PartitionMethod::List) {
        for (const Bound& o : before)
            for (const std::string& v : o.values) {
                if (v == kDefault)
                    throw oraError(14318, "DEFAULT partition must be last partition specified", offset);
                for (const std::string& w : b.values)
                    if (v == w)
                        throw oraError(14312, "Value " + w + " already exists in partition " + name, offset);
            }
    }
}

struct Namer {
    std::set<std::string> used;
    void take(const std::string& name, int offset)
    {
        if (!used.insert(name).second)
            throw oraError(14012, "resulting partition name conflicts with that of an existing partition", offset);
    }
};

// Evaluates and keeps one partition (or subpartition) of kind `kind`, returning its bound.
Bound addPartition(DdlContext& ctx, int64_t object, std::optional<int64_t> parent, int kind, int64_t position,
    const std::string& name, const std::string& boundText, std::vector<std::string> values,
    const sql::PhysicalAttributes& attributes)
{
    catalog::Catalog cat(ctx.s.conn);
    Bound b;
    b.id = cat.nextNumber("NEXT_OBJ#");
    b.position = position;
    b.values = std::move(values);
    Stmt add(ctx.s.conn, R"(INSERT INTO "PART$" ("OBJ#", "BO#", "PARENT#", "KIND", "POS#", "NAME", "HIBOUNDVAL",
        "HIBOUNDSQL") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
    add.bind(1, b.id).bind(2, object);
    if (parent)
        add.bind(3, *parent);
    else
        add.bindNull(3);
    add.bind(4, kind).bind(5, position).bind(6, name).bind(7, boundText);
    if (b.values.empty())
        add.bindNull(8);
    else
        add.bind(8, join(b.values));
    add.run();
    if (attributes.any())
        storeAttributes(ctx, b.id, attributes);
    return b;
}

std::vector<std::string> evaluatedValues(DdlContext& ctx, const sql::PartitionDef& p, sql::PartitionMethod method,
    const std::vector<ColumnRow>& keyColumns)
{
    std::vector<std::string> values;
    if (method == sql::PartitionMethod::Hash)
        return values;
    if (p.isDefault) {
        if (!p.values.empty())
            throw oraError(922, "missing or invalid option", p.offset);
        return { kDefault };
    }
    if (method == sql::PartitionMethod::Range) {
        if (p.values.size() > keyColumns.size())
            throw oraError(14017, "partition bound list contains too many elements", p.offset);
        if (p.values.size() < keyColumns.size())
            throw oraError(14018, "partition bound list contains too few elements", p.offset);
    }
    for (size_t i = 0; i < p.values.size(); ++i) {
        if (!p.values[i]) {
            values.push_back(kMaxValue);
            continue;
        }
        values.push_back(boundLiteral(ctx, keyColumns[method == sql::PartitionMethod::Range ? i : 0], p.valueTexts[i],
            p.values[i]->offset));
        if (method == sql::PartitionMethod::Range && values.back() == "NULL")
            throw oraError(14019,
                "partition bound element must be one of: string, datetime or interval literal, number, or MAXVALUE",
                p.values[i]->offset);
    }
    return values;
}

// HIGH_VALUE as Oracle keeps it: a DATE or TIMESTAMP bound in its canonical form, other values as written.
std::string boundDisplay(const sql::PartitionDef& p, const std::vector<std::string>& values, sql::PartitionMethod method,
    const std::vector<ColumnRow>& keyColumns)
{
    if (p.isDefault)
        return kDefault;
    std::string out;
    for (size_t i = 0; i < values.size() && i < p.valueTexts.size(); ++i) {
        const ColumnRow& c = keyColumns[method == sql::PartitionMethod::Range ? i : 0];
        std::string shown = p.valueTexts[i];
        const std::string& v = values[i];
        if (v != kMaxValue && v.size() > 2 && v.front() == '\'') {
            const std::string inner = v.substr(1, v.size() - 2);
            if (c.typeCode == catalog::kColDate)
                shown = "TO_DATE(' " + inner + "', 'SYYYY-MM-DD HH24:MI:SS', 'NLS_CALENDAR=GREGORIAN')";
            else if (c.typeCode == catalog::kColTimestamp)
                shown = "TIMESTAMP' " + inner + "'";
        }
        out += (i ? ", " : "") + shown;
    }
    return out;
}

std::vector<ColumnRow> keyColumns(const std::vector<ColumnRow>& cols, const std::vector<sql::Identifier>& names)
{
    std::vector<ColumnRow> out;
    std::set<int> seen;
    for (const sql::Identifier& n : names) {
        const ColumnRow& c = columnNamed(cols, n);
        if (c.typeCode == catalog::kColClob || c.typeCode == catalog::kColBlob || c.typeCode == catalog::kColLong)
            throw oraError(14135, "a LOB column cannot serve as a partitioning column", n.offset);
        if (!seen.insert(c.col).second)
            throw oraError(957, "duplicate column name", n.offset);
        out.push_back(c);
    }
    return out;
}

void storeKeyColumns(DdlContext& ctx, int64_t object, int sub, const std::vector<ColumnRow>& key)
{
    Stmt add(ctx.s.conn, R"(INSERT INTO "PARTCOL$" ("OBJ#", "SUB", "POS#", "COL#") VALUES (?1, ?2, ?3, ?4))");
    int pos = 0;
    for (const ColumnRow& c : key)
        add.bind(1, object).bind(2, sub).bind(3, ++pos).bind(4, c.col).run();
}

// Hash partitions made by PARTITIONS n [STORE IN (tablespaces)]: SYS_Pn / SYS_SUBPn named after their numbers.
struct Generated {
    int64_t count = 0;
    std::vector<sql::Identifier> storeIn;
};

} // namespace

void storeTablePartitioning(DdlContext& ctx, const catalog::ObjectRow& table, const sql::CreateTableStmt& st)
{
    const sql::Partitioning& pt = st.partitioning;
    if (pt.method == sql::PartitionMethod::None)
        return;
    if (st.globalTemporary)
        throw oraError(14451, "unsupported feature with temporary table", pt.offset);
    catalog::Catalog cat(ctx.s.conn);
    const auto cols = cat.columns(table.id);
    const std::vector<ColumnRow> key = keyColumns(cols, pt.columns);
    const std::vector<ColumnRow> subKey = keyColumns(cols, pt.subColumns);
    if (pt.method == sql::PartitionMethod::List && key.size() > 1)
        throw oraError(3001, "unimplemented feature: list partitioning on several columns", pt.offset);
    if (pt.subMethod == sql::PartitionMethod::List && subKey.size() > 1)
        throw oraError(3001, "unimplemented feature: list subpartitioning on several columns", pt.offset);
    if (pt.hashCount && *pt.hashCount < 1)
        throw oraError(922, "missing or invalid option", pt.offset);
    Stmt obj(ctx.s.conn, R"(INSERT INTO "PARTOBJ$" ("OBJ#", "PARTTYPE", "PARTKEYCOLS", "SUBPARTTYPE", "SUBPARTKEYCOLS",
        "DEFSUBPARTCNT") VALUES (?1, ?2, ?3, ?4, ?5, ?6))");
    obj.bind(1, table.id).bind(2, methodNumber(pt.method)).bind(3, static_cast<int64_t>(key.size()));
    obj.bind(4, methodNumber(pt.subMethod)).bind(5, static_cast<int64_t>(subKey.size()));
    const int64_t defaultSubparts = pt.subMethod == sql::PartitionMethod::None ? 0
        : pt.subCount                                                        ? *pt.subCount
        : !pt.subTemplate.empty()                                            ? static_cast<int64_t>(pt.subTemplate.size())
                                                                             : 1;
    obj.bind(6, defaultSubparts).run();
    storeKeyColumns(ctx, table.id, 0, key);
    storeKeyColumns(ctx, table.id, 1, subKey);

    const Key k = keyOf(ctx, table.id, 0, cols);
    const Key sk = keyOf(ctx, table.id, 1, cols);
    Namer names;
    // The subpartition template, kept for ALL_SUBPARTITION_TEMPLATES.
    std::vector<Bound> templateBounds;
    for (size_t i = 0; i < pt.subTemplate.size(); ++i) {
        const sql::PartitionDef& t = pt.subTemplate[i];
        if (!t.name)
            throw oraError(14006, "invalid partition name", t.offset);
        std::vector<std::string> values = evaluatedValues(ctx, t, pt.subMethod, subKey);
        const std::string shown = boundDisplay(t, values, pt.subMethod, subKey);
        Bound b = addPartition(ctx, table.id, std::nullopt, kSubpartitionTemplate, static_cast<int64_t>(i + 1),
            t.name->name, shown, std::move(values), t.attributes);
        checkBound(ctx, pt.subMethod, sk, templateBounds, b, t.name->name, t.offset);
        templateBounds.push_back(b);
    }

    auto addSubpartitions = [&](const Bound& partition, const std::string& partitionName, const sql::PartitionDef* p) {
        if (pt.subMethod == sql::PartitionMethod::None)
            return;
        std::vector<Bound> before;
        int64_t position = 0;
        auto one = [&](const std::string& name, const std::string& text, std::vector<std::string> values,
                       const sql::PhysicalAttributes& attributes, int offset) {
            names.take(name, offset);
            Bound b = addPartition(ctx, table.id, partition.id, kTableSubpartition, ++position, name, text,
                std::move(values), attributes);
            checkBound(ctx, pt.subMethod, sk, before, b, name, offset);
            before.push_back(b);
        };
        const sql::PhysicalAttributes none;
        if (p && !p->subpartitions.empty()) {
            for (const sql::PartitionDef& s : p->subpartitions) {
                const int64_t next = cat.nextNumber("NEXT_OBJ#");
                std::vector<std::string> values = evaluatedValues(ctx, s, pt.subMethod, subKey);
                const std::string shown = boundDisplay(s, values, pt.subMethod, subKey);
                one(s.name ? s.name->name : "SYS_SUBP" + std::to_string(next), shown, std::move(values),
                    s.attributes, s.offset);
            }
        } else if ((p && p->subpartitionCount) || (pt.subCount && pt.subTemplate.empty())) {
            const int64_t n = p && p->subpartitionCount ? *p->subpartitionCount : *pt.subCount;
            for (int64_t i = 0; i < n; ++i)
                one("SYS_SUBP" + std::to_string(cat.nextNumber("NEXT_OBJ#")), "", {}, none, pt.offset);
        } else if (!pt.subTemplate.empty()) {
            // Oracle names a partition's subpartitions from the template: partition_subpartition.
            for (size_t i = 0; i < pt.subTemplate.size(); ++i) {
                const sql::PartitionDef& t = pt.subTemplate[i];
                one(partitionName + "_" + t.name->name, boundDisplay(t, templateBounds[i].values, pt.subMethod, subKey),
                    templateBounds[i].values, t.attributes, t.offset);
            }
        } else {
            // One subpartition taking every row: MAXVALUE for range, DEFAULT for list.
            std::vector<std::string> all;
            std::string text;
            if (pt.subMethod == sql::PartitionMethod::Range) {
                all.assign(subKey.size(), kMaxValue);
                for (size_t i = 0; i < subKey.size(); ++i)
                    text += std::string(i ? ", " : "") + kMaxValue;
            } else if (pt.subMethod == sql::PartitionMethod::List) {
                all = { kDefault };
                text = kDefault;
            }
            one("SYS_SUBP" + std::to_string(cat.nextNumber("NEXT_OBJ#")), text, all, none, pt.offset);
        }
    };

    std::vector<Bound> before;
    if (pt.hashCount) {
        for (int64_t i = 0; i < *pt.hashCount; ++i) {
            sql::PhysicalAttributes attributes;
            if (!pt.storeIn.empty())
                attributes.tablespace = pt.storeIn[static_cast<size_t>(i) % pt.storeIn.size()];
            const std::string name = "SYS_P" + std::to_string(cat.nextNumber("NEXT_OBJ#"));
            names.take(name, pt.offset);
            Bound b = addPartition(ctx, table.id, std::nullopt, kTablePartition, i + 1, name, "", {}, attributes);
            addSubpartitions(b, name, nullptr);
        }
    }
    for (size_t i = 0; i < pt.partitions.size(); ++i) {
        const sql::PartitionDef& p = pt.partitions[i];
        const std::string name = p.name ? p.name->name : "SYS_P" + std::to_string(cat.nextNumber("NEXT_OBJ#"));
        names.take(name, p.offset);
        std::vector<std::string> values = evaluatedValues(ctx, p, pt.method, key);
        const std::string shown = boundDisplay(p, values, pt.method, key);
        Bound b = addPartition(ctx, table.id, std::nullopt, kTablePartition, static_cast<int64_t>(i + 1), name, shown,
            std::move(values), p.attributes);
        checkBound(ctx, pt.method, k, before, b, name, p.offset);
        before.push_back(b);
        addSubpartitions(b, name, &p);
        if (!p.lobs.empty())
            throw oraError(3001, "unimplemented feature: LOB storage of one partition", p.lobs.front().offset);
    }
    // Rows already there (CREATE TABLE ... AS SELECT) must map to a partition.
    std::string test = "SELECT 1 FROM " + quoteIdent(catalog::physicalTableName(table.id)) + " AS NEW WHERE ";
    {
        const auto bounds = boundsOf(ctx, table.id, kTablePartition, std::nullopt);
        std::vector<std::string> inner;
        for (const Bound& b : bounds)
            inner.push_back(pt.subMethod == sql::PartitionMethod::None
                    ? std::string()
                    : positionOf(sk, pt.subMethod, boundsOf(ctx, table.id, kTableSubpartition, b.id), "NEW"));
        Stmt q(ctx.s.conn, test + positionOf(k, pt.method, bounds, "NEW", inner) + " IS NULL LIMIT 1");
        if (q.step())
            throw oraError(14400, "inserted partition key does not map to any partition");
    }
}

void storeLocalIndexPartitioning(DdlContext& ctx, const catalog::ObjectRow& index, const catalog::ObjectRow& table,
    bool unique, const std::vector<int>& indexColumns, const sql::CreateIndexStmt& st)
{
    if (!st.local)
        return;
    Stmt po(ctx.s.conn, R"(SELECT "PARTTYPE", "PARTKEYCOLS", "SUBPARTTYPE", "SUBPARTKEYCOLS", "DEFSUBPARTCNT"
        FROM "PARTOBJ$" WHERE "OBJ#" = ?1)");
    po.bind(1, table.id);
    if (!po.step())
        throw oraError(14016, "underlying table of a LOCAL partitioned index must be partitioned", st.offset);
    const auto tablePartitions = boundsOf(ctx, table.id, kTablePartition, std::nullopt);
    if (!st.localPartitions.empty() && st.localPartitions.size() != tablePartitions.size())
        throw oraError(14024, "number of partitions of LOCAL index must equal that of the underlying table", st.offset);
    if (unique) {
        Stmt keyCols(ctx.s.conn, R"(SELECT "COL#" FROM "PARTCOL$" WHERE "OBJ#" = ?1)");
        keyCols.bind(1, table.id);
        while (keyCols.step())
            if (std::find(indexColumns.begin(), indexColumns.end(), static_cast<int>(keyCols.int64(0))) == indexColumns.end())
                throw oraError(14039, "partitioning columns must form a subset of key columns of a UNIQUE index",
                    st.offset);
    }
    Stmt obj(ctx.s.conn, R"(INSERT INTO "PARTOBJ$" ("OBJ#", "PARTTYPE", "PARTKEYCOLS", "SUBPARTTYPE", "SUBPARTKEYCOLS",
        "DEFSUBPARTCNT", "LOCAL") VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1))");
    obj.bind(1, index.id).bind(2, po.int64(0)).bind(3, po.int64(1)).bind(4, po.int64(2)).bind(5, po.int64(3));
    obj.bind(6, po.int64(4)).run();
    po.reset();
    Stmt cols(ctx.s.conn, R"(INSERT INTO "PARTCOL$" ("OBJ#", "SUB", "POS#", "COL#")
        SELECT ?1, "SUB", "POS#", "COL#" FROM "PARTCOL$" WHERE "OBJ#" = ?2)");
    cols.bind(1, index.id).bind(2, table.id).run();
    Namer names;
    Stmt part(ctx.s.conn, R"(SELECT "NAME", "HIBOUNDVAL", "HIBOUNDSQL" FROM "PART$" WHERE "OBJ#" = ?1)");
    for (size_t i = 0; i < tablePartitions.size(); ++i) {
        const Bound& tp = tablePartitions[i];
        part.bind(1, tp.id);
        part.step();
        const std::string tableName = part.text(0), text = part.text(1);
        part.reset();
        const sql::PartitionDef* given = i < st.localPartitions.size() ? &st.localPartitions[i] : nullptr;
        const std::string name = given && given->name ? given->name->name : tableName;
        names.take(name, given ? given->offset : st.offset);
        sql::PhysicalAttributes attributes;
        if (given)
            attributes = given->attributes;
        // Without a tablespace of its own or of the index, a local index partition lies in its table
        // partition's.
        if (!attributes.tablespace && !st.physical.tablespace) {
            Stmt ts(ctx.s.conn, R"(SELECT coalesce(p."TS_NAME", t."TS_NAME") FROM (SELECT 1) LEFT JOIN "SEGATTR$" p
                ON p."OBJ#" = ?1 LEFT JOIN "SEGATTR$" t ON t."OBJ#" = ?2)");
            ts.bind(1, tp.id).bind(2, table.id);
            if (ts.step() && !ts.isNull(0))
                attributes.tablespace = sql::Identifier { ts.text(0), false, -1 };
        }
        Bound ip = addPartition(ctx, index.id, std::nullopt, kIndexPartition, tp.position, name, text, tp.values,
            attributes);
        for (const Bound& ts : boundsOf(ctx, table.id, kTableSubpartition, tp.id)) {
            part.bind(1, ts.id);
            part.step();
            const std::string subName = part.text(0), subText = part.text(1);
            part.reset();
            names.take(subName, st.offset);
            addPartition(ctx, index.id, ip.id, kIndexSubpartition, ts.position, subName, subText, ts.values,
                sql::PhysicalAttributes {});
        }
    }
}

PartitionChecks partitionChecks(DdlContext& ctx, int64_t tableId, const std::vector<ColumnRow>& cols)
{
    PartitionChecks out;
    Stmt po(ctx.s.conn, R"(SELECT "PARTTYPE", "SUBPARTTYPE" FROM "PARTOBJ$" WHERE "OBJ#" = ?1)");
    po.bind(1, tableId);
    if (!po.step())
        return out;
    const sql::PartitionMethod method = methodOf(po.int64(0));
    const sql::PartitionMethod subMethod = methodOf(po.int64(1));
    po.reset();
    const Key k = keyOf(ctx, tableId, 0, cols);
    const Key sk = keyOf(ctx, tableId, 1, cols);
    const auto bounds = boundsOf(ctx, tableId, kTablePartition, std::nullopt);
    auto positionIn = [&](const std::string& row) {
        std::vector<std::string> inner;
        size_t subparts = 0;
        for (const Bound& b : bounds) {
            auto subs = boundsOf(ctx, tableId, kTableSubpartition, b.id);
            subparts = std::max(subparts, subs.size());
            inner.push_back(subMethod == sql::PartitionMethod::None ? std::string() : positionOf(sk, subMethod, subs, row));
        }
        return positionOf(k, method, bounds, row, inner);
    };
    const std::string newPosition = positionIn("NEW");
    const std::string noPartition = "SELECT ORA_RAISE_ERROR(14400, 'inserted partition key does not map to any "
                                    "partition') WHERE "
        + newPosition + " IS NULL;\n";
    out.onInsert = noPartition;
    out.onUpdate = noPartition;
    if (hasSegmentFlag(ctx, tableId, kSegRowMovement))
        return out;
    // Without ROW MOVEMENT a row stays in its partition. A hash partition cannot be told from the key here: a
    // changed key of a table of several hash partitions (or subpartitions) counts as a move.
    std::string moved = positionIn("OLD") + " IS NOT " + newPosition;
    auto changed = [](const Key& key) {
        std::string r;
        for (const std::string& c : key.columns)
            r += std::string(r.empty() ? "" : " OR ") + "NEW." + c + " IS NOT OLD." + c;
        return r;
    };
    if (method == sql::PartitionMethod::Hash && bounds.size() > 1)
        moved += " OR " + changed(k);
    if (subMethod == sql::PartitionMethod::Hash) {
        bool several = false;
        for (const Bound& b : bounds)
            several = several || boundsOf(ctx, tableId, kTableSubpartition, b.id).size() > 1;
        if (several)
            moved += " OR " + changed(sk);
    }
    out.onUpdate += "SELECT ORA_RAISE_ERROR(14402, 'updating partition key column would cause a partition change') "
                    "WHERE "
        + moved + ";\n";
    return out;
}

} // namespace engine::exec
