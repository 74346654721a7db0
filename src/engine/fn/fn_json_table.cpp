// JSON_TABLE's rows: ORA_JSON_TABLE(doc, spec) gives them as one JSON text, an array of rows each an array of the
// columns' values (text, numbers as their text, DATE and TIMESTAMP as their stored text, NULL as null), which the
// statement reads with SQLite's json_each as TABLE() reads a collection. The binder describes the columns in `spec`,
// itself JSON:
//   {"p": row path, "e": table's ON ERROR, "c": [column, ...]}
//   column: {"k": "v" (value), "q" (FORMAT JSON), "x" (EXISTS), "o" (FOR ORDINALITY) or "n" (NESTED PATH),
//            "p": path, "r": RETURNING code, "s": size, "e": ON ERROR, "m": ON EMPTY, "w": wrapper,
//            "d": DEFAULT ... ON ERROR text, "f": DEFAULT ... ON EMPTY text, "c": a NESTED PATH's columns}
// The values of the columns are laid out depth first, a NESTED PATH's columns where it stands. A NESTED PATH is an
// outer join (a row item without nested items gives one row, its columns NULL); sibling NESTED PATHs give their rows
// one after the other, each with the other's columns NULL.
#include "engine/fn/json_sql.h"

namespace engine::fn::json {

namespace {

struct Column {
    char kind = 'v';
    Path path;
    Returning returning = Returning::Text;
    int size = 4000;
    Behavior onError = Behavior::Null;
    Behavior onEmpty = Behavior::Null;
    int wrapper = 0;
    std::optional<std::string> errorDefault, emptyDefault;
    std::vector<Column> nested; // kind 'n'
    size_t first = 0; // the first output column of this one (of a nested path: of its columns)
    size_t width = 1; // output columns it fills
};

struct Table {
    Path path;
    Behavior onError = Behavior::Null;
    std::vector<Column> columns;
    size_t width = 0;
};

int intOf(const Value* v, int dflt)
{
    NumberValue n;
    return v && v->kind == Value::Kind::Number && tryParseNumberText(v->text, n) && n.isInteger
        ? static_cast<int>(n.integer)
        : dflt;
}

std::vector<Column> readColumns(const Value* list, size_t& next)
{
    std::vector<Column> out;
    if (!list)
        return out;
    for (const Value& c : list->items) {
        Column col;
        const Value* k = c.member("k");
        col.kind = k && !k->text.empty() ? k->text[0] : 'v';
        if (const Value* p = c.member("p"))
            col.path = compilePath(p->text);
        col.returning = static_cast<Returning>(intOf(c.member("r"), 0));
        col.size = intOf(c.member("s"), 4000);
        col.onError = static_cast<Behavior>(intOf(c.member("e"), 0));
        col.onEmpty = static_cast<Behavior>(intOf(c.member("m"), 0));
        col.wrapper = intOf(c.member("w"), 0);
        if (const Value* d = c.member("d"); d && d->kind == Value::Kind::String)
            col.errorDefault = d->text;
        if (const Value* f = c.member("f"); f && f->kind == Value::Kind::String)
            col.emptyDefault = f->text;
        col.first = next;
        if (col.kind == 'n') {
            col.nested = readColumns(c.member("c"), next);
            col.width = next - col.first;
        } else {
            ++next;
        }
        out.push_back(std::move(col));
    }
    return out;
}

// The spec, parsed once per statement.
struct TableModel {
    Table table;
    static TableModel parse(std::string_view text)
    {
        std::optional<Value> spec = json::parse(text);
        if (!spec)
            throw OraError(600, "internal error code, arguments: [json_table spec]");
        TableModel m;
        if (const Value* p = spec->member("p"))
            m.table.path = compilePath(p->text);
        m.table.onError = static_cast<Behavior>(intOf(spec->member("e"), 0));
        size_t next = 0;
        m.table.columns = readColumns(spec->member("c"), next);
        m.table.width = next;
        return m;
    }
};

using Row = std::vector<Value>; // the row's output values, JSON null for NULL

Value outputOf(const Scalar& s, Returning r)
{
    if (s.isNull)
        return Value {};
    return Value::string(r == Returning::Number ? numberText(s.number) : s.text);
}

// A column's DEFAULT text as the column's type takes it.
Value defaultOf(const std::optional<std::string>& d, Returning r, int size)
{
    if (!d)
        return Value {};
    return outputOf(scalarAs(Value::string(*d), r, size), r);
}

Value columnValue(const Column& c, const Value& item, int64_t ordinal)
{
    if (c.kind == 'o')
        return Value::string(std::to_string(ordinal));
    try {
        std::vector<Value> items = evaluate(c.path, item);
        if (c.kind == 'x') {
            const bool found = !items.empty();
            if (c.returning == Returning::Number)
                return Value::string(found ? "1" : "0");
            return Value::string(found ? "true" : "false");
        }
        if (items.empty()) {
            if (c.onEmpty == Behavior::Error)
                throw Failure { 40462, "JSON_VALUE evaluated to no value" };
            if (c.onEmpty == Behavior::Default)
                return defaultOf(c.emptyDefault, c.returning, c.size);
            if (c.onEmpty == Behavior::EmptyArray)
                return Value::string("[]");
            if (c.onEmpty == Behavior::EmptyObject)
                return Value::string("{}");
            return Value {};
        }
        if (c.kind == 'q') {
            const bool wrap = c.wrapper == 1 || (c.wrapper == 2 && (items.size() > 1 || items[0].isScalar()));
            Value v;
            if (wrap) {
                v.kind = Value::Kind::Array;
                v.items = std::move(items);
            } else {
                if (items.size() > 1 || items[0].isScalar())
                    throw Failure { 40480, "result cannot be returned without array wrapper" };
                v = std::move(items[0]);
            }
            const std::string text = write(v);
            if (c.size > 0 && text.size() > static_cast<size_t>(c.size))
                throw Failure { 40478, "output value too large (maximum: " + std::to_string(c.size) + ")" };
            return Value::string(text);
        }
        if (items.size() > 1)
            throw Failure { 40470, "JSON_VALUE evaluated to multiple values" };
        return outputOf(scalarAs(items[0], c.returning, c.size), c.returning);
    } catch (const Failure& f) {
        if (c.onError == Behavior::Error)
            throw OraError(f.code, f.message);
        if (c.onError == Behavior::Default)
            return defaultOf(c.errorDefault, c.returning, c.size);
        if (c.onError == Behavior::EmptyArray)
            return Value::string("[]");
        if (c.onError == Behavior::EmptyObject)
            return Value::string("{}");
        return Value {};
    }
}

// The rows of one level: its own columns' values for the item, joined with its NESTED PATHs' rows.
void levelRows(
    const std::vector<Column>& columns, const Value& item, int64_t ordinal, size_t width, std::vector<Row>& out)
{
    Row base(width);
    std::vector<const Column*> nested;
    for (const Column& c : columns) {
        if (c.kind == 'n')
            nested.push_back(&c);
        else
            base[c.first] = columnValue(c, item, ordinal);
    }
    if (nested.empty()) {
        out.push_back(std::move(base));
        return;
    }
    bool any = false;
    for (const Column* n : nested) {
        std::vector<Value> items;
        try {
            items = evaluate(n->path, item);
        } catch (const Failure&) {
        }
        int64_t k = 0;
        for (const Value& x : items) {
            std::vector<Row> inner;
            levelRows(n->nested, x, ++k, width, inner);
            for (Row& r : inner) {
                Row joined = base;
                for (size_t i = n->first; i < n->first + n->width; ++i)
                    joined[i] = std::move(r[i]);
                out.push_back(std::move(joined));
            }
            any = true;
        }
    }
    if (!any)
        out.push_back(std::move(base));
}

void jsonTableFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    detail::guarded(ctx, [&] {
        detail::CachedModel<TableModel> model(ctx, 1, detail::textArg(argv[1]));
        const Table& t = model->table;
        Value rows;
        rows.kind = Value::Kind::Array;
        if (!detail::isNull(argv[0])) {
            std::string scratch;
            std::optional<Value> doc = parse(detail::stringArg(argv[0], scratch));
            if (!doc && t.onError == Behavior::Error)
                throw OraError(40441, "JSON syntax error");
            if (doc) {
                std::vector<Value> items = evaluate(t.path, *doc);
                int64_t k = 0;
                for (const Value& item : items) {
                    std::vector<Row> out;
                    levelRows(t.columns, item, ++k, t.width, out);
                    for (Row& r : out) {
                        Value row;
                        row.kind = Value::Kind::Array;
                        row.items = std::move(r);
                        rows.items.push_back(std::move(row));
                    }
                }
            }
        }
        const std::string text = write(rows);
        sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        model.keep();
    });
}

} // namespace

} // namespace engine::fn::json

namespace engine::fn::detail {

void registerJsonTable(Registrar& r)
{
    r.add("ORA_JSON_TABLE", json::jsonTableFn);
}

} // namespace engine::fn::detail
