// FOLLOWS between triggers: the checks of CREATE TRIGGER, the TRIGGERDEP$ rows and the firing order they give.
#include "engine/plsql/trigger_ordering.h"

#include "engine/catalog/catalog.h"
#include "engine/plsql/unit_store.h"
#include "engine/session/session_state.h"
#include "engine/storage/sqlite.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace engine::plsql {

namespace {

constexpr int kFollows = 1;

std::vector<int64_t> followedBy(SessionState& s, int64_t id)
{
    std::vector<int64_t> r;
    storage::Stmt q(s.conn, R"(SELECT "P_OBJ#" FROM "TRIGGERDEP$" WHERE "OBJ#" = ?1 AND "FLAG" = 1)");
    q.bind(1, id);
    while (q.step())
        r.push_back(q.int64(0));
    return r;
}

} // namespace

std::vector<int64_t> checkTriggerOrdering(SessionState& s, const TriggerUnit& t, int64_t selfId)
{
    const Unit& h = *t.header;
    std::vector<int64_t> ids;
    if (h.follows.empty())
        return ids;
    if (h.precedes)
        throw oraError(25025, "cannot specify PRECEDES clause");
    catalog::Catalog cat(s.conn);
    for (const auto& [ownerName, name] : h.follows) {
        const std::string owner = ownerName.empty() ? t.owner : ownerName;
        auto u = cat.user(owner);
        std::optional<StoredUnit> other;
        if (u)
            other = findUnit(s, u->id, name, catalog::kTypeTrigger);
        if (!other || other->id == selfId)
            throw oraError(4080, "trigger '" + name + "' does not exist");
        storage::Stmt q(s.conn, R"(SELECT "BASEOBJECT", "TYPE#" FROM "TRIGGER$" WHERE "OBJ#" = ?1)");
        q.bind(1, other->id);
        if (!q.step())
            throw oraError(4080, "trigger '" + name + "' does not exist");
        if (q.int64(0) != t.tableId)
            throw oraError(25021, "cannot reference a trigger defined on another table");
        const int64_t type = q.int64(1);
        if (type != t.type() && type != kCompound && t.type() != kCompound)
            throw oraError(25022, "cannot reference a trigger of a different type");
        // A trigger being replaced may be followed, directly or not, by the one it now follows.
        std::set<int64_t> seen;
        std::vector<int64_t> pending { other->id };
        while (!pending.empty()) {
            const int64_t at = pending.back();
            pending.pop_back();
            if (at == selfId)
                throw oraError(25023, "cyclic trigger dependency is not allowed");
            if (seen.insert(at).second)
                for (int64_t next : followedBy(s, at))
                    pending.push_back(next);
        }
        if (std::find(ids.begin(), ids.end(), other->id) == ids.end())
            ids.push_back(other->id);
    }
    return ids;
}

void storeTriggerOrdering(SessionState& s, int64_t id, const std::vector<int64_t>& follows)
{
    storage::Stmt d(s.conn, R"(DELETE FROM "TRIGGERDEP$" WHERE "OBJ#" = ?1)");
    d.bind(1, id).run();
    storage::Stmt ins(s.conn, R"(INSERT OR IGNORE INTO "TRIGGERDEP$" ("OBJ#", "P_OBJ#", "FLAG") VALUES (?1, ?2, ?3))");
    for (int64_t p : follows) {
        ins.bind(1, id).bind(2, p).bind(3, kFollows).run();
        sqlite3_reset(ins.get());
    }
}

std::vector<int64_t> inFiringOrder(SessionState& s, int64_t tableId, const std::vector<int64_t>& ids)
{
    if (ids.size() < 2)
        return ids;
    std::map<int64_t, std::vector<int64_t>> before; // trigger -> the triggers it follows, among `ids`
    bool any = false;
    {
        storage::Stmt q(s.conn, R"(SELECT d."OBJ#", d."P_OBJ#" FROM "TRIGGERDEP$" d JOIN "TRIGGER$" t
            ON t."OBJ#" = d."OBJ#" WHERE t."BASEOBJECT" = ?1 AND d."FLAG" = 1)");
        q.bind(1, tableId);
        while (q.step()) {
            const int64_t id = q.int64(0), p = q.int64(1);
            if (std::find(ids.begin(), ids.end(), id) != ids.end()
                && std::find(ids.begin(), ids.end(), p) != ids.end()) {
                before[id].push_back(p);
                any = true;
            }
        }
    }
    if (!any)
        return ids;
    std::vector<int64_t> out;
    std::set<int64_t> placed, visiting;
    // Depth first: a trigger goes after what it follows; the checks of CREATE TRIGGER keep the graph acyclic, and a
    // cycle that got in anyway is broken where it is met.
    std::function<void(int64_t)> place = [&](int64_t id) {
        if (placed.count(id) || !visiting.insert(id).second)
            return;
        for (int64_t p : before[id])
            place(p);
        placed.insert(id);
        out.push_back(id);
    };
    for (int64_t id : ids)
        place(id);
    return out;
}

} // namespace engine::plsql
