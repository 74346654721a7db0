// The source rows of an INSERT ... SELECT put aside before the statement runs.
#include "engine/exec/insert_source.h"

#include "engine/exec/binds.h"
#include "engine/session/read_consistency.h"
#include "engine/storage/sqlite.h"

#include <mutex>

namespace engine::exec {

namespace {

const std::string kTable = "temp.ORA_INSERT_SRC";

} // namespace

std::string putSourceAside(SessionState& s, CachedStatement& entry, const std::vector<Bind>& binds)
{
    const bind::BoundStatement& b = *entry.bound;
    const std::string source = b.sql.substr(b.insertSourceAt, b.insertSourceLength);
    std::lock_guard conn(s.connMutex);
    storage::exec(s.conn, "DROP TABLE IF EXISTS " + kTable);
    // The columns as the query names them (c1, c2, ...), which the statement reads; LIMIT 0 calls nothing.
    storage::exec(s.conn, "CREATE TABLE " + kTable + " AS SELECT * FROM " + source + " LIMIT 0");
    // The query reads as of the statement's start, as any DML's source does, not another transaction's rows.
    session::StatementReads reads(s, entry.tables());
    const std::string query = "SELECT * FROM " + source;
    storage::Stmt q(s.conn, reads.sql(query));
    bindParameters(q.get(), b, binds, s.fctx);
    const int columns = sqlite3_column_count(q.get());
    std::string insert = "INSERT INTO " + kTable + " VALUES (";
    for (int i = 1; i <= columns; ++i)
        insert += (i > 1 ? ", ?" : "?") + std::to_string(i);
    storage::Stmt ins(s.conn, insert + ")");
    // Each row is written as it is read: the query's next row may call a function whose autonomous COMMIT must
    // find no statement of the connection writing.
    bool row = q.step();
    reads.started();
    for (; row; row = q.step()) {
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(ins.get(), i + 1, sqlite3_column_value(q.get(), i));
        ins.run();
    }
    return b.sql.substr(0, b.insertSourceAt) + kTable + b.sql.substr(b.insertSourceAt + b.insertSourceLength);
}

void dropSourceAside(SessionState& s)
{
    std::lock_guard conn(s.connMutex);
    sqlite3_exec(s.conn, ("DROP TABLE IF EXISTS " + kTable).c_str(), nullptr, nullptr, nullptr);
}

} // namespace engine::exec
