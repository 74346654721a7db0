// The SQL/JSON functions and JSON_TABLE bound to the engine's ORA_JSON_... functions (fn/fn_json*.cpp), their
// clauses given as the codes of fn/json_sql.h. The path must be a literal (ORA-40454) and is checked here
// (ORA-40597), as Oracle checks it when the statement is parsed.
#include "engine/bind/binder_impl.h"
#include "engine/bind/binder_walk.h"
#include "engine/emit/number_order.h"
#include "engine/fn/json_document.h"
#include "engine/fn/json_path.h"
#include "engine/fn/oraerror.h"
#include "engine/types/oratype_datetime.h"

namespace engine::bind::detail {

using types::ExprType;

namespace {

// fn/json_sql.h's codes
enum Returning { kText = 0, kNumber = 1, kDate = 2, kTimestamp = 3 };
enum Behavior { kNull = 0, kError = 1, kDefault = 2, kEmptyArray = 3, kEmptyObject = 4, kTrue = 5, kFalse = 6 };
enum Input { kInputText = 0, kInputNumber = 1, kInputDate = 2, kInputJson = 3, kInputTimestamp = 4, kInputBytes = 5 };

struct ReturnType {
    ExprType type;
    int code = kText;
    int size = types::kMaxVarchar2; // bytes of text at most; 0 for a CLOB
};

int behaviorCode(const sql::JsonBehavior& b, int unset)
{
    switch (b.kind) {
    case sql::JsonBehavior::Kind::Unset:
        return unset;
    case sql::JsonBehavior::Kind::Error:
        return kError;
    case sql::JsonBehavior::Kind::Null:
        return kNull;
    case sql::JsonBehavior::Kind::Default:
        return kDefault;
    case sql::JsonBehavior::Kind::EmptyArray:
        return kEmptyArray;
    case sql::JsonBehavior::Kind::EmptyObject:
        return kEmptyObject;
    case sql::JsonBehavior::Kind::True:
        return kTrue;
    case sql::JsonBehavior::Kind::False:
        return kFalse;
    }
    return unset;
}

bool isJsonConstructor(const sql::Expr& e)
{
    const auto* f = e.as<sql::FunctionCallExpr>();
    if (!f || !f->json || f->name.size() != 1 || f->name[0].quoted)
        return false;
    const std::string& n = f->name[0].name;
    return n == "JSON_OBJECT" || n == "JSON_ARRAY" || n == "JSON_QUERY" || n == "JSON_OBJECTAGG"
        || n == "JSON_ARRAYAGG";
}

} // namespace

// RETURNING type of JSON_VALUE (textOnly false), JSON_QUERY and the constructors (textOnly: VARCHAR2 or CLOB):
// the type, its fn/json_sql.h code and the most bytes of its text (0 for a CLOB).
ExprType BinderImpl::jsonReturning(
    const std::optional<sql::DataType>& t, bool textOnly, int offset, int& code, int& size)
{
    ReturnType r;
    auto done = [&]() {
        code = r.code;
        size = r.size;
        return r.type;
    };
    r.type = ExprType::varchar2(types::kMaxVarchar2);
    if (!t)
        return done();
    const std::string& n = t->name;
    if (n == "VARCHAR2" || n == "VARCHAR") {
        r.size = t->size ? static_cast<int>(*t->size) : types::kMaxVarchar2;
        r.type = ExprType::varchar2(r.size);
        return done();
    }
    if (n == "CLOB") {
        r.size = 0;
        r.type = ExprType::varchar2(types::kMaxVarchar2);
        r.type.type = OraType::Clob;
        return done();
    }
    if (!textOnly && (n == "NUMBER" || n == "INTEGER" || n == "INT")) {
        r.code = kNumber;
        r.type = ExprType::number(
            t->size ? static_cast<int>(*t->size) : 0, static_cast<int>(t->scale.value_or(0)), t->size.has_value());
        return done();
    }
    if (!textOnly && n == "DATE") {
        r.code = kDate;
        r.type = ExprType::date();
        return done();
    }
    if (!textOnly && n == "TIMESTAMP" && t->suffix.empty()) {
        r.code = kTimestamp;
        r.type = types::timestampType(OraType::Timestamp, t->size ? static_cast<int>(*t->size) : 6);
        return done();
    }
    fail(40449, "invalid data type for return value", offset);
}

std::string BinderImpl::jsonPath(const sql::Expr& e)
{
    const auto* l = e.as<sql::LiteralExpr>();
    if (!l || l->type != sql::LiteralExpr::Type::Text)
        fail(40454, "path expression not a literal", e.offset);
    try {
        fn::json::compilePath(l->text);
    } catch (const fn::OraError& err) {
        fail(err.code(), err.message().substr(err.message().find(": ") + 2), e.offset);
    }
    return emit::quoteText(l->text);
}

BExpr BinderImpl::jsonDocument(const sql::Expr& e, Scope& scope)
{
    BExpr d = expr(e, scope);
    if (d.type.isNull || types::isCharacter(d.type.type) || d.type.type == OraType::Clob)
        return d;
    if (d.type.type == OraType::Blob || d.type.type == OraType::Raw)
        fail(3001, "unimplemented feature: JSON in binary data", e.offset);
    fail(40441, "JSON syntax error", e.offset);
}

// The kind fn_json gives a value put into JSON, and the value's SQL.
std::pair<std::string, int> BinderImpl::jsonInput(const sql::Expr& e, bool formatJson, Scope& scope)
{
    BExpr v = expr(e, scope);
    int kind = kInputText;
    if (formatJson || isJsonConstructor(e))
        kind = kInputJson;
    else if (v.type.isNull)
        kind = kInputText;
    else if (v.type.type == OraType::Number)
        kind = kInputNumber;
    else if (v.type.type == OraType::Date)
        kind = kInputDate;
    else if (types::isTimestamp(v.type.type)) {
        v = converted(v, OraType::Timestamp, e.offset);
        kind = kInputTimestamp;
    } else if (v.type.type == OraType::Raw || v.type.type == OraType::Blob)
        kind = kInputBytes;
    else if (types::isInterval(v.type.type))
        v = converted(v, OraType::Varchar2, e.offset);
    return { v.sql, kind };
}

BExpr BinderImpl::jsonFunction(const sql::FunctionCallExpr& e, Scope& scope, const std::string* window)
{
    const sql::JsonClauses& j = *e.json;
    const std::string name = e.functionName().name;
    BExpr out;
    out.local = true;
    auto localOf = [&](const BExpr& b) {
        out.local = out.local || b.local;
        out.aggregate = out.aggregate || b.aggregate;
    };
    if (sql::isJsonCondition(e)) {
        BExpr d = jsonDocument(*e.args[0], scope);
        localOf(d);
        out.sql = "ORA_IS_JSON(" + d.sql + ", " + std::to_string((j.strict ? 1 : 0) | (j.uniqueKeys ? 2 : 0)) + ")";
        out.type = ExprType::number();
        return out;
    }
    if (name == "JSON_VALUE" || name == "JSON_QUERY" || name == "JSON_EXISTS") {
        if (e.args.size() != 2)
            fail(909, "invalid number of arguments", e.offset);
        BExpr d = jsonDocument(*e.args[0], scope);
        localOf(d);
        const std::string path = jsonPath(*e.args[1]);
        if (name == "JSON_EXISTS") {
            std::string passing;
            for (const auto& [value, as] : j.passing) {
                auto [sql, kind] = jsonInput(*value, false, scope);
                passing += ", " + emit::quoteText(as.name) + ", " + sql + ", " + std::to_string(kind);
            }
            out.sql = "ORA_JSON_EXISTS(" + d.sql + ", " + path + ", " + std::to_string(behaviorCode(j.onError, kFalse))
                + passing + ")";
            out.type = ExprType::number();
            return out;
        }
        const bool query = name == "JSON_QUERY";
        ReturnType r;
        r.type = jsonReturning(j.returning, query, e.offset, r.code, r.size);
        const int onError = behaviorCode(j.onError, kNull);
        const int onEmpty = behaviorCode(j.onEmpty, onError);
        if (query) {
            const int wrapper = j.wrapper == sql::JsonWrapper::Without ? 0
                : j.wrapper == sql::JsonWrapper::Unconditional         ? 1
                                                                       : 2;
            out.sql = "ORA_JSON_QUERY(" + d.sql + ", " + path + ", " + std::to_string(wrapper) + ", "
                + std::to_string(onError) + ", " + std::to_string(onEmpty) + ", "
                + std::to_string((j.pretty ? 1 : 0) | (j.ascii ? 2 : 0)) + ", " + std::to_string(r.size) + ")";
            out.type = r.type;
            return out;
        }
        // DEFAULT values in the RETURNING type
        auto defaultOf = [&](const sql::JsonBehavior& b) -> std::string {
            if (b.kind != sql::JsonBehavior::Kind::Default || !b.value)
                return "NULL";
            BExpr v = expr(*b.value, scope);
            if (v.local || v.aggregate)
                fail(40455, "default value not a constant expression", b.value->offset);
            return v.type.isNull ? std::string("NULL") : converted(v, r.type.type, b.value->offset).sql;
        };
        const int size = j.truncate && r.code == kText && r.size > 0 ? -r.size : r.size;
        out.sql = "ORA_JSON_VALUE(" + d.sql + ", " + path + ", " + std::to_string(r.code) + ", " + std::to_string(size)
            + ", " + std::to_string(onError) + ", " + std::to_string(onEmpty) + ", " + defaultOf(j.onError) + ", "
            + defaultOf(j.onEmpty) + ")";
        out.type = r.type;
        out.type.nullable = true;
        return out;
    }
    const bool object = name == "JSON_OBJECT" || name == "JSON_OBJECTAGG";
    ReturnType r;
    r.type = jsonReturning(j.returning, true, e.offset, r.code, r.size);
    const bool absent = j.absentOnNull.value_or(!object);
    const int options = (absent ? 1 : 0) | (j.strict ? 2 : 0) | (j.uniqueKeys ? 4 : 0);
    out.type = r.type;
    if (name == "JSON_OBJECTAGG" || name == "JSON_ARRAYAGG") {
        // called by aggregate(), which has checked where a group function may stand
        const std::string over = window ? *window : std::string();
        if (name == "JSON_OBJECTAGG") {
            if (e.args.size() != 2)
                fail(909, "invalid number of arguments", e.offset);
            BExpr k = expr(*e.args[0], scope);
            if (!k.type.isNull)
                k = converted(k, OraType::Varchar2, e.args[0]->offset);
            auto [value, kind] = jsonInput(*e.args[1], !j.formatJsonValues.empty() && j.formatJsonValues[0], scope);
            out.sql = "ORA_JSON_OBJECTAGG(" + k.sql + ", " + value + ", " + std::to_string(kind) + ", "
                + std::to_string(options) + ", " + std::to_string(r.size) + ")" + over;
            return out;
        }
        if (e.args.size() != 1)
            fail(909, "invalid number of arguments", e.offset);
        if (window && !e.withinOrder.empty())
            fail(30487, "ORDER BY not allowed here", e.offset);
        auto [value, kind] = jsonInput(*e.args[0], !j.formatJsonValues.empty() && j.formatJsonValues[0], scope);
        std::string keys;
        const std::string letters = orderLetters(e.withinOrder, scope, keys);
        out.sql = "ORA_JSON_ARRAYAGG(" + value + ", " + std::to_string(kind) + ", " + std::to_string(options) + ", "
            + std::to_string(r.size) + ", '" + letters + "'" + keys + ")" + over;
        return out;
    }
    std::string args;
    size_t valueNo = 0;
    for (size_t i = 0; i < e.args.size(); ++i) {
        if (object && i % 2 == 0) {
            BExpr k = expr(*e.args[i], scope);
            localOf(k);
            if (!k.type.isNull)
                k = converted(k, OraType::Varchar2, e.args[i]->offset);
            args += ", " + k.sql;
            continue;
        }
        const bool format = valueNo < j.formatJsonValues.size() && j.formatJsonValues[valueNo];
        ++valueNo;
        auto [value, kind] = jsonInput(*e.args[i], format, scope);
        args += ", " + value + ", " + std::to_string(kind);
    }
    out.sql = std::string(object ? "ORA_JSON_OBJECT(" : "ORA_JSON_ARRAY(") + std::to_string(options) + ", "
        + std::to_string(r.size) + args + ")";
    return out;
}

// JSON_TABLE's COLUMNS as the spec ORA_JSON_TABLE reads (fn_json_table.cpp), and its output columns in order.
std::string BinderImpl::jsonColumns(const std::vector<sql::JsonColumn>& columns, int tableOnError,
    std::vector<SrcColumn>& out, const std::string& alias, Scope& scope)
{
    std::string spec = "[";
    for (size_t i = 0; i < columns.size(); ++i) {
        const sql::JsonColumn& c = columns[i];
        if (i)
            spec += ",";
        std::string path;
        if (c.path) {
            const auto* l = c.path->as<sql::LiteralExpr>();
            if (!l || l->type != sql::LiteralExpr::Type::Text)
                fail(40454, "path expression not a literal", c.path->offset);
            jsonPath(*c.path);
            path = l->text;
        } else if (c.kind != sql::JsonColumn::Kind::Ordinality) {
            // without PATH: the member of the column's name as written
            const std::string& n = c.writtenName;
            bool plain = !n.empty() && (std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_');
            for (char ch : n)
                plain = plain && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
            path = plain ? "$." + n : "$." + fn::json::quote(n);
        }
        if (c.kind == sql::JsonColumn::Kind::Nested) {
            spec += "{\"k\":\"n\",\"p\":" + fn::json::quote(path)
                + ",\"c\":" + jsonColumns(c.columns, tableOnError, out, alias, scope) + "}";
            continue;
        }
        for (const SrcColumn& seen : out)
            if (seen.name == c.name.name)
                fail(957, "duplicate column name", c.offset);
        SrcColumn col;
        col.name = c.name.name;
        const std::string value = "json_extract(" + alias + ".value, '$[" + std::to_string(out.size()) + "]')";
        char kind = 'v';
        ReturnType r;
        if (c.kind == sql::JsonColumn::Kind::Ordinality) {
            kind = 'o';
            r.code = kNumber;
            r.type = ExprType::number();
        } else if (c.kind == sql::JsonColumn::Kind::Exists) {
            kind = 'x';
            r.type = jsonReturning(c.type, false, c.offset, r.code, r.size);
            if (r.code != kNumber && r.code != kText)
                fail(40449, "invalid data type for return value", c.offset);
            if (!c.type)
                r.type = ExprType::varchar2(5);
        } else {
            kind = c.kind == sql::JsonColumn::Kind::Query ? 'q' : 'v';
            r.type = jsonReturning(c.type, kind == 'q', c.offset, r.code, r.size);
        }
        col.type = r.type;
        col.type.nullable = true;
        col.sql = r.code == kNumber ? "ORA_TO_NUMBER(" + value + ")" : value;
        const int onError = behaviorCode(c.onError, tableOnError);
        const int onEmpty = behaviorCode(c.onEmpty, onError);
        auto defaultText = [&](const sql::JsonBehavior& b) -> std::string {
            if (b.kind != sql::JsonBehavior::Kind::Default || !b.value)
                return {};
            const auto* l = b.value->as<sql::LiteralExpr>();
            if (!l || (l->type != sql::LiteralExpr::Type::Text && l->type != sql::LiteralExpr::Type::Number))
                fail(40455, "default value not a constant expression", b.value->offset);
            return l->text;
        };
        spec += std::string("{\"k\":\"") + kind + "\"";
        if (!path.empty())
            spec += ",\"p\":" + fn::json::quote(path);
        spec += ",\"r\":" + std::to_string(r.code) + ",\"s\":" + std::to_string(r.size)
            + ",\"e\":" + std::to_string(onError) + ",\"m\":" + std::to_string(onEmpty);
        if (kind == 'q')
            spec += ",\"w\":"
                + std::to_string(c.wrapper == sql::JsonWrapper::Without ? 0
                        : c.wrapper == sql::JsonWrapper::Unconditional  ? 1
                                                                        : 2);
        if (std::string d = defaultText(c.onError); !d.empty())
            spec += ",\"d\":" + fn::json::quote(d);
        if (std::string d = defaultText(c.onEmpty); !d.empty())
            spec += ",\"f\":" + fn::json::quote(d);
        spec += "}";
        out.push_back(std::move(col));
        (void)scope;
    }
    return spec + "]";
}

Source BinderImpl::jsonTableSource(const sql::CollectionRef& c, const sql::FunctionCallExpr& f, Scope& scope)
{
    const sql::JsonClauses& j = *f.json;
    BExpr d = jsonDocument(*f.args[0], scope);
    std::string path = "$";
    if (f.args.size() > 1) {
        jsonPath(*f.args[1]);
        path = f.args[1]->as<sql::LiteralExpr>()->text;
    }
    const int onError = behaviorCode(j.onError, kNull);
    Source src;
    src.name = c.alias ? c.alias->name : "";
    src.sqlAlias = newAlias();
    src.offset = c.offset;
    const std::string columns = jsonColumns(j.columns, onError, src.columns, src.sqlAlias, scope);
    const std::string spec
        = "{\"p\":" + fn::json::quote(path) + ",\"e\":" + std::to_string(onError) + ",\"c\":" + columns + "}";
    src.fromSql = "json_each(ORA_JSON_TABLE(" + d.sql + ", " + emit::quoteText(spec) + ")) AS " + src.sqlAlias;
    return src;
}

} // namespace engine::bind::detail
