// PLSQL_OBJECT_SETTINGS: the compiler parameters each stored unit was compiled with: its kept PLSQL_CCFLAGS
// (PROPS$ "PLSQL_CCFLAGS.<obj#>", plsql/compile_settings.h) and the values the engine always compiles with, the
// same that $$PLSQL_OPTIMIZE_LEVEL and the other inquiry directives give.
#include "engine/dict/deployment_views.h"

namespace engine::dict::detail {

void addPlsqlSettingsViews(std::vector<FixedObject>& out)
{
    const auto N = num();
    ViewTrio v;
    v.suffix = "PLSQL_OBJECT_SETTINGS";
    v.cols = { { "OWNER!", vc(128), "u.\"NAME\"" }, { "NAME!", vc(128), "o.\"NAME\"" },
        { "TYPE", vc(12),
            "CASE o.\"TYPE#\" WHEN 7 THEN 'PROCEDURE' WHEN 8 THEN 'FUNCTION' WHEN 9 THEN 'PACKAGE' "
            "WHEN 11 THEN 'PACKAGE BODY' WHEN 12 THEN 'TRIGGER' WHEN 13 THEN 'TYPE' WHEN 14 THEN 'TYPE BODY' END" },
        { "PLSQL_OPTIMIZE_LEVEL", N, "2" }, { "PLSQL_CODE_TYPE", vc(4000), "'INTERPRETED'" },
        { "PLSQL_DEBUG", vc(4000), "'FALSE'" }, { "PLSQL_WARNINGS", vc(4000), "'DISABLE:ALL'" },
        { "NLS_LENGTH_SEMANTICS", vc(4000), "'BYTE'" }, { "PLSQL_CCFLAGS", vc(4000), "p.\"VALUE$\"" },
        { "PLSCOPE_SETTINGS", vc(4000), "'IDENTIFIERS:NONE'" }, { "ORIGIN_CON_ID", N, "0" } };
    v.from = "FROM \"OBJ$\" o JOIN \"USER$\" u ON u.\"USER#\" = o.\"OWNER#\" "
             "LEFT JOIN \"PROPS$\" p ON p.\"NAME\" = 'PLSQL_CCFLAGS.' || o.\"OBJ#\"";
    v.where = "o.\"TYPE#\" IN (7, 8, 9, 11, 12, 13, 14)";
    v.ownerIdExpr = "o.\"OWNER#\"";
    v.objectIdExpr = "o.\"OBJ#\"";
    addTrio(out, v);
}

} // namespace engine::dict::detail
