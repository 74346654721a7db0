// TAB_STATISTICS, TAB_COL_STATISTICS and IND_STATISTICS: the optimizer statistics DBMS_STATS gathered (STAT$,
// HIST_HEAD$) with whether they are locked, the same figures ALL_TABLES, ALL_TAB_COLUMNS and ALL_INDEXES show.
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

    // A column's statistics, for the columns that have them.
    ViewTrio c;
    c.suffix = "TAB_COL_STATISTICS";
    c.cols = { { "OWNER", vc(128), "u.\"NAME\"" }, { "TABLE_NAME", vc(128), "o.\"NAME\"" },
        { "COLUMN_NAME", vc(128), "col.\"NAME\"" }, { "NUM_DISTINCT", N, "h.\"DISTCNT\"" },
        { "LOW_VALUE", raw(1000), "" }, { "HIGH_VALUE", raw(1000), "" }, { "DENSITY", N, "h.\"DENSITY\"" },
        { "NUM_NULLS", N, "h.\"NULL_CNT\"" }, { "NUM_BUCKETS", N, "1" }, { "LAST_ANALYZED", date(), "h.\"TIMESTAMP#\"" },
        { "SAMPLE_SIZE", N, "h.\"SAMPLE_SIZE\"" }, { "GLOBAL_STATS", vc(3), "'YES'" }, { "USER_STATS", vc(3), "'NO'" },
        { "NOTES", vc(99), "" }, { "AVG_COL_LEN", N, "h.\"AVGCLN\"" }, { "HISTOGRAM", vc(15), "'NONE'" },
        { "SCOPE", vc(7), "'SHARED'" } };
    c.from = "FROM \"OBJ$\" o JOIN \"USER$\" u ON u.\"USER#\" = o.\"OWNER#\" "
             "JOIN \"HIST_HEAD$\" h ON h.\"OBJ#\" = o.\"OBJ#\" "
             "JOIN \"COL$\" col ON col.\"OBJ#\" = h.\"OBJ#\" AND col.\"COL#\" = h.\"INTCOL#\"";
    c.where = "o.\"TYPE#\" = 2 AND (col.\"PROPERTY\" & 32) = 0";
    c.ownerIdExpr = "o.\"OWNER#\"";
    c.objectIdExpr = "o.\"OBJ#\"";
    addTrio(out, c);

    // Each index, with its table's lock.
    ViewTrio i;
    i.suffix = "IND_STATISTICS";
    const std::string indexAnalyzed = "ist.\"ANALYZETIME\" IS NOT NULL";
    i.cols = { { "OWNER", vc(128), "u.\"NAME\"" }, { "INDEX_NAME", vc(128), "o.\"NAME\"" },
        { "TABLE_OWNER", vc(128), "bu.\"NAME\"" }, { "TABLE_NAME", vc(128), "bo.\"NAME\"" },
        { "PARTITION_NAME", vc(128), "" }, { "PARTITION_POSITION", N, "" }, { "SUBPARTITION_NAME", vc(128), "" },
        { "SUBPARTITION_POSITION", N, "" }, { "OBJECT_TYPE", vc(12), "'INDEX'" }, { "BLEVEL", N, "ist.\"BLEVEL\"" },
        { "LEAF_BLOCKS", N, "ist.\"LEAFCNT\"" }, { "DISTINCT_KEYS", N, "ist.\"DISTKEY\"" },
        { "AVG_LEAF_BLOCKS_PER_KEY", N,
            "CASE WHEN ist.\"DISTKEY\" > 0 THEN max(1, ist.\"LEAFCNT\" / ist.\"DISTKEY\") END" },
        { "AVG_DATA_BLOCKS_PER_KEY", N,
            "CASE WHEN ist.\"DISTKEY\" > 0 THEN max(1, ist.\"CLUFAC\" / ist.\"DISTKEY\") END" },
        { "CLUSTERING_FACTOR", N, "ist.\"CLUFAC\"" }, { "NUM_ROWS", N, "ist.\"ROWCNT\"" },
        { "AVG_CACHED_BLOCKS", N, "" }, { "AVG_CACHE_HIT_RATIO", N, "" }, { "SAMPLE_SIZE", N, "ist.\"SAMPLESIZE\"" },
        { "LAST_ANALYZED", date(), "ist.\"ANALYZETIME\"" },
        { "GLOBAL_STATS", vc(3), "CASE WHEN " + indexAnalyzed + " THEN 'YES' ELSE 'NO' END" },
        { "USER_STATS", vc(3), "'NO'" }, { "STATTYPE_LOCKED", vc(5), "CASE WHEN tst.\"LOCKED\" <> 0 THEN 'ALL' END" },
        { "STALE_STATS", vc(3), "CASE WHEN " + indexAnalyzed + " THEN 'NO' END" }, { "SCOPE", vc(7), "'SHARED'" } };
    i.from = "FROM \"IND$\" x JOIN \"OBJ$\" o ON o.\"OBJ#\" = x.\"OBJ#\" JOIN \"USER$\" u ON u.\"USER#\" = o.\"OWNER#\" "
             "JOIN \"OBJ$\" bo ON bo.\"OBJ#\" = x.\"BO#\" JOIN \"USER$\" bu ON bu.\"USER#\" = bo.\"OWNER#\" "
             "LEFT JOIN \"STAT$\" ist ON ist.\"OBJ#\" = x.\"OBJ#\" LEFT JOIN \"STAT$\" tst ON tst.\"OBJ#\" = x.\"BO#\"";
    i.ownerIdExpr = "o.\"OWNER#\"";
    i.objectIdExpr = "x.\"BO#\"";
    addTrio(out, i);
}

} // namespace engine::dict::detail
