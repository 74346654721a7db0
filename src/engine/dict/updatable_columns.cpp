// ALL_UPDATABLE_COLUMNS, USER_ and DBA_: for each column of a table or view whether INSERT, UPDATE and DELETE may
// change it, a view's answer from the same analysis the binder applies to DML through it (bind/join_view.h).
#include "engine/bind/join_view.h"
#include "engine/catalog/catalog.h"
#include "engine/dict/fixed.h"
#include "engine/dict/view_builder.h"

#include "engine/session/session_state.h"
#include "engine/storage/database_state.h"

#include <sqlite3.h>

#include <map>
#include <memory>

namespace engine::dict::detail {

namespace {

// The catalog as the analysis of a view sees it here: SYS's fixed objects (numbered below 1000, their views made
// on first use) are no tables a view's rows can change, and must not be made while this view reads the catalog.
class CatalogTables : public bind::CatalogLookup {
public:
    explicit CatalogTables(const catalog::Lookup& lookup)
        : lookup_(lookup)
    {
    }
    std::optional<bind::ObjectRef> resolve(
        std::string_view owner, std::string_view name, std::string_view currentSchema) const override
    {
        return lookup_.resolve(owner, name, currentSchema);
    }
    std::optional<bind::TableInfo> table(const bind::ObjectRef& ref) const override
    {
        if (ref.objectId < 1000)
            return std::nullopt;
        return lookup_.table(ref);
    }
    std::optional<bind::ViewInfo> view(const bind::ObjectRef& ref) const override { return lookup_.view(ref); }
    std::vector<std::vector<std::string>> uniqueKeys(const bind::ObjectRef& ref) const override
    {
        return lookup_.uniqueKeys(ref);
    }
    bool schemaExists(std::string_view name) const override { return lookup_.schemaExists(name); }

private:
    const catalog::Lookup& lookup_;
};

// What the function keeps per connection: the session, and each view's answers (three letters per column) until
// the next DDL of the database, so a query over many columns analyses each view once.
struct ColumnAnswers {
    SessionState* session = nullptr;
    uint64_t generation = 0;
    std::map<int64_t, std::string> views;
};

std::string analyse(sqlite3* conn, SessionState* s, const std::string& owner, const std::string& name, int64_t obj)
{
    std::string answers;
    try {
        catalog::Lookup lookup(conn, s);
        CatalogTables tables(lookup);
        const bind::UpdatableView v = bind::updatableView(tables, bind::ObjectRef(owner, name, bind::ObjectKind::View, obj), -1);
        for (size_t i = 0; i < v.columns.size(); ++i) {
            const auto m = bind::columnModifiability(v, i);
            answers += std::string(m.updatable ? "Y" : "N") + (m.insertable ? "Y" : "N") + (m.deletable ? "Y" : "N");
        }
    } catch (const Error&) {
        // A view Oracle cannot change through (or one the engine refuses): every column NO.
    }
    return answers;
}

// ORA_UPDATABLE_COLUMN(owner, view, obj#, col#): three letters, Y or N, for UPDATABLE, INSERTABLE and DELETABLE.
void updatableColumn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* cache = static_cast<ColumnAnswers*>(sqlite3_user_data(ctx));
    const auto text = [&](int i) {
        const auto* t = sqlite3_value_text(argv[i]);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    const uint64_t generation = cache->session->db->ddlGeneration.load();
    if (generation != cache->generation) {
        cache->views.clear();
        cache->generation = generation;
    }
    const int64_t obj = sqlite3_value_int64(argv[2]);
    auto it = cache->views.find(obj);
    if (it == cache->views.end())
        it = cache->views.emplace(obj, analyse(sqlite3_context_db_handle(ctx), cache->session, text(0), text(1), obj))
                 .first;
    const int64_t col = sqlite3_value_int64(argv[3]);
    std::string answer = "NNN";
    if (col >= 1 && static_cast<size_t>(col) * 3 <= it->second.size())
        answer = it->second.substr(static_cast<size_t>(col - 1) * 3, 3);
    sqlite3_result_text(ctx, answer.c_str(), -1, SQLITE_TRANSIENT);
}

std::string flag(int position)
{
    return "CASE WHEN o.\"TYPE#\" = 2 OR substr(ORA_UPDATABLE_COLUMN(u.\"NAME\", o.\"NAME\", o.\"OBJ#\", c.\"COL#\"), "
        + std::to_string(position) + ", 1) = 'Y' THEN 'YES' ELSE 'NO' END";
}

} // namespace

void addUpdatableColumns(std::vector<FixedObject>& out)
{
    ViewTrio v;
    v.suffix = "UPDATABLE_COLUMNS";
    v.cols = { { "OWNER!", vc(128), "u.\"NAME\"" }, { "TABLE_NAME!", vc(128), "o.\"NAME\"" },
        { "COLUMN_NAME!", vc(128), "c.\"NAME\"" }, { "UPDATABLE", vc(3), flag(1) }, { "INSERTABLE", vc(3), flag(2) },
        { "DELETABLE", vc(3), flag(3) } };
    v.from = "FROM \"OBJ$\" o JOIN \"USER$\" u ON u.\"USER#\" = o.\"OWNER#\" JOIN \"COL$\" c ON c.\"OBJ#\" = o.\"OBJ#\"";
    v.where = "o.\"TYPE#\" IN (2, 4) AND (c.\"PROPERTY\" & 32) = 0";
    v.ownerIdExpr = "o.\"OWNER#\"";
    v.objectIdExpr = "o.\"OBJ#\"";
    addTrio(out, v);
}

void registerUpdatableColumns(sqlite3* conn, SessionState& s)
{
    // The connection owns the answers: SQLite destroys them with it (or when the function is registered again).
    auto cache = std::make_unique<ColumnAnswers>();
    cache->session = &s;
    sqlite3_create_function_v2(conn, "ORA_UPDATABLE_COLUMN", 4, SQLITE_UTF8, cache.release(), updatableColumn, nullptr,
        nullptr, [](void* p) { std::unique_ptr<ColumnAnswers>(static_cast<ColumnAnswers*>(p)); });
}

} // namespace engine::dict::detail
