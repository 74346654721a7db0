// The row counts, last changes and the two application schemas' row total of the table utilities, and the index
// cleanup's list and drops, apart from their windows. Owners, prefixes and filters are bound; each table is counted
// and each index dropped under its quoted dictionary name.
#pragma once

#include "shell/bilingual.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Session;
}

namespace develop {

// The threshold as typed: an integer (blanks around it allowed), none otherwise.
std::optional<qint64> rowCountThreshold(const QString& typed);
// A listed table: its name, three TABs and the count right-aligned in 10 characters (a longer one is not cut).
QString rowCountLine(const QString& table, qint64 count);
// A table whose count failed: its name, three TABs and the server's message.
QString rowCountErrorLine(const QString& table, const QString& message);

// The owner's tables whose names begin with the prefix (all for an empty one), in name order.
QStringList ownerTables(db::Session& session, const QString& owner, const QString& prefix);

struct RowCountRun {
    QStringList lines;
    int counted = 0; // tables counted (failed ones too)
    int tables = 0;
    bool stopped = false;
};
// Counts the rows of each of the owner's tables with the prefix and lists those at or above the threshold. Before
// each table progress(done, total, table) is told; when it returns false the run stops there.
RowCountRun countRows(db::Session& session, const QString& owner, const QString& prefix, qint64 threshold,
    const std::function<bool(int done, int total, const QString& table)>& progress = {});

// The owner's tables with the prefix by their last change of definition, the newest first: name, three TABs and the
// dictionary's time.
QStringList lastUpdateLines(db::Session& session, const QString& owner, const QString& prefix);

struct RowTotal {
    qint64 tables = 0;
    qint64 rows = 0;
    std::optional<shell::FilledText> problem; // why there is no total
};
// The number of tables of VOXA and BILDOR and the sum of their rows (a table that cannot be counted adds nothing).
RowTotal applicationRowTotal(db::Session& session);
// "Tabel   : " and "Zapisov : " lines of a total.
QStringList rowTotalLines(const RowTotal& total);

// The indexes of an owner that enforce no constraint, with name and table filters (prefixes): table and index name,
// in that order. Binds :oper, :indexName and :tableName.
inline constexpr const char* dropIndexesQuery
    = "select i.table_name, i.index_name\nfrom all_indexes i\n"
      "where (:oper is null or i.owner = :oper)\n  and i.index_name like :indexName\n"
      "  and i.table_name like :tableName\n"
      "  and not exists (select 1 from all_constraints c where c.owner = i.owner and c.constraint_name = "
      "i.index_name)\n"
      "  and not exists (select 1 from all_constraints c where c.index_owner = i.owner and c.index_name = "
      "i.index_name)\norder by i.table_name, i.index_name";

// Why the cleanup cannot list or drop: no owner given.
std::optional<shell::FilledText> dropOwnerProblem(const QString& owner);

struct DropRun {
    QStringList dropped;
    QString failedIndex; // empty when every index was dropped
    QString message; // the server's message for the failed one
};
// Drops the owner's indexes in order and stops at the first that fails.
DropRun dropIndexes(db::Session& session, const QString& owner, const QStringList& indexes);

} // namespace develop
