// The canonical dump of the SQL/JSON functions, IS JSON and JSON_TABLE: every clause written, so the dump reads back
// to the same tree.
#include "engine/sql/ast_dump_impl.h"

namespace engine::sql::detail {

namespace {

const char* behaviorWord(JsonBehavior::Kind k)
{
    switch (k) {
    case JsonBehavior::Kind::Error:
        return "ERROR";
    case JsonBehavior::Kind::Null:
        return "NULL";
    case JsonBehavior::Kind::Default:
        return "DEFAULT";
    case JsonBehavior::Kind::EmptyArray:
        return "EMPTY ARRAY";
    case JsonBehavior::Kind::EmptyObject:
        return "EMPTY OBJECT";
    case JsonBehavior::Kind::True:
        return "TRUE";
    case JsonBehavior::Kind::False:
        return "FALSE";
    case JsonBehavior::Kind::Unset:
        break;
    }
    return "";
}

} // namespace

void Dumper::jsonBehavior(const JsonBehavior& b, const char* on)
{
    if (b.kind == JsonBehavior::Kind::Unset)
        return;
    put(" ");
    put(behaviorWord(b.kind));
    if (b.value) {
        put(" ");
        expr(*b.value);
    }
    put(" ON ");
    put(on);
}

void Dumper::jsonWrapper(JsonWrapper w)
{
    if (w == JsonWrapper::Unconditional)
        put(" WITH UNCONDITIONAL ARRAY WRAPPER");
    else if (w == JsonWrapper::Conditional)
        put(" WITH CONDITIONAL ARRAY WRAPPER");
}

void Dumper::jsonCall(const FunctionCallExpr& f)
{
    const JsonClauses& j = *f.json;
    if (isJsonCondition(f)) {
        put("(");
        expr(*f.args[0]);
        put(j.strict ? " IS JSON STRICT" : " IS JSON");
        if (j.uniqueKeys)
            put(" WITH UNIQUE KEYS");
        put(")");
        return;
    }
    const std::string& name = f.functionName().name;
    ids(f.name);
    put("(");
    if (name == "JSON_VALUE" || name == "JSON_QUERY" || name == "JSON_EXISTS") {
        expr(*f.args[0]);
        if (j.formatJson)
            put(" FORMAT JSON");
        put(", ");
        expr(*f.args[1]);
        if (!j.passing.empty()) {
            put(" PASSING ");
            for (size_t i = 0; i < j.passing.size(); ++i) {
                put(i ? ", " : "");
                expr(*j.passing[i].first);
                put(" AS ");
                id(j.passing[i].second);
            }
        }
        if (j.returning) {
            put(" RETURNING ");
            dataType(*j.returning);
        }
        if (j.truncate)
            put(" TRUNCATE");
        if (j.pretty)
            put(" PRETTY");
        if (j.ascii)
            put(" ASCII");
        jsonWrapper(j.wrapper);
    } else {
        const bool object = name == "JSON_OBJECT" || name == "JSON_OBJECTAGG";
        size_t value = 0;
        for (size_t i = 0; i < f.args.size(); ++i) {
            if (object && i % 2 == 0) {
                put(i ? ", KEY " : "KEY ");
                expr(*f.args[i]);
                put(" VALUE ");
                continue;
            }
            if (!object && i)
                put(", ");
            expr(*f.args[i]);
            if (value < j.formatJsonValues.size() && j.formatJsonValues[value])
                put(" FORMAT JSON");
            ++value;
        }
        if (!f.withinOrder.empty()) {
            put(" ORDER BY ");
            orderItems(f.withinOrder);
        }
        if (j.absentOnNull)
            put(*j.absentOnNull ? " ABSENT ON NULL" : " NULL ON NULL");
        if (j.returning) {
            put(" RETURNING ");
            dataType(*j.returning);
        }
        if (j.strict)
            put(" STRICT");
        if (j.uniqueKeys)
            put(" WITH UNIQUE KEYS");
    }
    jsonBehavior(j.onError, "ERROR");
    jsonBehavior(j.onEmpty, "EMPTY");
    put(")");
    if (f.over)
        over(*f.over);
}

void Dumper::jsonColumns(const std::vector<JsonColumn>& columns)
{
    put(" COLUMNS (");
    for (size_t i = 0; i < columns.size(); ++i) {
        const JsonColumn& c = columns[i];
        put(i ? ", " : "");
        if (c.kind == JsonColumn::Kind::Nested) {
            put("NESTED PATH ");
            expr(*c.path);
            jsonColumns(c.columns);
            continue;
        }
        id(c.name);
        if (c.kind == JsonColumn::Kind::Ordinality) {
            put(" FOR ORDINALITY");
            continue;
        }
        if (c.type) {
            put(" ");
            dataType(*c.type);
        }
        if (c.kind == JsonColumn::Kind::Query)
            put(" FORMAT JSON");
        if (c.kind == JsonColumn::Kind::Exists)
            put(" EXISTS");
        if (c.path) {
            put(" PATH ");
            expr(*c.path);
        }
        jsonWrapper(c.wrapper);
        jsonBehavior(c.onError, "ERROR");
        jsonBehavior(c.onEmpty, "EMPTY");
    }
    put(")");
}

void Dumper::jsonTable(const FunctionCallExpr& f)
{
    const JsonClauses& j = *f.json;
    put("JSON_TABLE(");
    expr(*f.args[0]);
    if (j.formatJson)
        put(" FORMAT JSON");
    if (f.args.size() > 1) {
        put(", ");
        expr(*f.args[1]);
    }
    jsonBehavior(j.onError, "ERROR");
    jsonColumns(j.columns);
    put(")");
}

} // namespace engine::sql::detail
