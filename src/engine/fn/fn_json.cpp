// The SQL/JSON conditions and functions over one document or one row: IS JSON, JSON_VALUE, JSON_QUERY,
// JSON_EXISTS, JSON_OBJECT and JSON_ARRAY. The binder gives each its clauses as codes (json_sql.h):
//   ORA_IS_JSON(doc, options)                       options: 1 STRICT, 2 WITH UNIQUE KEYS
//   ORA_JSON_VALUE(doc, path, returning, size, onError, onEmpty, errorDefault, emptyDefault)
//   ORA_JSON_QUERY(doc, path, wrapper, onError, onEmpty, options, size)   wrapper: 0 WITHOUT, 1 WITH
//                                                   [UNCONDITIONAL], 2 WITH CONDITIONAL; options: 1 PRETTY, 2 ASCII
//   ORA_JSON_EXISTS(doc, path, onError, name, value, kind, ...)         the PASSING values after the clauses
//   ORA_JSON_OBJECT(options, size, key, value, kind, ...)               options: 1 ABSENT ON NULL, 2 STRICT,
//                                                   4 WITH UNIQUE KEYS
//   ORA_JSON_ARRAY(options, size, value, kind, ...)
#include "engine/fn/datetime.h"
#include "engine/fn/json_sql.h"

#include <cstdio>
#include <set>

namespace engine::fn::json {

namespace {

bool isoDate(std::string_view s, DateTime& d, int& nanos)
{
    // YYYY-MM-DD[THH:MI:SS[.f...]][Z | +hh:mm]
    auto digits = [&](size_t at, size_t n, int& out) {
        if (at + n > s.size())
            return false;
        out = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    nanos = 0;
    d = DateTime {};
    if (!digits(0, 4, d.year) || s.size() < 10 || s[4] != '-' || !digits(5, 2, d.month) || s[7] != '-'
        || !digits(8, 2, d.day))
        return false;
    size_t p = 10;
    if (p < s.size() && (s[p] == 'T' || s[p] == ' ')) {
        if (!digits(p + 1, 2, d.hour) || s.size() < p + 9 || s[p + 3] != ':' || !digits(p + 4, 2, d.minute)
            || s[p + 6] != ':' || !digits(p + 7, 2, d.second))
            return false;
        p += 9;
        if (p < s.size() && s[p] == '.') {
            ++p;
            int n = 0, scale = 0;
            while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
                if (scale < 9)
                    n = n * 10 + (s[p] - '0'), ++scale;
                ++p;
            }
            while (scale++ < 9)
                n *= 10;
            nanos = n;
        }
        if (p < s.size() && (s[p] == 'Z' || s[p] == '+' || s[p] == '-'))
            p = s.size(); // the zone is left out of a DATE or TIMESTAMP
    }
    return p == s.size() && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month)
        && d.hour < 24 && d.minute < 60 && d.second < 60;
}

std::string isoOf(const std::string& stored, bool timestamp)
{
    std::string s = stored;
    if (s.size() >= 19)
        s[10] = 'T';
    if (timestamp && s.size() > 20 && s.substr(s.size() - 3) == "000")
        s.resize(s.size() - 3);
    return s;
}

[[noreturn]] void syntaxError()
{
    throw Failure { 40441, "JSON syntax error" };
}

} // namespace

void resultConstructed(sqlite3_context* ctx, const Value& v, int size)
{
    const std::string text = write(v);
    if (size > 0 && text.size() > static_cast<size_t>(size))
        throw OraError(40459,
            "output value too large (actual: " + std::to_string(text.size()) + ", maximum: " + std::to_string(size)
                + ")");
    detail::resultText(ctx, text);
}

std::string jsonNumber(const NumberValue& n)
{
    std::string t = numberText(n);
    if (!t.empty() && t[0] == '.')
        t.insert(0, "0");
    else if (t.size() > 1 && t[0] == '-' && t[1] == '.')
        t.insert(1, "0");
    return t;
}

Scalar scalarAs(const Value& v, Returning returning, int size)
{
    Scalar out;
    if (v.kind == Value::Kind::Null) {
        out.isNull = true;
        return out;
    }
    if (!v.isScalar())
        throw Failure { 40456, "JSON_VALUE evaluated to non-scalar value" };
    switch (returning) {
    case Returning::Text:
        out.text = v.kind == Value::Kind::True ? "true" : v.kind == Value::Kind::False ? "false" : v.text;
        if (size < 0 && out.text.size() > static_cast<size_t>(-size)) {
            // RETURNING ... TRUNCATE: cut to the size, at a character's start
            size_t cut = static_cast<size_t>(-size);
            while (cut > 0 && (static_cast<unsigned char>(out.text[cut]) & 0xC0) == 0x80)
                --cut;
            out.text.resize(cut);
        }
        if (size > 0 && out.text.size() > static_cast<size_t>(size))
            throw Failure { 40478, "output value too large (maximum: " + std::to_string(size) + ")" };
        out.isNull = out.text.empty();
        return out;
    case Returning::Number:
        if ((v.kind != Value::Kind::Number && v.kind != Value::Kind::String) || !tryParseNumberText(v.text, out.number))
            throw Failure { 1722, "invalid number" };
        return out;
    case Returning::Date:
    case Returning::Timestamp: {
        DateTime d;
        int nanos = 0;
        if (v.kind != Value::Kind::String || !isoDate(v.text, d, nanos))
            throw Failure { 1861, "literal does not match format string" };
        char buf[40];
        if (returning == Returning::Date)
            std::snprintf(
                buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
        else
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%09d", d.year, d.month, d.day, d.hour,
                d.minute, d.second, nanos);
        out.text = buf;
        return out;
    }
    }
    return out;
}

