// TAB_STATISTICS: each table's optimizer statistics as DBMS_STATS gathered them (STAT$), with whether they are
// locked; the same figures ALL_TABLES shows, one row a table.
#include "engine/dict/deployment_views.h"

namespace engine::dict::detail {

void addStatisticsViews(std::vector<FixedObject>& out)
{
    const auto N = num();
    const std::string analyzed = "st.\"ANALYZETIME\" IS NOT NULL";
    ViewTrio v;
    v.suffix = "TAB_STATISTICS";
    v.cols = { { "OWNER", vc(128), "u.\"NAME\"" }, { "TABLE_NAME", vc(128), "o.\"NAME\"" },
        { "PARTITION_NAME", vc(128), "" }, { "PARTITION_POSITION", N, "" }, { "SUBPARTITION_NAME", vc(128), "" },
        { "SUBPARTITION_POSITION", N, "" }, { "OBJECT_TYPE", vc(12), "'TABLE'" },
        { "NUM_ROWS", N, "st.\"ROWCNT\"" }, { "BLOCKS", N, "st.\"BLKCNT\"" },
        { "EMPTY_BLOCKS", N, "CASE WHEN " + analyzed + " THEN 0 END" },
        { "AVG_SPACE", N, "CASE WHEN " + analyzed + " THEN 0 END" },
        { "CHAIN_CNT", N, "CASE WHEN " + analyzed + " THEN 0 END" }, { "AVG_ROW_LEN", N, "st.\"AVGRLN\"" },
        { "AVG_SPACE_FREELIST_BLOCKS", N, "" }, { "NUM_FREELIST_BLOCKS", N, "" }, { "AVG_CACHED_BLOCKS", N, "" },
        { "AVG_CACHE_HIT_RATIO", N, "" }, { "IM_IMCU_COUNT", N, "" }, { "IM_BLOCK_COUNT", N, "" },
        { "IM_STAT_UPDATE_TIME", date(), "" }, { "SCAN_RATE", N, "" },
        { "SAMPLE_SIZE", N, "st.\"SAMPLESIZE\"" }, { "LAST_ANALYZED", date(), "st.\"ANALYZETIME\"" },
        { "GLOBAL_STATS", vc(3), "CASE WHEN " + analyzed + " THEN 'YES' ELSE 'NO' END" },
        { "USER_STATS", vc(3), "'NO'" },
        { "STATTYPE_LOCKED", vc(5), "CASE WHEN st.\"LOCKED\" <> 0 THEN 'ALL' END" },
        { "STALE_STATS", vc(7), "CASE WHEN " + analyzed + " THEN 'NO' END" }, { "NOTES", vc(25), "" },
        { "SCOPE", vc(7), "'SHARED'" } };
    v.from = "FROM \"OBJ$\" o JOIN \"USER$\" u ON u.\"USER#\" = o.\"OWNER#\" "
             "LEFT JOIN \"STAT$\" st ON st.\"OBJ#\" = o.\"OBJ#\"";
    v.where = "o.\"TYPE#\" = 2";
    v.ownerIdExpr = "o.\"OWNER#\"";
    v.objectIdExpr = "o.\"OBJ#\"";
    addTrio(out, v);
}

} // namespace engine::dict::detail
