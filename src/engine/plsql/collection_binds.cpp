// Collections bound by USING for TABLE(:b) in dynamic SQL.
#include "engine/plsql/collection_binds.h"

#include "engine/plsql/table_collection.h"

#include <functional>

namespace engine::plsql {

namespace {

thread_local std::vector<std::pair<std::string, bind::CollectionRows>> active;

bool identifierChar(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '$' || ch == '#';
}

// Replaces each placeholder `:from` (the whole name) in `text` by `:to`.
void renamePlaceholder(std::string& text, const std::string& from, const std::string& to)
{
    const std::string needle = ":" + from;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at)) {
        const size_t end = at + needle.size();
        if (end < text.size() && identifierChar(text[end])) {
            at = end;
            continue;
        }
        text.replace(at, needle.size(), ":" + to);
        at += to.size() + 1;
    }
}

} // namespace

CollectionBindScope::~CollectionBindScope()
{
    active.resize(active.size() >= count_ ? active.size() - count_ : 0);
}

void CollectionBindScope::add(
    std::string& text, std::vector<std::string>& names, size_t i, const PlType& t, const Val& v, Bind& b)
{
    bind::CollectionRows rows = collectionRowsOf(t);
    const std::string key = t.typeKey.empty() ? typeName(t) + t.name : t.typeKey;
    const std::string name = "PLSQL$C" + std::to_string(i + 1) + "_" + std::to_string(std::hash<std::string> {}(key));
    renamePlaceholder(text, names[i], name);
    names[i] = name;
    b.name = name;
    b.type = OraType::Varchar2;
    b.value = collectionJson(v);
    active.emplace_back(name, std::move(rows));
    ++count_;
}

void addCollectionBind(CollectionBindScope& scope, std::string& text, std::vector<std::string>& names, size_t i,
    const PlType& t, const Val& v, Bind& b)
{
    try {
        scope.add(text, names, i, t, v, b);
    } catch (const Error& e) {
        PlError p;
        p.code = e.code();
        p.message = e.message();
        throw p;
    }
}

std::optional<bind::CollectionRows> collectionBindRows(const std::string& name)
{
    for (auto it = active.rbegin(); it != active.rend(); ++it)
        if (it->first == name)
            return it->second;
    return std::nullopt;
}

} // namespace engine::plsql