Value inputValue(sqlite3_value* v, Input kind, bool strict)
{
    if (detail::isNull(v))
        return Value {};
    std::string scratch;
    switch (kind) {
    case Input::Number: {
        const int type = sqlite3_value_type(v);
        if (type == SQLITE_INTEGER)
            return Value::number(std::to_string(sqlite3_value_int64(v)));
        return Value::number(jsonNumber(detail::numberArg(v)));
    }
    case Input::Date:
        return Value::string(isoOf(std::string(detail::textArg(v)), false));
    case Input::Timestamp:
        return Value::string(isoOf(std::string(detail::textArg(v)), true));
    case Input::Json: {
        ParseOptions o;
        o.strict = strict;
        o.allowScalar = true;
        std::optional<Value> parsed = parse(detail::stringArg(v, scratch), o);
        if (!parsed)
            syntaxError();
        return std::move(*parsed);
    }
    case Input::Bytes: {
        static const char* hex = "0123456789ABCDEF";
        const auto* b = static_cast<const unsigned char*>(sqlite3_value_blob(v));
        std::string s;
        for (int i = 0; i < sqlite3_value_bytes(v); ++i)
            s += std::string { hex[b[i] >> 4], hex[b[i] & 15] };
        return Value::string(s);
    }
    case Input::Text:
        break;
    }
    return Value::string(std::string(detail::stringArg(v, scratch)));
}

namespace {

using detail::CachedModel;
using detail::guarded;
using detail::isNull;
using detail::stringArg;

int intArg(sqlite3_value* v)
{
    return sqlite3_value_int(v);
}

// The document of a JSON function's first argument: nothing when it is NULL; ORA-40441 when it is no JSON.
std::optional<Value> documentArg(sqlite3_value* v)
{
    if (isNull(v))
        return std::nullopt;
    std::string scratch;
    std::optional<Value> doc = parse(stringArg(v, scratch));
    if (!doc)
        syntaxError();
    return doc;
}

void isJsonFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        const int options = intArg(argv[1]);
        ParseOptions o;
        o.strict = (options & 1) != 0;
        o.uniqueKeys = (options & 2) != 0;
        std::string scratch;
        sqlite3_result_int(ctx, isJson(stringArg(argv[0], scratch), o) ? 1 : 0);
    });
}

void resultScalar(sqlite3_context* ctx, const Scalar& s, Returning r)
{
    if (s.isNull)
        sqlite3_result_null(ctx);
    else if (r == Returning::Number)
        detail::resultNumber(ctx, s.number);
    else
        detail::resultText(ctx, s.text);
}

void jsonValueFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        CachedModel<PathModel> path(ctx, 1, detail::textArg(argv[1]));
        const auto returning = static_cast<Returning>(intArg(argv[2]));
        const int size = intArg(argv[3]);
        const auto onError = static_cast<Behavior>(intArg(argv[4]));
        const auto onEmpty = static_cast<Behavior>(intArg(argv[5]));
        try {
            std::optional<Value> doc = documentArg(argv[0]);
            if (!doc) {
                sqlite3_result_null(ctx);
                path.keep();
                return;
            }
            std::vector<Value> items = evaluate(path->path, *doc);
            if (items.empty()) {
                if (onEmpty == Behavior::Error)
                    throw Failure { 40462, "JSON_VALUE evaluated to no value" };
                if (onEmpty == Behavior::Default)
                    sqlite3_result_value(ctx, argv[7]);
                else
                    sqlite3_result_null(ctx);
                path.keep();
                return;
            }
            if (items.size() > 1)
                throw Failure { 40470, "JSON_VALUE evaluated to multiple values" };
            resultScalar(ctx, scalarAs(items[0], returning, size), returning);
        } catch (const Failure& f) {
            if (onError == Behavior::Error)
                throw OraError(f.code, f.message);
            if (onError == Behavior::Default)
                sqlite3_result_value(ctx, argv[6]);
            else
                sqlite3_result_null(ctx);
        }
        path.keep();
    });
}

void resultJson(sqlite3_context* ctx, const Value& v, int options, int size)
{
    WriteOptions w;
    w.pretty = (options & 1) != 0;
    w.ascii = (options & 2) != 0;
    const std::string text = write(v, w);
    if (size > 0 && text.size() > static_cast<size_t>(size))
        throw Failure { 40478, "output value too large (maximum: " + std::to_string(size) + ")" };
    detail::resultText(ctx, text);
}

void jsonQueryFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        CachedModel<PathModel> path(ctx, 1, detail::textArg(argv[1]));
        const int wrapper = intArg(argv[2]);
        const auto onError = static_cast<Behavior>(intArg(argv[3]));
        const auto onEmpty = static_cast<Behavior>(intArg(argv[4]));
        const int options = intArg(argv[5]);
        const int size = intArg(argv[6]);
        auto behave = [&](Behavior b, const Failure& f) {
            Value empty;
            switch (b) {
            case Behavior::Error:
                throw OraError(f.code, f.message);
            case Behavior::EmptyArray:
                empty.kind = Value::Kind::Array;
                resultJson(ctx, empty, options, size);
                return;
            case Behavior::EmptyObject:
                empty.kind = Value::Kind::Object;
                resultJson(ctx, empty, options, size);
                return;
            default:
                sqlite3_result_null(ctx);
                return;
            }
        };
        try {
            std::optional<Value> doc = documentArg(argv[0]);
            if (!doc) {
                sqlite3_result_null(ctx);
                path.keep();
                return;
            }
            std::vector<Value> items = evaluate(path->path, *doc);
            if (items.empty()) {
                behave(onEmpty, Failure { 40462, "JSON_VALUE evaluated to no value" });
                path.keep();
                return;
            }
            const bool wrap = wrapper == 1 || (wrapper == 2 && (items.size() > 1 || items[0].isScalar()));
            if (wrap) {
                Value array;
                array.kind = Value::Kind::Array;
                array.items = std::move(items);
                resultJson(ctx, array, options, size);
            } else {
                if (items.size() > 1 || items[0].isScalar())
                    throw Failure { 40480, "result cannot be returned without array wrapper" };
                resultJson(ctx, items[0], options, size);
            }
        } catch (const Failure& f) {
            behave(onError, f);
        }
        path.keep();
    });
}

void jsonExistsFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        CachedModel<PathModel> path(ctx, 1, detail::textArg(argv[1]));
        const auto onError = static_cast<Behavior>(intArg(argv[2]));
        try {
            std::optional<Value> doc = documentArg(argv[0]);
            if (!doc) {
                sqlite3_result_null(ctx);
                path.keep();
                return;
            }
            std::map<std::string, Value> vars;
            for (int i = 3; i + 2 < argc; i += 3)
                vars[std::string(detail::textArg(argv[i]))]
                    = inputValue(argv[i + 1], static_cast<Input>(intArg(argv[i + 2])), false);
            sqlite3_result_int(ctx, evaluate(path->path, *doc, vars).empty() ? 0 : 1);
        } catch (const Failure& f) {
            if (onError == Behavior::Error)
                throw OraError(f.code, f.message);
            sqlite3_result_int(ctx, onError == Behavior::True ? 1 : 0);
        }
        path.keep();
    });
}

void jsonObjectFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const int options = intArg(argv[0]);
        const int size = intArg(argv[1]);
        Value object;
        object.kind = Value::Kind::Object;
        std::set<std::string> names;
        try {
            for (int i = 2; i + 2 < argc; i += 3) {
                if (isNull(argv[i]))
                    throw OraError(40595, "Name input to JSON generation function cannot be null.");
                std::string scratch;
                std::string key(stringArg(argv[i], scratch));
                Value v = inputValue(argv[i + 1], static_cast<Input>(intArg(argv[i + 2])), (options & 2) != 0);
                if (v.kind == Value::Kind::Null && isNull(argv[i + 1]) && (options & 1))
                    continue;
                if ((options & 4) && !names.insert(key).second)
                    throw OraError(40473, "duplicate key names in JSON object");
                object.keys.push_back(std::move(key));
                object.items.push_back(std::move(v));
            }
        } catch (const Failure& f) {
            throw OraError(f.code, f.message);
        }
        resultConstructed(ctx, object, size);
    });
}

void jsonArrayFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const int options = intArg(argv[0]);
        const int size = intArg(argv[1]);
        Value array;
        array.kind = Value::Kind::Array;
        try {
            for (int i = 2; i + 1 < argc; i += 2) {
                if (isNull(argv[i]) && (options & 1))
                    continue;
                array.items.push_back(inputValue(argv[i], static_cast<Input>(intArg(argv[i + 1])), (options & 2) != 0));
            }
        } catch (const Failure& f) {
            throw OraError(f.code, f.message);
        }
        resultConstructed(ctx, array, size);
    });
}

} // namespace

} // namespace engine::fn::json

namespace engine::fn::detail {

void registerJsonFunctions(Registrar& r)
{
    r.add("ORA_IS_JSON", json::isJsonFn);
    r.add("ORA_JSON_VALUE", json::jsonValueFn);
    r.add("ORA_JSON_QUERY", json::jsonQueryFn);
    r.add("ORA_JSON_EXISTS", json::jsonExistsFn);
    r.add("ORA_JSON_OBJECT", json::jsonObjectFn);
    r.add("ORA_JSON_ARRAY", json::jsonArrayFn);
}

} // namespace engine::fn::detail
