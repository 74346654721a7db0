// The session's cache of translated statements, keyed by statement text and current schema: a statement run
// again with new binds is neither parsed nor bound again, and its prepared SQLite statement is reused.
#pragma once

#include "engine/bind/bound.h"

#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::exec {

struct CachedStatement {
    bind::BoundStatementPtr bound;
    uint64_t generation = 0; // the database's DDL generation it was bound under
    bool usesSequence = false;
    // It calls a stored procedure, function or package, whose side effects (an autonomous transaction's COMMIT)
    // must happen once however often the statement runs again.
    bool callsStoredCode = false;
    // Prepared statements of bound->sql not in use; a cursor takes one and gives it back when it is done.
    std::vector<sqlite3_stmt*> idle;
    // The same for texts that read some tables through their snapshot relations (session/read_consistency.h).
    struct Variant {
        std::string sql;
        std::vector<sqlite3_stmt*> idle;
    };
    std::vector<Variant> variants;
    // The physical tables the statement's texts name, worked out once (tables()).
    std::vector<std::string> tableNames;
    bool tablesKnown = false;
    ~CachedStatement();
    // A prepared statement of bound->sql, or of the given variant of it. Throws Error.
    sqlite3_stmt* take(sqlite3* db, const std::string* variant = nullptr);
    void giveBack(sqlite3_stmt* stmt);
    // The physical tables the statement reads or changes (every text of it).
    const std::vector<std::string>& tables();
};

class StatementCache {
public:
    explicit StatementCache(size_t capacity = 256)
        : capacity_(capacity)
    {
    }
    // The entry for the text under the schema when it was bound under the given generation, else nullptr.
    std::shared_ptr<CachedStatement> find(std::string_view sql, const std::string& schema, uint64_t generation);
    void put(std::string_view sql, const std::string& schema, std::shared_ptr<CachedStatement> entry);
    void clear();
    // How many times a statement had to be parsed and bound (a test reads it to see the cache work).
    int64_t misses() const { return misses_; }
    void countMiss() { ++misses_; }

private:
    using Key = std::string;
    static Key key(std::string_view sql, const std::string& schema);
    size_t capacity_;
    int64_t misses_ = 0;
    std::list<Key> order_; // most recent first
    Key lookup_;
    std::unordered_map<Key, std::pair<std::shared_ptr<CachedStatement>, std::list<Key>::iterator>> map_;
};

} // namespace engine::exec
