// Statement cache.
#include "engine/exec/statement_cache.h"

#include "engine/session/read_consistency.h"
#include "engine/storage/sqlite.h"

#include <algorithm>
#include <iterator>

namespace engine::exec {

namespace {

// Variants kept per statement: the sets of tables read through snapshot relations it met lately.
constexpr size_t kMaxVariants = 4;

} // namespace

CachedStatement::~CachedStatement()
{
    for (sqlite3_stmt* s : idle)
        sqlite3_finalize(s);
    for (Variant& v : variants)
        for (sqlite3_stmt* s : v.idle)
            sqlite3_finalize(s);
}

sqlite3_stmt* CachedStatement::take(sqlite3* db, const std::string* variant)
{
    std::vector<sqlite3_stmt*>* pool = &idle;
    const std::string* sql = &bound->sql;
    if (variant && *variant != bound->sql) {
        auto it = std::find_if(variants.begin(), variants.end(), [&](const Variant& v) { return v.sql == *variant; });
        if (it == variants.end()) {
            if (variants.size() >= kMaxVariants) {
                for (sqlite3_stmt* s : variants.front().idle)
                    sqlite3_finalize(s);
                variants.erase(variants.begin());
            }
            variants.push_back({ *variant, {} });
            it = std::prev(variants.end());
        }
        pool = &it->idle;
        sql = &it->sql;
    }
    if (!pool->empty()) {
        sqlite3_stmt* s = pool->back();
        pool->pop_back();
        return s;
    }
    sqlite3_stmt* s = nullptr;
    int rc = storage::prepare(db, *sql, SQLITE_PREPARE_PERSISTENT, &s);
    if (rc != SQLITE_OK)
        throw storage::sqliteError(db, rc);
    return s;
}

void CachedStatement::giveBack(sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    std::vector<sqlite3_stmt*>* pool = &idle;
    if (!variants.empty()) {
        const char* text = sqlite3_sql(stmt);
        if (text && bound->sql != text) {
            auto it = std::find_if(variants.begin(), variants.end(), [&](const Variant& v) { return v.sql == text; });
            if (it == variants.end()) {
                sqlite3_finalize(stmt);
                return;
            }
            pool = &it->idle;
        }
    }
    if (pool->size() < 4)
        pool->push_back(stmt);
    else
        sqlite3_finalize(stmt);
}

const std::vector<std::string>& CachedStatement::tables()
{
    if (tablesKnown)
        return tableNames;
    const bind::BoundStatement& b = *bound;
    session::tablesIn(b.sql, tableNames);
    if (b.dmlTarget)
        session::tablesIn(b.dmlTarget->rowsSql, tableNames);
    session::tablesIn(b.restrictedSql, tableNames);
    for (const bind::RowLockTarget& t : b.lockTargets)
        session::tablesIn(t.rowsSql, tableNames);
    tablesKnown = true;
    return tableNames;
}

StatementCache::Key StatementCache::key(std::string_view sql, const std::string& schema)
{
    Key k = schema;
    k += '\x1f';
    k.append(sql);
    return k;
}

std::shared_ptr<CachedStatement> StatementCache::find(
    std::string_view sql, const std::string& schema, uint64_t generation)
{
    // The key is made in a buffer kept for it: a hit allocates nothing.
    lookup_.assign(schema);
    lookup_ += '\x1f';
    lookup_.append(sql);
    auto it = map_.find(lookup_);
    if (it == map_.end())
        return nullptr;
    if (it->second.first->generation != generation) {
        order_.erase(it->second.second);
        map_.erase(it);
        return nullptr;
    }
    order_.splice(order_.begin(), order_, it->second.second);
    return it->second.first;
}

void StatementCache::put(std::string_view sql, const std::string& schema, std::shared_ptr<CachedStatement> entry)
{
    Key k = key(sql, schema);
    auto it = map_.find(k);
    if (it != map_.end()) {
        order_.erase(it->second.second);
        map_.erase(it);
    }
    order_.push_front(k);
    map_.emplace(std::move(k), std::make_pair(std::move(entry), order_.begin()));
    while (map_.size() > capacity_) {
        map_.erase(order_.back());
        order_.pop_back();
    }
}

void StatementCache::clear()
{
    map_.clear();
    order_.clear();
}

} // namespace engine::exec
