// The table-size job and the monitor job, without their windows: the growth report over the table-size snapshots,
// the first run of each job, and the monitor's warning and long-statement lists with their filters as bound values.
#pragma once

#include "admin/lockhistory.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace db {
class Session;
}

namespace admin {

// One row count of a table in one snapshot, in table and snapshot order.
struct DtCount {
    QString table;
    qint64 count = 0;
    QString formatted; // the count as "999,999,999" shows it
};

// The report's rows: "Tabela", "Vseh zapisov", "Vseh tednov", "Novih zapisov", "Povprečno na teden". In the summary
// a row per table (its last count, the snapshots read, its growth and the average growth per snapshot), left out
// when it grew less than the threshold; in detail (`detail`) also a row per further snapshot (its running number
// and the growth since the snapshot before), an empty row before the last table's summary, and only the last
// summary row judged by the threshold and given its average.
using DtReportRow = std::array<QString, 5>;
std::vector<DtReportRow> dtReport(const std::vector<DtCount>& counts, bool detail, qint64 threshold);

// The report read from the snapshots: the period's dates ("DD.MM.YYYY", read in that form whatever the session's
// date format), the tables ("*" every table, "X" those of the predefined list, else the tables named in the text),
// the predefined list and the threshold. Throws db::OracleError.
std::vector<DtReportRow> readDtReport(db::Session& session, const QString& from, const QString& to,
    const QString& tables, const QString& predefined, qint64 threshold);

// The first job whose upper-cased WHAT contains the key ("VEXO_DT", "VEXO_MON"), as the job panels show it.
struct ListedJob {
    bool found = false;
    QString job, user, lastDate, nextDate, broken, what, failures;
};
// Throws db::OracleError.
ListedJob readListedJob(db::Session& session, const QString& key);

// The parameter row VEXO_UTIL.IMON_PARAM's fields of the table-size job, and its saving by ROWID.
struct DtParams {
    bool found = false;
    QString rowId, owners, day, timeFrom, timeTo, records, viewTables;
};
DtParams readDtParams(db::Session& session); // throws db::OracleError
// Saves the row (not committed); false when it is gone. Throws db::OracleError.
bool saveDtParams(db::Session& session, const DtParams& p);

// The parameter row's fields of the monitor job, and their saving by ROWID.
struct MonParams {
    bool found = false;
    QString rowId, tablespaces, smallLimit, largeLimit;
};
MonParams readMonParams(db::Session& session); // throws db::OracleError
// Saves the row (not committed); false when it is gone. Throws db::OracleError.
bool saveMonParams(db::Session& session, const MonParams& p);

// The hour the table-size job starts at: DT_TIMEFROM as a whole hour 0 to 23, nothing otherwise.
std::optional<int> dtStartHour(const QVariant& timeFrom);

// The monitor's first run: the next five-minute mark after the minute of `now` ("DD.MM.YYYY HH24:MI"), carried into
// the next hour and day by date arithmetic.
QString monitorFirstRun(const QDateTime& now);

// The monitor's warnings: of a type ("*" any), deleted ones too or not, written from a date ("DD.MM.YYYY", empty for
// any); the filters are bound values.
BoundSql monitorWarningsQuery(const QString& type, bool withDeleted, const QString& fromDate);
// The long statements whose upper-cased text is like the pattern, in one of the orders the window offers
// ("QU", "executions", "rowsperexec", "buffergets", "rowsprocessed"; anything else sorts by the text).
BoundSql longStatementsQuery(const QString& pattern, const QString& order);

} // namespace admin
