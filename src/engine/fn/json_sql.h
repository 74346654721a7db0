// What the SQL/JSON functions share (fn_json.cpp, fn_json_table.cpp, fn_json_aggregates.cpp): the codes the binder
// passes for RETURNING types, ON ERROR / ON EMPTY behaviours and the kinds of values put into JSON, and the reading
// of a selected scalar as a value of the RETURNING type.
#pragma once

#include "engine/fn/fnutil.h"
#include "engine/fn/json_document.h"
#include "engine/fn/json_path.h"

#include <optional>
#include <string>

namespace engine::fn::json {

// RETURNING: what a JSON_VALUE (or a JSON_TABLE column) gives.
enum class Returning { Text = 0, Number = 1, Date = 2, Timestamp = 3 };

// ON ERROR and ON EMPTY: NULL, ERROR, DEFAULT value, EMPTY [ARRAY], EMPTY OBJECT; for JSON_EXISTS TRUE and FALSE.
enum class Behavior { Null = 0, Error = 1, Default = 2, EmptyArray = 3, EmptyObject = 4, True = 5, False = 6 };

// A value put into JSON by JSON_OBJECT, JSON_ARRAY and their aggregates: as its SQL type gives it.
enum class Input { Text = 0, Number = 1, Date = 2, Json = 3, Timestamp = 4, Bytes = 5 };

// The Oracle error a SQL/JSON function reports under ERROR ON ERROR (or always, for constructors).
struct Failure {
    int code;
    std::string message;
};

// A selected scalar as the RETURNING type: the text, the number (exact), the stored DATE or TIMESTAMP (from an ISO
// 8601 string). `size`: the most bytes of text (ORA-40478 beyond; a negative size cuts the text to -size bytes, as
// RETURNING ... TRUNCATE does). Throws Failure.
struct Scalar {
    std::string text; // Text, Date, Timestamp
    NumberValue number;
    bool isNull = false;
};
Scalar scalarAs(const Value& v, Returning returning, int size);

// The JSON value of a SQL value of the kind (an Input code); FORMAT JSON text is parsed (strictly when `strict`),
// ORA-40441 when it is no JSON.
Value inputValue(sqlite3_value* v, Input kind, bool strict);

// The text a constructor or aggregate gives: ORA-40459 when it is longer than RETURNING's `size` (0: a CLOB).
void resultConstructed(sqlite3_context* ctx, const Value& v, int size);

// A NUMBER's text as a JSON number: Oracle's text with a 0 before a leading decimal point.
std::string jsonNumber(const NumberValue& n);

// A path argument compiled once per statement (detail::CachedModel<PathModel>).
struct PathModel {
    Path path;
    static PathModel parse(std::string_view text) { return PathModel { compilePath(text) }; }
};

} // namespace engine::fn::json
