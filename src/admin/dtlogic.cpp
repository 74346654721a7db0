// The table-size report and the monitor's lists.
#include "admin/dtlogic.h"

#include "db/displaytext.h"
#include "db/query.h"
#include "db/session.h"

#include <utility>

namespace admin {

namespace {

// Writes columns of the parameter row by its ROWID, each value bound; false when the row is gone.
bool saveParamColumns(
    db::Session& session, const QString& rowId, std::initializer_list<std::pair<const char*, QString>> columns)
{
    QStringList sets;
    for (const auto& c : columns)
        sets << QLatin1String(c.first) + QStringLiteral("=:") + QLatin1String(c.first);
    db::Query q(&session);
    q.setSql(QStringLiteral("update VEXO_UTIL.IMON_PARAM set ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" where rowid=:rid"));
    for (const auto& [name, value] : columns) {
        q.declareVariable(QLatin1String(name), db::BindType::String);
        q.setVariable(QLatin1String(name), value);
    }
    q.declareVariable(QStringLiteral("rid"), db::BindType::String);
    q.setVariable(QStringLiteral("rid"), rowId);
    q.execute();
    return q.rowsProcessed() > 0;
}

// The parameter row's columns by name, handed to fill (a NULL or a missing column reads as empty text); false when
// the table holds no row.
template <typename Fill>
bool readParamRow(db::Session& session, Fill fill)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("select param.*,rowid  from  VEXO_UTIL.IMON_PARAM param"));
    q.execute();
    if (q.eof())
        return false;
    fill([&](const char* name) {
        const int i = q.fieldIndex(QLatin1String(name));
        return i < 0 || q.fieldIsNull(i) ? QString() : q.field(i).toString();
    });
    return true;
}

} // namespace

std::vector<DtReportRow> dtReport(const std::vector<DtCount>& counts, bool detail, qint64 threshold)
{
    std::vector<DtReportRow> out;
    if (detail)
        out.reserve(counts.size() + 1); // a row per count and the empty row
    QString table = QStringLiteral("*"), lastFormatted;
    qint64 first = 0, previous = 0, snapshots = 0;
    bool detailNamed = false;
    auto summary = [&](bool judged) {
        if (table == QLatin1String("*"))
            return;
        const qint64 growth = previous - first;
        if (judged && growth < threshold)
            return;
        out.push_back({ table, lastFormatted, QString::number(snapshots), QString::number(growth),
            judged ? QString::number(snapshots ? growth / snapshots : 0) : QString() });
    };
    for (const DtCount& c : counts) {
        if (c.table != table) {
            summary(!detail);
            table = c.table;
            first = previous = c.count;
            snapshots = 1;
            lastFormatted = c.formatted;
            detailNamed = false;
            continue;
        }
        ++snapshots;
        if (detail) {
            out.push_back({ detailNamed ? QString() : table, c.formatted, QString::number(snapshots),
                QString::number(c.count - previous), QString() });
            detailNamed = true;
        }
        previous = c.count;
        lastFormatted = c.formatted;
    }
    if (detail && table != QLatin1String("*"))
        out.push_back({});
    summary(true);
    return out;
}

std::vector<DtReportRow> readDtReport(db::Session& session, const QString& from, const QString& to,
    const QString& tables, const QString& predefined, qint64 threshold)
{
    const QString typed = tables.trimmed().toUpper();
    const bool detail = typed != QLatin1String("*") && typed != QLatin1String("X");
    db::Query range(&session);
    range.setSql(
        QStringLiteral("select nvl(max(idxOfDT), 0) stevec, '1' vrsta from vexo_util.vexo_dt_main where idxOfDT <\n"
                       "(select min(idxOfDT) from vexo_util.vexo_dt_main\n"
                       "     where dateofDT between to_date(:DatOD,'DD.MM.YYYY') and to_date(:DatDO,'DD.MM.YYYY'))\n"
                       "union\n"
                       "select max(idxOfDT) stevec,'2' vrsta from vexo_util.vexo_dt_main\n"
                       "     where dateofDT between to_date(:DatOD,'DD.MM.YYYY') and to_date(:DatDO,'DD.MM.YYYY')"));
    range.declareVariable(QStringLiteral("DatOD"), db::BindType::String);
    range.declareVariable(QStringLiteral("DatDO"), db::BindType::String);
    range.setVariable(QStringLiteral("DatOD"), from.trimmed());
    range.setVariable(QStringLiteral("DatDO"), to.trimmed());
    range.execute();
    qint64 start = 0;
    std::optional<qint64> end;
    for (; !range.eof(); range.next()) {
        if (range.fieldIsNull(0))
            continue;
        if (range.field(1).toString() == QLatin1String("1"))
            start = range.field(0).toLongLong();
        else
            end = range.field(0).toLongLong();
    }
    // No snapshot in the period: nothing to report.
    if (!end)
        return {};
    db::Query rows(&session);
    rows.setSql(QStringLiteral("select idxofDT, tableOfDT,recOfDT,to_char(recOfDT,'999,999,999') cRrecOfDT\n"
                               "from vexo_util.vexo_dt_col\n"
                               "  where idxOfDT between :iZacetek and :iKonec\n"
                               "            and (:cVse='*' or instr(:cTabele,tableOfDT)>0)\n"
                               "order by tableOfDT,idxOfDT"));
    rows.declareVariable(QStringLiteral("iZacetek"), db::BindType::Integer);
    rows.declareVariable(QStringLiteral("iKonec"), db::BindType::Integer);
    rows.declareVariable(QStringLiteral("cVse"), db::BindType::String);
    rows.declareVariable(QStringLiteral("cTabele"), db::BindType::String);
    rows.setVariable(QStringLiteral("iZacetek"), start);
    rows.setVariable(QStringLiteral("iKonec"), *end);
    rows.setVariable(QStringLiteral("cVse"), typed == QLatin1String("*") ? QStringLiteral("*") : QStringLiteral("-"));
    rows.setVariable(QStringLiteral("cTabele"), detail ? typed : predefined.toUpper());
    rows.execute();
    std::vector<DtCount> counts;
    for (; !rows.eof(); rows.next()) {
        // A table's counts come one after another: they share its name's text instead of holding a copy each.
        QString table = rows.field(1).toString();
        if (!counts.empty() && counts.back().table == table)
            table = counts.back().table;
        counts.push_back({ std::move(table), rows.field(2).toLongLong(), rows.field(3).toString().trimmed() });
    }
    return dtReport(counts, detail, threshold);
}

ListedJob readListedJob(db::Session& session, const QString& key)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("select job,log_user,last_date,next_date,broken,what,failures,total_time\n"
                            " from all_jobs\n"
                            "where upper(what) like :kljuc"));
    q.declareVariable(QStringLiteral("kljuc"), db::BindType::String);
    q.setVariable(QStringLiteral("kljuc"), QLatin1Char('%') + key + QLatin1Char('%'));
    q.execute();
    ListedJob j;
    if (q.eof())
        return j;
    const QString format = db::dateTimeFormat(session.dateFormat());
    auto text = [&](int i) { return db::displayText(q.field(i), q.fieldType(i), format); };
    j.found = q.field(0).toLongLong() > 0;
    j.job = text(0);
    j.user = text(1);
    j.lastDate = text(2);
    j.nextDate = text(3);
    j.broken = text(4);
    j.what = text(5);
    j.failures = text(6);
    return j;
}

