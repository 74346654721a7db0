// ALL_DIRECTORIES and DBA_DIRECTORIES: the directory objects (SYS's, OBJ$ TYPE# 23, their paths in DIR$). ALL_
// lists those the user holds a privilege on, or all with CREATE ANY or DROP ANY DIRECTORY.
#include "engine/dict/deployment_views.h"

namespace engine::dict::detail {

void addDirectoryViews(std::vector<FixedObject>& out)
{
    ViewTrio v;
    v.suffix = "DIRECTORIES";
    v.cols = { { "OWNER", vc(128), "u.\"NAME\"" }, { "DIRECTORY_NAME!", vc(128), "o.\"NAME\"" },
        { "DIRECTORY_PATH", vc(4000), "d.\"OS_PATH\"" }, { "ORIGIN_CON_ID", num(), "0" } };
    v.from = "FROM \"OBJ$\" o JOIN \"USER$\" u ON u.\"USER#\" = o.\"OWNER#\" JOIN \"DIR$\" d ON d.\"OBJ#\" = o.\"OBJ#\"";
    v.where = "o.\"TYPE#\" = 23";
    v.ownerIdExpr = "o.\"OWNER#\"";
    v.objectIdExpr = "o.\"OBJ#\"";
    v.allFilter = "ORA_PRIV_SEE(o.\"OBJ#\") = 1";
    v.withUser = false;
    addTrio(out, v);
}

} // namespace engine::dict::detail
