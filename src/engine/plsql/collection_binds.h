// Collections passed by USING to dynamic SQL (EXECUTE IMMEDIATE, OPEN FOR), read there by TABLE(:b). The bind carries
// the collection as TABLE() reads it (collectionJson); its placeholder is renamed after the collection's type, so a
// statement cached for one type is never run with another, and while the statement is translated the binder asks
// for the rows' columns by that name.
#pragma once

#include "engine/bind/external_names.h"
#include "engine/engine.h"
#include "engine/plsql/types.h"
#include "engine/plsql/value.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::plsql {

// The collection binds of the dynamic statements being run on this thread, innermost last; each statement's are
// known from construction to destruction of its scope.
class CollectionBindScope {
public:
    CollectionBindScope() = default;
    ~CollectionBindScope();
    CollectionBindScope(const CollectionBindScope&) = delete;
    CollectionBindScope& operator=(const CollectionBindScope&) = delete;

    // Makes `b` (the placeholder `names[i]` of `text`) carry the collection `v` of type `t`: renames the placeholder
    // in the text and in `names`, and notes the rows' columns under the new name. Throws Oracle's error for a type
    // SQL cannot read (collectionRowsOf).
    void add(std::string& text, std::vector<std::string>& names, size_t i, const PlType& t, const Val& v, Bind& b);

private:
    size_t count_ = 0;
};

// scope.add, its errors raised in PL/SQL.
void addCollectionBind(CollectionBindScope& scope, std::string& text, std::vector<std::string>& names, size_t i,
    const PlType& t, const Val& v, Bind& b);

// The columns of the collection bound as `name` by a statement being run, for TABLE(:name).
std::optional<bind::CollectionRows> collectionBindRows(const std::string& name);

} // namespace engine::plsql