DtParams readDtParams(db::Session& session)
{
    DtParams p;
    p.found = readParamRow(session, [&p](auto text) {
        p.rowId = text("ROWID");
        p.owners = text("DT_OWNERS");
        p.day = text("DT_DAY");
        p.timeFrom = text("DT_TIMEFROM");
        p.timeTo = text("DT_TIMETO");
        p.records = text("DT_RECORDS");
        p.viewTables = text("DT_VIEW_TABLES");
    });
    return p;
}

bool saveDtParams(db::Session& session, const DtParams& p)
{
    return saveParamColumns(session, p.rowId,
        { { "DT_OWNERS", p.owners }, { "DT_DAY", p.day }, { "DT_TIMEFROM", p.timeFrom }, { "DT_TIMETO", p.timeTo },
            { "DT_RECORDS", p.records }, { "DT_VIEW_TABLES", p.viewTables } });
}

MonParams readMonParams(db::Session& session)
{
    MonParams p;
    p.found = readParamRow(session, [&p](auto text) {
        p.rowId = text("ROWID");
        p.tablespaces = text("TS_TABLESPACES");
        p.smallLimit = text("TS_MALAMEJA");
        p.largeLimit = text("TS_VELIKAMEJA");
    });
    return p;
}

bool saveMonParams(db::Session& session, const MonParams& p)
{
    return saveParamColumns(session, p.rowId,
        { { "TS_TABLESPACES", p.tablespaces }, { "TS_MALAMEJA", p.smallLimit }, { "TS_VELIKAMEJA", p.largeLimit } });
}

std::optional<int> dtStartHour(const QVariant& timeFrom)
{
    bool ok = false;
    const int hour = timeFrom.toString().trimmed().toInt(&ok);
    if (!ok || hour < 0 || hour > 23)
        return std::nullopt;
    return hour;
}

QString monitorFirstRun(const QDateTime& now)
{
    const QTime t = now.time();
    const QDateTime minute(now.date(), QTime(t.hour(), t.minute()));
    const QDateTime next = minute.addSecs(qint64(5 - t.minute() % 5) * 60);
    return next.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

BoundSql monitorWarningsQuery(const QString& type, bool withDeleted, const QString& fromDate)
{
    BoundSql b;
    QStringList conditions;
    if (type != QLatin1String("*")) {
        conditions << QStringLiteral("messType=:tip");
        b.binds.push_back({ QStringLiteral("tip"), type });
    }
    if (!withDeleted)
        conditions << QStringLiteral("deleted='N'");
    if (!fromDate.trimmed().isEmpty()) {
        conditions << QStringLiteral("writeDate>=to_date(:datumOD,'DD.MM.YYYY')");
        b.binds.push_back({ QStringLiteral("datumOD"), fromDate.trimmed() });
    }
    b.sql = QStringLiteral("select messType,WriteDate, readDate,Priority, deleted, messTxt\n"
                           "from VEXO_UTIL.IMON_WARNING\n")
        + (conditions.isEmpty() ? QString() : QStringLiteral("where ") + conditions.join(QStringLiteral(" and ")))
        + QStringLiteral("\nORDER BY Priority,writeDate");
    return b;
}

BoundSql longStatementsQuery(const QString& pattern, const QString& order)
{
    const QString o = order.toLower();
    const QString by = o == QLatin1String("executions") ? QStringLiteral("executions desc")
        : o == QLatin1String("rowsperexec")             ? QStringLiteral("rowsPerExec desc")
        : o == QLatin1String("buffergets")              ? QStringLiteral("BufferGets desc")
        : o == QLatin1String("rowsprocessed")           ? QStringLiteral("RowsProcessed desc")
                                                        : QStringLiteral("QU");
    BoundSql b;
    b.sql = QStringLiteral("select * from vexo_util.iMon_longQU\nwhere upper(qu) like :pogoj\norder by ") + by;
    b.binds.push_back({ QStringLiteral("pogoj"), pattern.toUpper() });
    return b;
}

} // namespace admin
