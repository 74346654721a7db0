// CREATE [OR REPLACE] DIRECTORY and DROP DIRECTORY. A directory object belongs to SYS whoever creates it (OBJ$
// TYPE# 23, its path in DIR$); its creator receives READ, WRITE and EXECUTE on it WITH GRANT OPTION, as Oracle
// grants them. UTL_FILE reaches files through it (plsql/native_utl_file.cpp).
#include "engine/exec/ddl.h"
#include "engine/exec/ddl_support.h"
#include "engine/priv/privilege_map.h"
#include "engine/priv/privileges.h"
#include "engine/session/session_state.h"
#include "engine/storage/sqlite.h"

namespace engine::exec {

using storage::Stmt;

void createDirectory(DdlContext& ctx, const sql::CreateDirectoryStmt& st)
{
    SessionState& s = ctx.s;
    if (!priv::hasSystemPrivilege(s, priv::sys::CreateAnyDirectory))
        throw oraError(1031, "insufficient privileges", st.offset);
    if (st.path.empty())
        throw oraError(22929, "invalid or missing directory name", st.pathOffset);
    catalog::Catalog cat(s.conn);
    auto existing = cat.object(catalog::kSysUser, st.name.name, catalog::namespaceOf(catalog::kTypeDirectory));
    if (existing && !st.orReplace)
        throw oraError(955, "name is already used by an existing object", st.name.offset);
    int64_t id;
    if (existing) {
        id = existing->id;
        cat.touchObject(id);
    } else {
        id = cat.addObject(catalog::kSysUser, st.name.name, catalog::kTypeDirectory);
        Stmt add(s.conn, R"(INSERT INTO "OBJAUTH$" ("OBJ#", "GRANTOR#", "GRANTEE#", "PRIVILEGE#", "SEQUENCE#",
            "COL#", "OPTION$") VALUES (?1, ?2, ?3, ?4, (SELECT coalesce(max("SEQUENCE#"), 0) + 1 FROM "OBJAUTH$"),
            NULL, 1))");
        if (s.userId != catalog::kSysUser)
            for (priv::ObjectPrivilege p : priv::privilegesFor(catalog::kTypeDirectory))
                add.bind(1, id).bind(2, catalog::kSysUser).bind(3, s.userId).bind(4, static_cast<int64_t>(p)).run();
    }
    Stmt path(s.conn, R"(INSERT OR REPLACE INTO "DIR$" ("OBJ#", "OS_PATH") VALUES (?1, ?2))");
    path.bind(1, id).bind(2, st.path).run();
}

void dropDirectory(DdlContext& ctx, const sql::DropObjectStmt& st)
{
    SessionState& s = ctx.s;
    catalog::Catalog cat(s.conn);
    auto existing = cat.object(catalog::kSysUser, st.name.name.name, catalog::namespaceOf(catalog::kTypeDirectory));
    if (!existing || existing->type != catalog::kTypeDirectory)
        throw oraError(4043, "object " + st.name.name.name + " does not exist", st.name.name.offset);
    if (!priv::hasSystemPrivilege(s, priv::sys::DropAnyDirectory))
        throw oraError(1031, "insufficient privileges", st.offset);
    Stmt d(s.conn, R"(DELETE FROM "DIR$" WHERE "OBJ#" = ?1)");
    d.bind(1, existing->id).run();
    cat.removeObject(existing->id);
}

} // namespace engine::exec
