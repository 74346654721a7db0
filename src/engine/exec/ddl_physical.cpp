// Physical attributes, tablespaces, LOB storage and index-organized tables (exec/ddl_physical.h).
#include "engine/exec/ddl_physical.h"

#include "engine/exec/ddl_support.h"
#include "engine/session/session_state.h"
#include "engine/storage/sqlite.h"

namespace engine::exec {

using storage::Stmt;

void checkTablespace(DdlContext& ctx, const sql::Identifier& name)
{
    Stmt q(ctx.s.conn, R"(SELECT 1 WHERE ?1 IN ('SYSTEM', 'SYSAUX', 'TEMP', 'USERS')
        OR EXISTS (SELECT 1 FROM "USER$" WHERE "DEFAULT_TABLESPACE" = ?1 OR "TEMPORARY_TABLESPACE" = ?1))");
    q.bind(1, name.name);
    if (!q.step())
        throw oraError(959, "tablespace '" + name.name + "' does not exist", name.offset);
}

void storeAttributes(DdlContext& ctx, int64_t objectId, const sql::PhysicalAttributes& a)
{
    if (a.tablespace)
        checkTablespace(ctx, *a.tablespace);
    Stmt add(ctx.s.conn, R"(INSERT OR IGNORE INTO "SEGATTR$" ("OBJ#") VALUES (?1))");
    add.bind(1, objectId).run();
    Stmt u(ctx.s.conn, R"(UPDATE "SEGATTR$" SET "TS_NAME" = coalesce(?2, "TS_NAME"),
        "PCTFREE" = coalesce(?3, "PCTFREE"), "PCTUSED" = coalesce(?4, "PCTUSED"), "INITRANS" = coalesce(?5, "INITRANS"),
        "MAXTRANS" = coalesce(?6, "MAXTRANS"), "INITIAL" = coalesce(?7, "INITIAL"), "NEXT" = coalesce(?8, "NEXT"),
        "MINEXTS" = coalesce(?9, "MINEXTS"), "MAXEXTS" = coalesce(?10, "MAXEXTS"), "PCTINC" = coalesce(?11, "PCTINC"),
        "FREELISTS" = coalesce(?12, "FREELISTS"), "FREEGRPS" = coalesce(?13, "FREEGRPS"),
        "BUFPOOL" = coalesce(?14, "BUFPOOL"), "LOGGING" = coalesce(?15, "LOGGING"),
        "COMPRESS" = coalesce(?16, "COMPRESS"),
        "COMPRESS_FOR" = CASE WHEN ?16 IS NULL THEN "COMPRESS_FOR" WHEN ?16 = 0 THEN NULL ELSE ?17 END,
        "PREFIX" = CASE WHEN ?16 IS NULL THEN "PREFIX" WHEN ?16 = 0 THEN NULL ELSE ?18 END,
        "CACHE" = coalesce(?19, "CACHE"), "DEGREE" = coalesce(?20, "DEGREE"),
        "FLAGS" = ("FLAGS" & ~?21) | ?22 WHERE "OBJ#" = ?1)");
    u.bind(1, objectId);
    auto opt = [&](int i, const std::optional<int64_t>& v) {
        if (v)
            u.bind(i, *v);
        else
            u.bindNull(i);
    };
    auto optBool = [&](int i, const std::optional<bool>& v) {
        if (v)
            u.bind(i, *v ? 1 : 0);
        else
            u.bindNull(i);
    };
    if (a.tablespace)
        u.bind(2, a.tablespace->name);
    else
        u.bindNull(2);
    opt(3, a.pctFree);
    opt(4, a.pctUsed);
    opt(5, a.iniTrans);
    opt(6, a.maxTrans);
    opt(7, a.initial);
    opt(8, a.next);
    opt(9, a.minExtents);
    opt(10, a.maxExtents);
    opt(11, a.pctIncrease);
    opt(12, a.freelists);
    opt(13, a.freelistGroups);
    if (a.bufferPool)
        u.bind(14, *a.bufferPool);
    else
        u.bindNull(14);
    optBool(15, a.logging);
    optBool(16, a.compress);
    if (a.compressFor.empty())
        u.bind(17, "BASIC");
    else
        u.bind(17, a.compressFor);
    opt(18, a.compressPrefix);
    optBool(19, a.cache);
    if (a.degree)
        u.bind(20, *a.degree);
    else
        u.bindNull(20);
    int64_t clear = 0, set = 0;
    auto flag = [&](const std::optional<bool>& v, int64_t bit) {
        if (!v)
            return;
        clear |= bit;
        if (*v)
            set |= bit;
    };
    flag(a.rowMovement, kSegRowMovement);
    flag(a.segmentDeferred, kSegDeferred);
    if (a.visible)
        flag(std::optional<bool>(!*a.visible), kSegInvisible);
    if (a.reverse)
        flag(std::optional<bool>(true), kSegReverse);
    u.bind(21, clear).bind(22, set).run();
}

bool hasSegmentFlag(DdlContext& ctx, int64_t objectId, int64_t flag)
{
    Stmt q(ctx.s.conn, R"(SELECT 1 FROM "SEGATTR$" WHERE "OBJ#" = ?1 AND ("FLAGS" & ?2) <> 0)");
    q.bind(1, objectId).bind(2, flag);
    return q.step();
}

void storeLobStorage(DdlContext& ctx, const catalog::ObjectRow& table, const std::vector<sql::LobStorage>& lobs)
{
    catalog::Catalog cat(ctx.s.conn);
    const auto cols = cat.columns(table.id);
    for (const sql::LobStorage& l : lobs) {
        if (l.segment && l.columns.size() > 1)
            throw oraError(22853, "invalid LOB storage option specification", l.segment->offset);
        for (const sql::Identifier& name : l.columns) {
            const catalog::ColumnRow& c = columnNamed(cols, name);
            if (c.typeCode != catalog::kColClob && c.typeCode != catalog::kColBlob)
                throw oraError(22859, "invalid modification of columns", name.offset);
            char number[32];
            std::snprintf(number, sizeof number, "%010lldC%05d$$", static_cast<long long>(table.id), c.col);
            const int64_t segment = cat.nextNumber("NEXT_OBJ#");
            Stmt add(ctx.s.conn, R"(INSERT OR REPLACE INTO "LOB$" ("OBJ#", "COL#", "LOBJ#", "SEGNAME", "INDNAME",
                "SECUREFILE", "INROW", "CHUNK") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
            add.bind(1, table.id).bind(2, c.col).bind(3, segment);
            add.bind(4, l.segment ? l.segment->name : std::string("SYS_LOB") + number);
            add.bind(5, std::string("SYS_IL") + number);
            add.bind(6, l.securefile.value_or(true) ? 1 : 0).bind(7, l.inRow.value_or(true) ? 1 : 0);
            add.bind(8, l.chunk.value_or(8192)).run();
            storeAttributes(ctx, segment, l.attributes);
        }
    }
}

void makeIndexOrganized(DdlContext& ctx, const catalog::ObjectRow& table)
{
    bool hasKey = false;
    for (const catalog::ConstraintRow& c : catalog::Catalog(ctx.s.conn).constraints(table.id))
        hasKey = hasKey || (c.type == catalog::kConPrimary && c.enabled);
    if (!hasKey)
        throw oraError(25175, "no PRIMARY KEY constraint found");
    sql::PhysicalAttributes none;
    storeAttributes(ctx, table.id, none);
    Stmt u(ctx.s.conn, R"(UPDATE "SEGATTR$" SET "FLAGS" = "FLAGS" | ?2 WHERE "OBJ#" = ?1)");
    u.bind(1, table.id).bind(2, kSegIndexOrganized).run();
}

void checkIndexOrganizedKey(DdlContext& ctx, const catalog::ConstraintRow& key, int offset)
{
    if (key.type == catalog::kConPrimary && hasSegmentFlag(ctx, key.tableId, kSegIndexOrganized))
        throw oraError(25188, "cannot drop/disable/defer the primary key constraint for index-organized tables", offset);
}

} // namespace engine::exec
