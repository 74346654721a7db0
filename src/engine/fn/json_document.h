// JSON text as Oracle reads and writes it in SQL: a document read by the nlohmann JSON library (its SAX parser, so
// numbers keep the digits written and an object keeps its members in order, duplicates included), Oracle's lax
// syntax (unquoted field names, single-quoted strings, TRUE/False/NULL in any case, numbers such as +1, .5 and 1.)
// brought to strict JSON first, and the texts Oracle writes: compact, PRETTY, ASCII.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::fn::json {

struct Value {
    enum class Kind { Null, False, True, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::string text; // Number: its lexeme as written (lax forms made strict); String: the string
    std::vector<Value> items; // Array: the elements; Object: the members' values
    std::vector<std::string> keys; // Object: the members' names, beside `items`

    bool isScalar() const { return kind != Kind::Array && kind != Kind::Object; }
    // The member named key (the first of that name), or null.
    const Value* member(std::string_view key) const;

    static Value number(std::string lexeme);
    static Value string(std::string s);
    static Value boolean(bool b);
};

struct ParseOptions {
    bool strict = false; // Oracle's STRICT: standard JSON only; LAX (the default) takes Oracle's lax forms too
    bool uniqueKeys = false; // WITH UNIQUE KEYS: an object naming a member twice is not JSON
    bool allowScalar = false; // a document that is a bare scalar (release 19 and before: not JSON)
};

// The document, or nothing when the text is not JSON under the options.
std::optional<Value> parse(std::string_view text, const ParseOptions& options = {});

// Whether the text is JSON (IS JSON).
bool isJson(std::string_view text, const ParseOptions& options = {});

struct WriteOptions {
    bool pretty = false; // two blanks of indent, "name" : value, containers on a line of their own
    bool ascii = false; // characters beyond ASCII as \uXXXX
};
std::string write(const Value& v, const WriteOptions& options = {});
// A string as a JSON string literal, quotes included.
std::string quote(std::string_view s, bool ascii = false);

} // namespace engine::fn::json
