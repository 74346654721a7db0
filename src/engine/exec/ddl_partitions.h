// Partitioned tables and LOCAL indexes: the partitions are kept in the catalog (PARTOBJ$, PARTCOL$, PART$) over
// one table underneath. What a partitioning decides that a user can see is enforced: a row whose key maps to no
// partition is ORA-14400, an UPDATE that would move a row to another partition ORA-14402 unless the table has
// ROW MOVEMENT enabled.
#pragma once

#include "engine/catalog/catalog.h"
#include "engine/exec/ddl.h"
#include "engine/sql/ast.h"

#include <string>
#include <vector>

namespace engine::exec {

// PART$.KIND
enum PartitionKind : int {
    kTablePartition = 1,
    kTableSubpartition = 2,
    kIndexPartition = 3,
    kIndexSubpartition = 4,
    kSubpartitionTemplate = 5,
};

// The table's partitions, subpartitions and subpartition template from CREATE TABLE ... PARTITION BY; checks that
// rows already there (CREATE TABLE ... AS SELECT) map to a partition.
void storeTablePartitioning(DdlContext& ctx, const catalog::ObjectRow& table, const sql::CreateTableStmt& st);

// A LOCAL index's partitions, one per partition of its table (ORA-14016 for a table that is not partitioned,
// ORA-14024 for another number of partitions, ORA-14039 for a unique index without the partitioning columns).
void storeLocalIndexPartitioning(DdlContext& ctx, const catalog::ObjectRow& index, const catalog::ObjectRow& table,
    bool unique, const std::vector<int>& indexColumns, const sql::CreateIndexStmt& st);

// The statements the table's BEFORE INSERT and BEFORE UPDATE triggers run (ORA_RAISE_ERROR ... WHERE ...;), over
// NEW and OLD; empty for a table that is not partitioned.
struct PartitionChecks {
    std::string onInsert;
    std::string onUpdate;
};
PartitionChecks partitionChecks(DdlContext& ctx, int64_t tableId, const std::vector<catalog::ColumnRow>& cols);

} // namespace engine::exec
