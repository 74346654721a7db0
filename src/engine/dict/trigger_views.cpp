// The dictionary views of trigger ordering and trigger columns (ALL_, USER_, DBA_TRIGGER_ORDERING and
// _TRIGGER_COLS) over TRIGGERDEP$ and TRIGGERCOL$. A family of their own, numbered after every other fixed object,
// so the object numbers of the older ones stay as they were.
#include "engine/dict/view_builder.h"

namespace engine::dict {

namespace {

using namespace detail;

const char* kTriggerOwner = "FROM \"OBJ$\" o JOIN \"USER$\" u ON u.\"USER#\" = o.\"OWNER#\" "
                            "JOIN \"TRIGGER$\" t ON t.\"OBJ#\" = o.\"OBJ#\" ";

std::string visibleTriggers()
{
    return std::string("o.\"OWNER#\" = ") + kSchemaId + " OR b.\"OWNER#\" = " + kSchemaId
        + " OR ORA_PRIV_SYS('CREATE ANY TRIGGER') = 1";
}

void addOrdering(std::vector<FixedObject>& out)
{
    ViewTrio v;
    v.suffix = "TRIGGER_ORDERING";
    v.cols = { { "TRIGGER_OWNER!", vc(128), "u.\"NAME\"" }, { "TRIGGER_NAME", vc(128), "o.\"NAME\"" },
        { "REFERENCED_TRIGGER_OWNER", vc(128), "pu.\"NAME\"" }, { "REFERENCED_TRIGGER_NAME", vc(128), "p.\"NAME\"" },
        { "ORDERING_TYPE", vc(8), "CASE d.\"FLAG\" WHEN 1 THEN 'FOLLOWS' ELSE 'PRECEDES' END" } };
    v.from = std::string(kTriggerOwner) + "JOIN \"TRIGGERDEP$\" d ON d.\"OBJ#\" = o.\"OBJ#\" "
        + "JOIN \"OBJ$\" p ON p.\"OBJ#\" = d.\"P_OBJ#\" JOIN \"USER$\" pu ON pu.\"USER#\" = p.\"OWNER#\" "
        + "LEFT JOIN \"OBJ$\" b ON b.\"OBJ#\" = t.\"BASEOBJECT\"";
    v.ownerIdExpr = "o.\"OWNER#\"";
    v.objectIdExpr = "o.\"OBJ#\"";
    v.userDrops = { "TRIGGER_OWNER" };
    v.allFilter = visibleTriggers();
    addTrio(out, v);
}

void addColumns(std::vector<FixedObject>& out)
{
    // TRIGGERCOL$.TYPE#: 1 in the UPDATE OF list, 2 :NEW read, 4 :NEW assigned, 8 :OLD read.
    const std::string usage = "COALESCE(NULLIF(trim(CASE c.\"TYPE#\" & 6 WHEN 2 THEN 'NEW IN' WHEN 4 THEN 'NEW OUT' "
                              "WHEN 6 THEN 'NEW IN OUT' ELSE '' END || CASE WHEN c.\"TYPE#\" & 8 <> 0 THEN ' OLD IN' "
                              "ELSE '' END), ''), 'NONE')";
    ViewTrio v;
    v.suffix = "TRIGGER_COLS";
    v.cols = { { "TRIGGER_OWNER", vc(128), "u.\"NAME\"" }, { "TRIGGER_NAME", vc(128), "o.\"NAME\"" },
        { "TABLE_OWNER", vc(128), "bu.\"NAME\"" }, { "TABLE_NAME", vc(128), "b.\"NAME\"" },
        { "COLUMN_NAME", vc(4000), "c.\"COLUMN\"" },
        { "COLUMN_LIST", vc(3), "CASE WHEN c.\"TYPE#\" & 1 <> 0 THEN 'YES' ELSE 'NO' END" },
        { "COLUMN_USAGE", vc(17), usage } };
    v.from = std::string(kTriggerOwner) + "JOIN \"TRIGGERCOL$\" c ON c.\"OBJ#\" = o.\"OBJ#\" "
        + "LEFT JOIN \"OBJ$\" b ON b.\"OBJ#\" = t.\"BASEOBJECT\" LEFT JOIN \"USER$\" bu ON bu.\"USER#\" = b.\"OWNER#\"";
    v.ownerIdExpr = "o.\"OWNER#\"";
    v.objectIdExpr = "o.\"OBJ#\"";
    // USER_TRIGGER_COLS has every column, and the triggers on the user's tables too.
    v.userDrops = {};
    v.allFilter = visibleTriggers();
    v.userFilter = std::string("o.\"OWNER#\" = ") + kSchemaId + " OR b.\"OWNER#\" = " + kSchemaId;
    addTrio(out, v);
}

} // namespace

FixedFamily triggerViewsFamily()
{
    FixedFamily f;
    addOrdering(f.objects);
    addColumns(f.objects);
    return f;
}

} // namespace engine::dict
