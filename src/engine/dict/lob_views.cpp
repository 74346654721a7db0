// LOBS: every CLOB and BLOB column with its LOB segment, named as Oracle names it (SYS_LOB<table obj#>C<col#>$$)
// unless LOB (...) STORE AS gave it a name, and the storage LOB$ and SEGATTR$ keep.
#include "engine/dict/deployment_views.h"

namespace engine::dict::detail {

void addLobViews(std::vector<FixedObject>& out)
{
    const auto N = num();
    const std::string number = "printf('%010dC%05d$$', o.\"OBJ#\", c.\"COL#\")";
    const std::string securefile = "ifnull(l.\"SECUREFILE\", 1) = 1";
    ViewTrio v;
    v.suffix = "LOBS";
    v.cols = { { "OWNER", vc(128), "u.\"NAME\"" }, { "TABLE_NAME", vc(128), "o.\"NAME\"" },
        { "COLUMN_NAME", vc(4000), "c.\"NAME\"" }, { "SEGMENT_NAME", vc(128), "ifnull(l.\"SEGNAME\", 'SYS_LOB' || " + number + ")" },
        { "TABLESPACE_NAME", vc(30),
            "coalesce(a.\"TS_NAME\", t.\"TS_NAME\", u.\"DEFAULT_TABLESPACE\", 'USERS')" },
        { "INDEX_NAME", vc(128), "ifnull(l.\"INDNAME\", 'SYS_IL' || " + number + ")" },
        { "CHUNK", N, "ifnull(l.\"CHUNK\", 8192)" },
        { "PCTVERSION", N, "CASE WHEN NOT (" + securefile + ") THEN 10 END" }, { "RETENTION", N, "" },
        { "FREEPOOLS", N, "" },
        { "CACHE", vc(10), "CASE WHEN a.\"CACHE\" = 1 THEN 'YES' ELSE 'NO' END" },
        { "LOGGING", vc(7), "CASE WHEN a.\"LOGGING\" = 0 THEN 'NO' ELSE 'YES' END" },
        { "ENCRYPT", vc(4), "CASE WHEN " + securefile + " THEN 'NO' ELSE 'NONE' END" },
        { "COMPRESSION", vc(6), "CASE WHEN " + securefile + " THEN 'NO' ELSE 'NONE' END" },
        { "DEDUPLICATION", vc(15), "CASE WHEN " + securefile + " THEN 'NO' ELSE 'NONE' END" },
        { "IN_ROW", vc(3), "CASE WHEN ifnull(l.\"INROW\", 1) = 1 THEN 'YES' ELSE 'NO' END" },
        { "FORMAT", vc(15), "'ENDIAN NEUTRAL'" }, { "PARTITIONED", vc(3), "'NO'" },
        { "SECUREFILE", vc(3), "CASE WHEN " + securefile + " THEN 'YES' ELSE 'NO' END" },
        { "SEGMENT_CREATED", vc(3), "'YES'" },
        { "RETENTION_TYPE", vc(7), "CASE WHEN " + securefile + " THEN 'DEFAULT' ELSE 'YES' END" },
        { "RETENTION_VALUE", N, "" } };
    v.from = "FROM \"OBJ$\" o JOIN \"USER$\" u ON u.\"USER#\" = o.\"OWNER#\" "
             "JOIN \"COL$\" c ON c.\"OBJ#\" = o.\"OBJ#\" AND c.\"TYPE#\" IN (112, 113) "
             "LEFT JOIN \"LOB$\" l ON l.\"OBJ#\" = o.\"OBJ#\" AND l.\"COL#\" = c.\"COL#\" "
             "LEFT JOIN \"SEGATTR$\" a ON a.\"OBJ#\" = l.\"LOBJ#\" LEFT JOIN \"SEGATTR$\" t ON t.\"OBJ#\" = o.\"OBJ#\"";
    v.where = "o.\"TYPE#\" = 2";
    v.ownerIdExpr = "o.\"OWNER#\"";
    v.objectIdExpr = "o.\"OBJ#\"";
    addTrio(out, v);
}

} // namespace engine::dict::detail
