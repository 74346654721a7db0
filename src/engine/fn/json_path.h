// Oracle's SQL/JSON path language over the documents of json_document.h, in its lax mode: $, .name, ."name", .*,
// ..name, [n], [n to m], [last], [last - n], [*], filters ?( ... ) with @, comparisons, &&, ||, !, exists(...),
// has substring, starts with, like, like_regex, eq_regex and $variables of PASSING, and the item methods (size(),
// type(), length(), lower(), upper(), string(), number(), double(), abs(), ceiling(), floor(), boolean(), and the
// aggregates count(), sum(), avg(), min(), max()). Lax mode: a step for arrays applied to a non-array takes it as an
// array of one, a step for objects applied to an array goes into each of its elements.
#pragma once

#include "engine/fn/json_document.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::fn::json {

struct CompiledPath;

struct Path {
    std::shared_ptr<const CompiledPath> compiled;
    std::string text;
    // Whether the path ends in an item method (its results are new scalars, not items of the document).
    bool endsInMethod = false;
};

// The path, or OraError ORA-40597 naming it when it is not one.
Path compilePath(std::string_view text);

// The items the path selects in the document. `vars` are PASSING's values, named without their $.
std::vector<Value> evaluate(const Path& path, const Value& doc, const std::map<std::string, Value>& vars = {});

} // namespace engine::fn::json
