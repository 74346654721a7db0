// JSON_ARRAYAGG and JSON_OBJECTAGG: the rows' values gathered into one JSON array or object. They keep their rows
// (ordered by JSON_ARRAYAGG's ORDER BY when the value is asked for) and so also run over a window.
//   ORA_JSON_ARRAYAGG(value, kind, options, size, order, keys...)   options: 1 ABSENT ON NULL, 2 STRICT;
//                                                   order: two letters per key as the ordered aggregates take them
//   ORA_JSON_OBJECTAGG(key, value, kind, options, size)               options: 1 ABSENT ON NULL, 2 STRICT,
//                                                   4 WITH UNIQUE KEYS
#include "engine/fn/held_value.h"
#include "engine/fn/json_sql.h"
#include "engine/fn/window_state.h"

#include <algorithm>
#include <deque>
#include <set>

namespace engine::fn::detail {

namespace {

struct Entry {
    HeldValue key; // JSON_OBJECTAGG's name
    json::Value value;
    bool absent = false;
    std::vector<HeldValue> keys; // JSON_ARRAYAGG's ORDER BY keys
};

json::Value valueOf(sqlite3_value* v, sqlite3_value* kind, bool strict)
{
    try {
        return json::inputValue(v, static_cast<json::Input>(sqlite3_value_int(kind)), strict);
    } catch (const json::Failure& f) {
        throw OraError(f.code, f.message);
    }
}

struct ArrayAggState {
    std::deque<Entry> rows;
    bool started = false;
    int options = 0;
    int size = 0;
    std::vector<KeyOrder> order;

    void step(sqlite3_context*, int argc, sqlite3_value** argv)
    {
        if (!started) {
            started = true;
            options = sqlite3_value_int(argv[2]);
            size = sqlite3_value_int(argv[3]);
            order = parseKeyOrder(textArg(argv[4]));
        }
        Entry e;
        e.absent = isNull(argv[0]) && (options & 1);
        if (!e.absent)
            e.value = valueOf(argv[0], argv[1], (options & 2) != 0);
        for (int i = 5; i < argc; ++i)
            e.keys.push_back(HeldValue::of(argv[i]));
        rows.push_back(std::move(e));
    }
    void inverse(int, sqlite3_value**)
    {
        if (!rows.empty())
            rows.pop_front();
    }
    void value(sqlite3_context* ctx) const
    {
        if (rows.empty()) {
            sqlite3_result_null(ctx);
            return;
        }
        std::vector<const Entry*> list;
        for (const Entry& e : rows)
            list.push_back(&e);
        std::stable_sort(list.begin(), list.end(),
            [&](const Entry* a, const Entry* b) { return compareHeldKeys(a->keys, b->keys, order) < 0; });
        json::Value array;
        array.kind = json::Value::Kind::Array;
        for (const Entry* e : list)
            if (!e->absent)
                array.items.push_back(e->value);
        json::resultConstructed(ctx, array, size);
    }
    static void empty(sqlite3_context* ctx) { sqlite3_result_null(ctx); }
};

struct ObjectAggState {
    std::deque<Entry> rows;
    bool started = false;
    int options = 0;
    int size = 0;

    void step(sqlite3_context*, int, sqlite3_value** argv)
    {
        if (!started) {
            started = true;
            options = sqlite3_value_int(argv[3]);
            size = sqlite3_value_int(argv[4]);
        }
        if (isNull(argv[0]))
            throw OraError(40595, "Name input to JSON generation function cannot be null.");
        Entry e;
        e.key = HeldValue::of(argv[0]);
        e.absent = isNull(argv[1]) && (options & 1);
        if (!e.absent)
            e.value = valueOf(argv[1], argv[2], (options & 2) != 0);
        rows.push_back(std::move(e));
    }
    void inverse(int, sqlite3_value**)
    {
        if (!rows.empty())
            rows.pop_front();
    }
    void value(sqlite3_context* ctx) const
    {
        if (rows.empty()) {
            sqlite3_result_null(ctx);
            return;
        }
        json::Value object;
        object.kind = json::Value::Kind::Object;
        std::set<std::string> names;
        for (const Entry& e : rows) {
            if (e.absent)
                continue;
            std::string name = e.key.isNumber()
                ? numberText(e.key.type == SQLITE_INTEGER ? NumberValue::ofInteger(e.key.integer)
                                                          : NumberValue::ofReal(e.key.real))
                : e.key.bytes;
            if ((options & 4) && !names.insert(name).second)
                throw OraError(40473, "duplicate key names in JSON object");
            object.keys.push_back(std::move(name));
            object.items.push_back(e.value);
        }
        json::resultConstructed(ctx, object, size);
    }
    static void empty(sqlite3_context* ctx) { sqlite3_result_null(ctx); }
};

} // namespace

void registerJsonAggregates(Registrar& r)
{
    WindowAggregate<ArrayAggState>::add(r, "ORA_JSON_ARRAYAGG");
    WindowAggregate<ObjectAggState>::add(r, "ORA_JSON_OBJECTAGG");
}

} // namespace engine::fn::detail
