// DDL of global temporary tables (see session/temporary_tables.h for where their rows live).
#include "engine/exec/ddl_temporary.h"

#include "engine/catalog/schema.h"
#include "engine/exec/executor.h"
#include "engine/session/session_state.h"
#include "engine/session/temporary_tables.h"
#include "engine/storage/database_state.h"
#include "engine/storage/sqlite.h"

namespace engine::exec {

void checkTemporaryDefinition(const sql::CreateTableStmt& st)
{
    for (const sql::ColumnDef& c : st.columns)
        if (c.virtualExpr)
            throw oraError(54010, "expression column is not supported for a temporary table", c.offset);
}

void makeTemporary(DdlContext& ctx, int64_t table, bool sessionDuration)
{
    storage::Stmt obj(ctx.s.conn, R"(UPDATE "OBJ$" SET "FLAGS" = "FLAGS" | ?2 WHERE "OBJ#" = ?1)");
    obj.bind(1, table)
        .bind(2,
            static_cast<int64_t>(catalog::kFlagTemporary) | (sessionDuration ? catalog::kFlagSessionDuration : 0))
        .run();
    storage::Stmt tab(ctx.s.conn, R"(UPDATE "TAB$" SET "PROPERTY" = "PROPERTY" | ?2 WHERE "OBJ#" = ?1)");
    tab.bind(1, table)
        .bind(2, catalog::kTabPropertyTemporary | (sessionDuration ? catalog::kTabPropertySessionDuration : 0))
        .run();
    storage::exec(ctx.s.conn, session::temporaryGuardSql(table));
    // No table of the session is made while the definition is built (a CHECK's condition is bound over the
    // table): the constraints' indexes and triggers, made by the table's bare name, would go to that table
    // rather than to the definition every session copies.
    ctx.s.temporaryDdlTarget = table;
}

void markIndexTemporary(DdlContext& ctx, int64_t index, int64_t table)
{
    if (!session::temporaryDuration(ctx.s.conn, table))
        return;
    storage::Stmt obj(ctx.s.conn, R"(UPDATE "OBJ$" SET "FLAGS" = "FLAGS" | ?2 WHERE "OBJ#" = ?1)");
    obj.bind(1, index).bind(2, static_cast<int64_t>(catalog::kFlagTemporary)).run();
}

bool prepareTemporaryDdl(DdlContext& ctx, int64_t table, TemporaryDdl use)
{
    if (!session::temporaryDuration(ctx.s.conn, table))
        return false;
    switch (use) {
    case TemporaryDdl::Index:
    case TemporaryDdl::Alter:
        if (ctx.s.db->temporaryUse.inUse(table)) {
            if (use == TemporaryDdl::Alter)
                throw oraError(14450, "attempt to access a transactional temp table already in use");
            throw oraError(14452, "attempt to create, alter or drop an index on temporary table already in use");
        }
        session::dropTemporaryShadow(ctx.s, table);
        ctx.s.temporaryDdlTarget = table;
        break;
    case TemporaryDdl::Truncate:
        session::truncateTemporary(ctx.s, table);
        break;
    case TemporaryDdl::Other:
        break;
    }
    return true;
}

void fillTemporary(DdlContext& ctx, int64_t table, bool sessionDuration, const std::string& insertSql)
{
    // The definition is complete: the session's table is made from it.
    ctx.s.temporaryDdlTarget = 0;
    session::ensureTemporaryShadow(ctx.s, table);
    try {
        storage::exec(ctx.s.conn, insertSql);
    } catch (const Error& e) {
        throw translateConstraintError(ctx.s, e);
    }
    if (sessionDuration)
        ctx.s.db->temporaryUse.bind(ctx.s.sid, table, true);
    else
        session::truncateTemporary(ctx.s, table);
}

} // namespace engine::exec
