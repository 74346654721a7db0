// The dictionary views of object types' members: TYPE_ATTRS and TYPE_METHODS, over the ARGUMENT$ rows an object
// type keeps (plsql/object_types.h says what each column holds).
#include "engine/dict/view_builder.h"

namespace engine::dict::detail {

void addObjectTypeViews(std::vector<FixedObject>& out)
{
    const auto N = num();
    const std::string from = "FROM \"OBJ$\" o JOIN \"USER$\" u ON u.\"USER#\" = o.\"OWNER#\" "
                             "JOIN \"ARGUMENT$\" a ON a.\"OBJ#\" = o.\"OBJ#\"";
    ViewTrio t;
    t.suffix = "TYPE_ATTRS";
    t.cols = { { "OWNER", vc(128), "u.\"NAME\"" }, { "TYPE_NAME!", vc(128), "o.\"NAME\"" },
        { "ATTR_NAME!", vc(128), "a.\"ARGUMENT\"" }, { "ATTR_TYPE_MOD", vc(7), "" },
        { "ATTR_TYPE_OWNER", vc(128), "a.\"TYPE_OWNER\"" }, { "ATTR_TYPE_NAME", vc(128), "a.\"TYPE_NAME\"" },
        { "LENGTH", N, "CASE WHEN a.\"TYPE#\" IN (1, 96, 23) THEN a.\"LENGTH\" END" },
        { "PRECISION", N, "a.\"PRECISION#\"" }, { "SCALE", N, "a.\"SCALE\"" },
        { "CHARACTER_SET_NAME", vc(44), "CASE WHEN a.\"TYPE#\" IN (1, 96, 112) THEN 'CHAR_CS' END" },
        { "ATTR_NO!", N, "a.\"POSITION#\"" }, { "INHERITED", vc(3), "'NO'" }, { "CHAR_USED", vc(1), "a.\"CHAR_USED\"" } };
    t.from = from;
    t.where = "o.\"TYPE#\" = 13 AND a.\"PLS_TYPE\" = 'ATTRIBUTE'";
    t.ownerIdExpr = "o.\"OWNER#\"";
    t.objectIdExpr = "o.\"OBJ#\"";
    addTrio(out, t);

    ViewTrio m = t;
    m.suffix = "TYPE_METHODS";
    m.cols = { { "OWNER", vc(128), "u.\"NAME\"" }, { "TYPE_NAME!", vc(128), "o.\"NAME\"" },
        { "METHOD_NAME!", vc(128), "a.\"PROCEDURE$\"" }, { "METHOD_NO!", N, "a.\"PROCEDURE#\"" },
        { "METHOD_TYPE", vc(6), "a.\"TYPE_SUBNAME\"" }, { "PARAMETERS!", N, "a.\"LENGTH\"" },
        { "RESULTS!", N, "a.\"PRECISION#\"" }, { "FINAL", vc(3), "'NO'" }, { "INSTANTIABLE", vc(3), "'YES'" },
        { "OVERRIDING", vc(3), "'NO'" }, { "INHERITED", vc(3), "'NO'" } };
    m.where = "o.\"TYPE#\" = 13 AND a.\"PLS_TYPE\" = 'METHOD'";
    addTrio(out, m);
}

} // namespace engine::dict::detail
