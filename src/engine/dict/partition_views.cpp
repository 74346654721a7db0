// The partitioning views: PART_TABLES, TAB_PARTITIONS, TAB_SUBPARTITIONS, SUBPARTITION_TEMPLATES,
// PART_KEY_COLUMNS, SUBPART_KEY_COLUMNS, PART_INDEXES, IND_PARTITIONS and IND_SUBPARTITIONS, over PARTOBJ$,
// PARTCOL$ and PART$ (KIND 1 table partition, 2 table subpartition, 3 index partition, 4 index subpartition,
// 5 subpartition template), with each segment's attributes from SEGATTR$, else its table's or index's.
#include "engine/dict/deployment_views.h"

namespace engine::dict::detail {

namespace {

std::string methodName(const std::string& n)
{
    return "CASE " + n + " WHEN 1 THEN 'RANGE' WHEN 2 THEN 'HASH' WHEN 4 THEN 'LIST' ELSE 'NONE' END";
}

// A segment attribute: the partition's own (a), else its parent's default (d), else Oracle's default.
std::string attr(const std::string& column, const std::string& dflt)
{
    return "coalesce(a.\"" + column + "\", d.\"" + column + "\"" + (dflt.empty() ? "" : ", " + dflt) + ")";
}

// The segment columns of a partition or subpartition (Oracle's names from TABLESPACE_NAME to BUFFER_POOL).
std::vector<Col> segmentCols(bool table, const std::string& ownerDefault)
{
    const auto N = num();
    std::vector<Col> cols = { { "TABLESPACE_NAME", vc(30), attr("TS_NAME", ownerDefault) },
        { "PCT_FREE", N, attr("PCTFREE", "10") } };
    if (table)
        cols.push_back({ "PCT_USED", N, attr("PCTUSED", "") });
    std::vector<Col> rest = { { "INI_TRANS", N, attr("INITRANS", table ? "1" : "2") },
        { "MAX_TRANS", N, attr("MAXTRANS", "255") }, { "INITIAL_EXTENT", N, attr("INITIAL", "65536") },
        { "NEXT_EXTENT", N, attr("NEXT", "1048576") }, { "MIN_EXTENT", N, attr("MINEXTS", "1") },
        { "MAX_EXTENT", N, attr("MAXEXTS", "2147483645") }, { "MAX_SIZE", N, "2147483645" },
        { "PCT_INCREASE", N, attr("PCTINC", "") }, { "FREELISTS", N, attr("FREELISTS", "") },
        { "FREELIST_GROUPS", N, attr("FREEGRPS", "") },
        { "LOGGING", vc(7), "CASE WHEN " + attr("LOGGING", "1") + " = 0 THEN 'NO' ELSE 'YES' END" },
        { "COMPRESSION", vc(8), "CASE WHEN " + attr("COMPRESS", "0") + " = 1 THEN 'ENABLED' ELSE 'DISABLED' END" } };
    cols.insert(cols.end(), rest.begin(), rest.end());
    if (table)
        cols.push_back({ "COMPRESS_FOR", vc(30), "CASE WHEN " + attr("COMPRESS", "0") + " = 1 THEN "
                + attr("COMPRESS_FOR", "'BASIC'") + " END" });
    return cols;
}

const std::vector<Col>& statisticsCols()
{
    static const std::vector<Col> cols = { { "NUM_ROWS", num(), "" }, { "BLOCKS", num(), "" },
        { "EMPTY_BLOCKS", num(), "" }, { "AVG_SPACE", num(), "" }, { "CHAIN_CNT", num(), "" },
        { "AVG_ROW_LEN", num(), "" }, { "SAMPLE_SIZE", num(), "" }, { "LAST_ANALYZED", date(), "" } };
    return cols;
}

void append(std::vector<Col>& to, const std::vector<Col>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

const char* kOwner = "JOIN \"USER$\" u ON u.\"USER#\" = o.\"OWNER#\" ";
const std::string kHighValueLength = "ifnull(length(p.\"HIBOUNDVAL\"), 0)";
const std::string kUserTablespace = "ifnull(u.\"DEFAULT_TABLESPACE\", 'USERS')";

void addPartTables(std::vector<FixedObject>& out)
{
    const auto N = num();
    ViewTrio v;
    v.suffix = "PART_TABLES";
    v.cols = { { "OWNER", vc(128), "u.\"NAME\"" }, { "TABLE_NAME", vc(128), "o.\"NAME\"" },
        { "PARTITIONING_TYPE", vc(9), methodName("po.\"PARTTYPE\"") },
        { "SUBPARTITIONING_TYPE", vc(9), methodName("po.\"SUBPARTTYPE\"") },
        { "PARTITION_COUNT", N,
            "(SELECT count(*) FROM \"PART$\" x WHERE x.\"BO#\" = o.\"OBJ#\" AND x.\"KIND\" = 1)" },
        { "DEF_SUBPARTITION_COUNT", N, "po.\"DEFSUBPARTCNT\"" }, { "PARTITIONING_KEY_COUNT", N, "po.\"PARTKEYCOLS\"" },
        { "SUBPARTITIONING_KEY_COUNT", N, "po.\"SUBPARTKEYCOLS\"" }, { "STATUS", vc(8), "'VALID'" },
        { "DEF_TABLESPACE_NAME", vc(30), "a.\"TS_NAME\"" }, { "DEF_PCT_FREE", N, "ifnull(a.\"PCTFREE\", 10)" },
        { "DEF_PCT_USED", N, "a.\"PCTUSED\"" }, { "DEF_INI_TRANS", N, "ifnull(a.\"INITRANS\", 1)" },
        { "DEF_MAX_TRANS", N, "ifnull(a.\"MAXTRANS\", 255)" },
        { "DEF_INITIAL_EXTENT", vc(40), "ifnull(CAST(a.\"INITIAL\" / 8192 AS TEXT), 'DEFAULT')" },
        { "DEF_NEXT_EXTENT", vc(40), "ifnull(CAST(a.\"NEXT\" / 8192 AS TEXT), 'DEFAULT')" },
        { "DEF_MIN_EXTENTS", vc(40), "ifnull(CAST(a.\"MINEXTS\" AS TEXT), 'DEFAULT')" },
        { "DEF_MAX_EXTENTS", vc(40), "ifnull(CAST(a.\"MAXEXTS\" AS TEXT), 'DEFAULT')" },
        { "DEF_MAX_SIZE", vc(40), "'DEFAULT'" },
        { "DEF_PCT_INCREASE", vc(40), "ifnull(CAST(a.\"PCTINC\" AS TEXT), 'DEFAULT')" },
        { "DEF_FREELISTS", N, "ifnull(a.\"FREELISTS\", 0)" }, { "DEF_FREELIST_GROUPS", N, "ifnull(a.\"FREEGRPS\", 0)" },
        { "DEF_LOGGING", vc(7), "CASE a.\"LOGGING\" WHEN 1 THEN 'YES' WHEN 0 THEN 'NO' ELSE 'NONE' END" },
        { "DEF_COMPRESSION", vc(8), "CASE a.\"COMPRESS\" WHEN 1 THEN 'ENABLED' WHEN 0 THEN 'DISABLED' ELSE 'NONE' END" },
        { "DEF_COMPRESS_FOR", vc(30), "CASE WHEN a.\"COMPRESS\" = 1 THEN ifnull(a.\"COMPRESS_FOR\", 'BASIC') END" },
        { "DEF_BUFFER_POOL", vc(7), "ifnull(a.\"BUFPOOL\", 'DEFAULT')" }, { "DEF_FLASH_CACHE", vc(7), "'DEFAULT'" },
        { "DEF_CELL_FLASH_CACHE", vc(7), "'DEFAULT'" }, { "REF_PTN_CONSTRAINT_NAME", vc(128), "" },
        { "INTERVAL", vc(1000), "" }, { "AUTOLIST", vc(3), "'NO'" }, { "INTERVAL_SUBPARTITION", vc(1000), "" },
        { "AUTOLIST_SUBPARTITION", vc(3), "'NO'" }, { "IS_NESTED", vc(3), "'NO'" },
        { "DEF_SEGMENT_CREATION", vc(4), "'NONE'" }, { "DEF_INDEXING", vc(3), "'ON'" },
        { "DEF_INMEMORY", vc(8), "'NONE'" }, { "DEF_INMEMORY_PRIORITY", vc(8), "" },
        { "DEF_INMEMORY_DISTRIBUTE", vc(15), "" }, { "DEF_INMEMORY_COMPRESSION", vc(17), "" },
        { "DEF_INMEMORY_DUPLICATE", vc(13), "" }, { "DEF_READ_ONLY", vc(4), "'NONE'" },
        { "DEF_CELLMEMORY", vc(24), "" }, { "DEF_INMEMORY_SERVICE", vc(12), "" },
        { "DEF_INMEMORY_SERVICE_NAME", vc(1000), "" }, { "AUTO", vc(3), "'NO'" } };
    v.from = std::string("FROM \"PARTOBJ$\" po JOIN \"OBJ$\" o ON o.\"OBJ#\" = po.\"OBJ#\" AND o.\"TYPE#\" = 2 ")
        + kOwner + "LEFT JOIN \"SEGATTR$\" a ON a.\"OBJ#\" = o.\"OBJ#\"";
    v.ownerIdExpr = "o.\"OWNER#\"";
    v.objectIdExpr = "o.\"OBJ#\"";
    addTrio(out, v);
}

void addTabPartitions(std::vector<FixedObject>& out)
{
    const auto N = num();
    ViewTrio v;
    v.suffix = "TAB_PARTITIONS";
    v.cols = { { "TABLE_OWNER", vc(128), "u.\"NAME\"" }, { "TABLE_NAME", vc(128), "o.\"NAME\"" },
        { "COMPOSITE", vc(3), "CASE WHEN po.\"SUBPARTTYPE\" <> 0 THEN 'YES' ELSE 'NO' END" },
        { "PARTITION_NAME", vc(128), "p.\"NAME\"" },
        { "SUBPARTITION_COUNT", N,
            "(SELECT count(*) FROM \"PART$\" x WHERE x.\"PARENT#\" = p.\"OBJ#\" AND x.\"KIND\" = 2)" },
        { "HIGH_VALUE", longText(), "p.\"HIBOUNDVAL\"" }, { "HIGH_VALUE_LENGTH", N, kHighValueLength },
        { "PARTITION_POSITION", N, "p.\"POS#\"" } };
    append(v.cols, segmentCols(true, kUserTablespace));
    append(v.cols, statisticsCols());
    append(v.cols,
        { { "BUFFER_POOL", vc(7), attr("BUFPOOL", "'DEFAULT'") }, { "FLASH_CACHE", vc(7), "'DEFAULT'" },
            { "CELL_FLASH_CACHE", vc(7), "'DEFAULT'" }, { "GLOBAL_STATS", vc(3), "'NO'" },
            { "USER_STATS", vc(3), "'NO'" }, { "IS_NESTED", vc(3), "'NO'" },
            { "PARENT_TABLE_PARTITION", vc(128), "" }, { "INTERVAL", vc(3), "'NO'" },
            { "SEGMENT_CREATED", vc(4), "CASE WHEN po.\"SUBPARTTYPE\" <> 0 THEN 'N/A' ELSE 'YES' END" },
            { "INDEXING", vc(4), "'ON'" }, { "READ_ONLY", vc(4), "'NO'" }, { "INMEMORY", vc(8), "'DISABLED'" },
            { "INMEMORY_PRIORITY", vc(8), "" }, { "INMEMORY_DISTRIBUTE", vc(15), "" },
            { "INMEMORY_COMPRESSION", vc(17), "" }, { "INMEMORY_DUPLICATE", vc(13), "" },
            { "CELLMEMORY", vc(24), "" }, { "INMEMORY_SERVICE", vc(12), "" },
            { "INMEMORY_SERVICE_NAME", vc(1000), "" }, { "MEMOPTIMIZE_READ", vc(8), "'DISABLED'" },
            { "MEMOPTIMIZE_WRITE", vc(8), "'DISABLED'" } });
    v.from = std::string("FROM \"PART$\" p JOIN \"OBJ$\" o ON o.\"OBJ#\" = p.\"BO#\" ") + kOwner
        + "JOIN \"PARTOBJ$\" po ON po.\"OBJ#\" = o.\"OBJ#\" LEFT JOIN \"SEGATTR$\" a ON a.\"OBJ#\" = p.\"OBJ#\" "
          "LEFT JOIN \"SEGATTR$\" d ON d.\"OBJ#\" = o.\"OBJ#\"";
    v.where = "p.\"KIND\" = 1";
    v.ownerIdExpr = "o.\"OWNER#\"";
    v.objectIdExpr = "o.\"OBJ#\"";
    v.userDrops = { "TABLE_OWNER" };
    addTrio(out, v);

    ViewTrio s = v;
    s.suffix = "TAB_SUBPARTITIONS";
    s.cols = { { "TABLE_OWNER", vc(128), "u.\"NAME\"" }, { "TABLE_NAME", vc(128), "o.\"NAME\"" },
        { "PARTITION_NAME", vc(128), "pp.\"NAME\"" }, { "SUBPARTITION_NAME", vc(128), "p.\"NAME\"" },
        { "HIGH_VALUE", longText(), "p.\"HIBOUNDVAL\"" }, { "HIGH_VALUE_LENGTH", N, kHighValueLength },
        { "PARTITION_POSITION", N, "pp.\"POS#\"" }, { "SUBPARTITION_POSITION", N, "p.\"POS#\"" } };
    append(s.cols, segmentCols(true, kUserTablespace));
    append(s.cols, statisticsCols());
    append(s.cols,
        { { "BUFFER_POOL", vc(7), attr("BUFPOOL", "'DEFAULT'") }, { "FLASH_CACHE", vc(7), "'DEFAULT'" },
            { "CELL_FLASH_CACHE", vc(7), "'DEFAULT'" }, { "GLOBAL_STATS", vc(3), "'NO'" },
            { "USER_STATS", vc(3), "'NO'" }, { "INTERVAL", vc(3), "'NO'" }, { "SEGMENT_CREATED", vc(3), "'YES'" },
            { "INDEXING", vc(3), "'ON'" }, { "READ_ONLY", vc(3), "'NO'" } });
    s.from = std::string("FROM \"PART$\" p JOIN \"PART$\" pp ON pp.\"OBJ#\" = p.\"PARENT#\" ")
        + "JOIN \"OBJ$\" o ON o.\"OBJ#\" = p.\"BO#\" " + kOwner
        + "LEFT JOIN \"SEGATTR$\" a ON a.\"OBJ#\" = p.\"OBJ#\" LEFT JOIN \"SEGATTR$\" d ON d.\"OBJ#\" = pp.\"OBJ#\"";
    s.where = "p.\"KIND\" = 2";
    addTrio(out, s);

    ViewTrio t;
    t.suffix = "SUBPARTITION_TEMPLATES";
    t.cols = { { "USER_NAME", vc(128), "u.\"NAME\"" }, { "TABLE_NAME", vc(128), "o.\"NAME\"" },
        { "SUBPARTITION_NAME", vc(132), "p.\"NAME\"" }, { "SUBPARTITION_POSITION", N, "p.\"POS#\"" },
        { "TABLESPACE_NAME", vc(30), "a.\"TS_NAME\"" }, { "HIGH_BOUND", longText(), "p.\"HIBOUNDVAL\"" },
        { "INTERVAL", vc(3), "'NO'" } };
    t.from = std::string("FROM \"PART$\" p JOIN \"OBJ$\" o ON o.\"OBJ#\" = p.\"BO#\" ") + kOwner
        + "LEFT JOIN \"SEGATTR$\" a ON a.\"OBJ#\" = p.\"OBJ#\"";
    t.where = "p.\"KIND\" = 5";
    t.ownerIdExpr = "o.\"OWNER#\"";
    t.objectIdExpr = "o.\"OBJ#\"";
    t.userDrops = { "USER_NAME" };
    addTrio(out, t);
}

void addKeyColumns(std::vector<FixedObject>& out)
{
    for (int sub : { 0, 1 }) {
        ViewTrio v;
        v.suffix = sub ? "SUBPART_KEY_COLUMNS" : "PART_KEY_COLUMNS";
        v.cols = { { "OWNER", vc(128), "u.\"NAME\"" }, { "NAME", vc(128), "o.\"NAME\"" },
            { "OBJECT_TYPE", vc(5), "CASE o.\"TYPE#\" WHEN 1 THEN 'INDEX' ELSE 'TABLE' END" },
            { "COLUMN_NAME", vc(4000), "c.\"NAME\"" }, { "COLUMN_POSITION", num(), "k.\"POS#\"" },
            { "COLLATED_COLUMN_ID", num(), "" } };
        v.from = std::string("FROM \"PARTCOL$\" k JOIN \"OBJ$\" o ON o.\"OBJ#\" = k.\"OBJ#\" ") + kOwner
            + "LEFT JOIN \"IND$\" i ON i.\"OBJ#\" = o.\"OBJ#\" "
              "JOIN \"COL$\" c ON c.\"OBJ#\" = ifnull(i.\"BO#\", o.\"OBJ#\") AND c.\"COL#\" = k.\"COL#\"";
        v.where = "k.\"SUB\" = " + std::to_string(sub);
        v.ownerIdExpr = "o.\"OWNER#\"";
        v.objectIdExpr = "ifnull(i.\"BO#\", o.\"OBJ#\")";
        v.userDrops = { "OWNER" };
        addTrio(out, v);
    }
}

void addPartIndexes(std::vector<FixedObject>& out)
{
    const auto N = num();
    // PREFIXED: the index's leading columns are the partitioning columns, in order.
    const std::string prefixed = "NOT EXISTS (SELECT 1 FROM \"PARTCOL$\" k LEFT JOIN \"ICOL$\" ic ON "
                                 "ic.\"OBJ#\" = k.\"OBJ#\" AND ic.\"POS#\" = k.\"POS#\" WHERE k.\"OBJ#\" = o.\"OBJ#\" "
                                 "AND k.\"SUB\" = 0 AND ifnull(ic.\"COL#\", -1) <> k.\"COL#\")";
    ViewTrio v;
    v.suffix = "PART_INDEXES";
    v.cols = { { "OWNER", vc(128), "u.\"NAME\"" }, { "INDEX_NAME", vc(128), "o.\"NAME\"" },
        { "TABLE_NAME", vc(128), "t.\"NAME\"" }, { "PARTITIONING_TYPE", vc(9), methodName("po.\"PARTTYPE\"") },
        { "SUBPARTITIONING_TYPE", vc(9), methodName("po.\"SUBPARTTYPE\"") },
        { "PARTITION_COUNT", N,
            "(SELECT count(*) FROM \"PART$\" x WHERE x.\"BO#\" = o.\"OBJ#\" AND x.\"KIND\" = 3)" },
        { "DEF_SUBPARTITION_COUNT", N, "po.\"DEFSUBPARTCNT\"" }, { "PARTITIONING_KEY_COUNT", N, "po.\"PARTKEYCOLS\"" },
        { "SUBPARTITIONING_KEY_COUNT", N, "po.\"SUBPARTKEYCOLS\"" }, { "LOCALITY", vc(6), "'LOCAL'" },
        { "ALIGNMENT", vc(12), "CASE WHEN " + prefixed + " THEN 'PREFIXED' ELSE 'NON_PREFIXED' END" },
        { "DEF_TABLESPACE_NAME", vc(30), "a.\"TS_NAME\"" }, { "DEF_PCT_FREE", N, "ifnull(a.\"PCTFREE\", 10)" },
        { "DEF_INI_TRANS", N, "ifnull(a.\"INITRANS\", 2)" }, { "DEF_MAX_TRANS", N, "ifnull(a.\"MAXTRANS\", 255)" },
        { "DEF_INITIAL_EXTENT", vc(40), "'DEFAULT'" }, { "DEF_NEXT_EXTENT", vc(40), "'DEFAULT'" },
        { "DEF_MIN_EXTENTS", vc(40), "'DEFAULT'" }, { "DEF_MAX_EXTENTS", vc(40), "'DEFAULT'" },
        { "DEF_MAX_SIZE", vc(40), "'DEFAULT'" }, { "DEF_PCT_INCREASE", vc(40), "'DEFAULT'" },
        { "DEF_FREELISTS", N, "0" }, { "DEF_FREELIST_GROUPS", N, "0" },
        { "DEF_LOGGING", vc(7), "CASE a.\"LOGGING\" WHEN 1 THEN 'YES' WHEN 0 THEN 'NO' ELSE 'NONE' END" },
        { "DEF_BUFFER_POOL", vc(7), "ifnull(a.\"BUFPOOL\", 'DEFAULT')" }, { "DEF_FLASH_CACHE", vc(7), "'DEFAULT'" },
        { "DEF_CELL_FLASH_CACHE", vc(7), "'DEFAULT'" }, { "DEF_PARAMETERS", vc(1000), "" },
        { "INTERVAL", vc(1000), "" }, { "AUTOLIST", vc(3), "'NO'" }, { "INTERVAL_SUBPARTITION", vc(1000), "" },
        { "AUTOLIST_SUBPARTITION", vc(3), "'NO'" } };
    v.from = std::string("FROM \"PARTOBJ$\" po JOIN \"OBJ$\" o ON o.\"OBJ#\" = po.\"OBJ#\" AND o.\"TYPE#\" = 1 ")
        + kOwner + "JOIN \"IND$\" i ON i.\"OBJ#\" = o.\"OBJ#\" JOIN \"OBJ$\" t ON t.\"OBJ#\" = i.\"BO#\" "
        + "LEFT JOIN \"SEGATTR$\" a ON a.\"OBJ#\" = o.\"OBJ#\"";
    v.ownerIdExpr = "o.\"OWNER#\"";
    v.objectIdExpr = "t.\"OBJ#\"";
    addTrio(out, v);

    for (bool sub : { false, true }) {
        ViewTrio p;
        p.suffix = sub ? "IND_SUBPARTITIONS" : "IND_PARTITIONS";
        p.cols = { { "INDEX_OWNER", vc(128), "u.\"NAME\"" }, { "INDEX_NAME", vc(128), "o.\"NAME\"" } };
        if (sub) {
            append(p.cols,
                { { "PARTITION_NAME", vc(128), "pp.\"NAME\"" }, { "SUBPARTITION_NAME", vc(128), "p.\"NAME\"" },
                    { "HIGH_VALUE", longText(), "p.\"HIBOUNDVAL\"" }, { "HIGH_VALUE_LENGTH", N, kHighValueLength },
                    { "PARTITION_POSITION", N, "pp.\"POS#\"" }, { "SUBPARTITION_POSITION", N, "p.\"POS#\"" },
                    { "STATUS", vc(8), "'USABLE'" } });
        } else {
            append(p.cols,
                { { "COMPOSITE", vc(3), "CASE WHEN po.\"SUBPARTTYPE\" <> 0 THEN 'YES' ELSE 'NO' END" },
                    { "PARTITION_NAME", vc(128), "p.\"NAME\"" },
                    { "SUBPARTITION_COUNT", N,
                        "(SELECT count(*) FROM \"PART$\" x WHERE x.\"PARENT#\" = p.\"OBJ#\" AND x.\"KIND\" = 4)" },
                    { "HIGH_VALUE", longText(), "p.\"HIBOUNDVAL\"" }, { "HIGH_VALUE_LENGTH", N, kHighValueLength },
                    { "PARTITION_POSITION", N, "p.\"POS#\"" },
                    { "STATUS", vc(8), "CASE WHEN po.\"SUBPARTTYPE\" <> 0 THEN 'N/A' ELSE 'USABLE' END" } });
        }
        append(p.cols, segmentCols(false, kUserTablespace));
        append(p.cols,
            { { "BLEVEL", N, "" }, { "LEAF_BLOCKS", N, "" }, { "DISTINCT_KEYS", N, "" },
                { "AVG_LEAF_BLOCKS_PER_KEY", N, "" }, { "AVG_DATA_BLOCKS_PER_KEY", N, "" },
                { "CLUSTERING_FACTOR", N, "" }, { "NUM_ROWS", N, "" }, { "SAMPLE_SIZE", N, "" },
                { "LAST_ANALYZED", date(), "" }, { "BUFFER_POOL", vc(7), attr("BUFPOOL", "'DEFAULT'") },
                { "FLASH_CACHE", vc(7), "'DEFAULT'" }, { "CELL_FLASH_CACHE", vc(7), "'DEFAULT'" },
                { "USER_STATS", vc(3), "'NO'" }, { "GLOBAL_STATS", vc(3), "'NO'" }, { "INTERVAL", vc(3), "'NO'" },
                { "SEGMENT_CREATED", vc(3), "'YES'" } });
        p.from = std::string("FROM \"PART$\" p ") + (sub ? "JOIN \"PART$\" pp ON pp.\"OBJ#\" = p.\"PARENT#\" " : "")
            + "JOIN \"OBJ$\" o ON o.\"OBJ#\" = p.\"BO#\" " + kOwner
            + "JOIN \"PARTOBJ$\" po ON po.\"OBJ#\" = o.\"OBJ#\" JOIN \"IND$\" i ON i.\"OBJ#\" = o.\"OBJ#\" "
              "LEFT JOIN \"SEGATTR$\" a ON a.\"OBJ#\" = p.\"OBJ#\" LEFT JOIN \"SEGATTR$\" d ON d.\"OBJ#\" = "
            + (sub ? "pp" : "o") + ".\"OBJ#\"";
        p.where = sub ? "p.\"KIND\" = 4" : "p.\"KIND\" = 3";
        p.ownerIdExpr = "o.\"OWNER#\"";
        p.objectIdExpr = "i.\"BO#\"";
        p.userDrops = { "INDEX_OWNER" };
        addTrio(out, p);
    }
}

} // namespace

void addPartitionViews(std::vector<FixedObject>& out)
{
    addPartTables(out);
    addTabPartitions(out);
    addKeyColumns(out);
    addPartIndexes(out);
}

} // namespace engine::dict::detail
