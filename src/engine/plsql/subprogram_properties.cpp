// ORA_SUBPROGRAM_PROPERTIES: a subprogram's declared properties, parsed from its unit's SOURCE$ text on the
// connection that asks. The parse of a text is kept (a few texts per thread), so a package's rows of ALL_PROCEDURES
// parse it once.
#include "engine/plsql/subprogram_properties.h"

#include "engine/plsql/parser.h"
#include "engine/storage/sqlite.h"

#include <map>
#include <string>
#include <vector>

namespace engine::plsql {

namespace {

int propertiesOf(const Subprogram& sp)
{
    return (sp.pipelined ? kPropPipelined : 0) | (sp.deterministic ? kPropDeterministic : 0)
        | (sp.parallelEnable ? kPropParallel : 0) | (sp.resultCache ? kPropResultCache : 0);
}

// Each subprogram's properties, by subprogram number - 1.
std::vector<int> propertiesOfText(const std::string& text)
{
    thread_local std::map<std::string, std::vector<int>> parsed;
    auto it = parsed.find(text);
    if (it != parsed.end())
        return it->second;
    std::vector<int> props;
    ParseOutput out = parseUnit(text);
    if (out.unit && !out.error) {
        if (out.unit->kind == Unit::Kind::Package) {
            for (const Decl& d : out.unit->decls)
                if (d.kind == DeclKind::Subprogram && d.subprogram)
                    props.push_back(propertiesOf(*d.subprogram));
        } else if (out.unit->subprogram) {
            props.push_back(propertiesOf(*out.unit->subprogram));
        }
    }
    if (parsed.size() >= 16)
        parsed.clear();
    parsed.emplace(text, props);
    return props;
}

void subprogramProperties(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int64_t id = sqlite3_value_int64(argv[1]);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || id < 1) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    try {
        storage::Stmt q(sqlite3_context_db_handle(ctx), R"(SELECT "SOURCE" FROM "SOURCE$" WHERE "OBJ#" = ?1
            ORDER BY "LINE")");
        q.bind(1, static_cast<int64_t>(sqlite3_value_int64(argv[0])));
        std::string text;
        while (q.step())
            text += q.text(0);
        const std::vector<int> props = propertiesOfText(text);
        sqlite3_result_int(ctx, static_cast<size_t>(id) <= props.size() ? props[static_cast<size_t>(id) - 1] : 0);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace

void registerSubprogramProperties(sqlite3* db)
{
    sqlite3_create_function(db, "ORA_SUBPROGRAM_PROPERTIES", 2, SQLITE_UTF8, nullptr, subprogramProperties, nullptr,
        nullptr);
}

} // namespace engine::plsql
