#include "develop/tableutil.h"

#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "db/sqltext.h"

namespace develop {

namespace {

const QString tabs = QStringLiteral("\t\t\t");

const shell::BilingualText noTotal = { "The total needs the right to read DBA_TABLES: %1",
    "Za skupno število potrebujete pravico branja DBA_TABLES: %1" };
const shell::BilingualText noOwner
    = { "Give the owner of the indexes.", "Vpišite lastnika indeksov." };

QString likePrefix(const QString& prefix)
{
    return prefix.trimmed().toUpper() + QLatin1Char('%');
}

QString dictionaryOwner(const QString& owner)
{
    return owner.trimmed().toUpper();
}

} // namespace

std::optional<qint64> rowCountThreshold(const QString& typed)
{
    bool ok = false;
    const qint64 value = typed.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString rowCountLine(const QString& table, qint64 count)
{
    return table + tabs + QString::number(count).rightJustified(10, QLatin1Char(' '));
}

QString rowCountErrorLine(const QString& table, const QString& message)
{
    return table + tabs + message;
}

QStringList ownerTables(db::Session& session, const QString& owner, const QString& prefix)
{
    db::Query q(&session);
    q.setSql(QStringLiteral(
        "select table_name from all_tables where owner = :owner and table_name like :prefix order by table_name"));
    q.setVariable(QStringLiteral("owner"), dictionaryOwner(owner));
    q.setVariable(QStringLiteral("prefix"), likePrefix(prefix));
    q.execute();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.field(0).toString();
    return out;
}

RowCountRun countRows(db::Session& session, const QString& owner, const QString& prefix, qint64 threshold,
    const std::function<bool(int, int, const QString&)>& progress)
{
    RowCountRun run;
    const QStringList tables = ownerTables(session, owner, prefix);
    run.tables = int(tables.size());
    const QString schema = db::sqltext::quotedIdentifier(dictionaryOwner(owner)) + QLatin1Char('.');
    db::Query count(&session);
    for (const QString& table : tables) {
        if (progress && !progress(run.counted, run.tables, table)) {
            run.stopped = true;
            break;
        }
        try {
            count.setSql(QStringLiteral("select count(*) stevec from ") + schema
                + db::sqltext::quotedIdentifier(table));
            count.execute();
            const qint64 n = count.field(0).toLongLong();
            if (n >= threshold)
                run.lines << rowCountLine(table, n);
        } catch (const db::OracleError& e) {
            run.lines << rowCountErrorLine(table, e.message().section(QLatin1Char('\n'), 0, 0));
        }
        ++run.counted;
    }
    return run;
}

QStringList lastUpdateLines(db::Session& session, const QString& owner, const QString& prefix)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("select object_name, timestamp cas from all_objects where object_type = 'TABLE' and "
                            "owner = :owner and object_name like :prefix order by timestamp desc, object_name"));
    q.setVariable(QStringLiteral("owner"), dictionaryOwner(owner));
    q.setVariable(QStringLiteral("prefix"), likePrefix(prefix));
    q.execute();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.field(0).toString() + tabs + q.field(1).toString();
    return out;
}

RowTotal applicationRowTotal(db::Session& session)
{
    RowTotal total;
    db::Query block(&session);
    block.setSql(QStringLiteral(
        "declare\n"
        "  tabel integer := 0;\n"
        "  vseh integer := 0;\n"
        "  n integer;\n"
        "begin\n"
        "  for t in (select owner, table_name from dba_tables where owner in ('VOXA', 'BILDOR')) loop\n"
        "    tabel := tabel + 1;\n"
        "    begin\n"
        "      execute immediate 'select count(*) from \"' || replace(t.owner, '\"', '\"\"') || '\".\"'\n"
        "        || replace(t.table_name, '\"', '\"\"') || '\"' into n;\n"
        "      vseh := vseh + n;\n"
        "    exception\n"
        "      when others then\n"
        "        null;\n"
        "    end;\n"
        "  end loop;\n"
        "  :RetTabel := tabel;\n"
        "  :RetVseh := vseh;\n"
        "end;"));
    block.declareVariable(QStringLiteral("RetTabel"), db::BindType::Integer, db::BindDirection::Out);
    block.declareVariable(QStringLiteral("RetVseh"), db::BindType::Integer, db::BindDirection::Out);
    try {
        block.execute();
    } catch (const db::OracleError& e) {
        total.problem = shell::fill(noTotal, { e.message().section(QLatin1Char('\n'), 0, 0) });
        return total;
    }
    total.tables = block.getVariable(QStringLiteral("RetTabel")).toLongLong();
    total.rows = block.getVariable(QStringLiteral("RetVseh")).toLongLong();
    return total;
}

QStringList rowTotalLines(const RowTotal& total)
{
    return { QStringLiteral("Tabel   : ") + QString::number(total.tables),
        QStringLiteral("Zapisov : ") + QString::number(total.rows) };
}

std::optional<shell::FilledText> dropOwnerProblem(const QString& owner)
{
    if (owner.trimmed().isEmpty())
        return shell::fill(noOwner);
    return std::nullopt;
}

DropRun dropIndexes(db::Session& session, const QString& owner, const QStringList& indexes)
{
    DropRun run;
    const QString schema = db::sqltext::quotedIdentifier(dictionaryOwner(owner)) + QLatin1Char('.');
    db::Query drop(&session);
    for (const QString& index : indexes) {
        try {
            drop.setSql(QStringLiteral("drop index ") + schema + db::sqltext::quotedIdentifier(index));
            drop.execute();
            run.dropped << index;
        } catch (const db::OracleError& e) {
            run.failedIndex = index;
            run.message = e.message().section(QLatin1Char('\n'), 0, 0);
            break;
        }
    }
    return run;
}

} // namespace develop
