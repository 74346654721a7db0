// The cube job's statements and steps.
#include "admin/kockalogic.h"

#include "db/displaytext.h"
#include "db/query.h"
#include "db/session.h"
#include "shell/serverobjects.h"

#include <QDateTime>
#include <QRegularExpression>

namespace admin {

std::optional<QString> cubeLinkName(const QString& setting)
{
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}(\\.[A-Za-z][A-Za-z0-9_$#]{0,127})*$"));
    const QString link = setting.trimmed();
    if (!name.match(link).hasMatch())
        return std::nullopt;
    return link.toUpper();
}

CubeStatus cubeStatus(const QString& status, const QString& partlyDone, bool slovenian)
{
    const bool partly = partlyDone == QLatin1String("P") || partlyDone == QLatin1String("U");
    const QString prefix = !partly ? QString() : slovenian ? QStringLiteral("DELNO ") : QStringLiteral("PARTLY ");
    if (status == QLatin1String("I"))
        return { slovenian ? QStringLiteral("V IZVAJANJU") : QStringLiteral("RUNNING"), CubeStatus::Refresh::On };
    if (status == QLatin1String("O"))
        return { prefix + (slovenian ? QStringLiteral("IZVEDENO") : QStringLiteral("DONE")), CubeStatus::Refresh::Off };
    if (status == QLatin1String("N"))
        return { prefix + (slovenian ? QStringLiteral("IZVEDENO Z NAPAKAMI") : QStringLiteral("DONE WITH ERRORS")),
            CubeStatus::Refresh::Off };
    if (status == QLatin1String("U") || status == QLatin1String("P"))
        return { QString(), CubeStatus::Refresh::Off };
    return { QString(), CubeStatus::Refresh::Unchanged };
}

QString cubeJobText(const QString& company)
{
    QString quoted = company;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("begin voxa.FILL_ETL_MDW('") + quoted + QStringLiteral("', 'TRUE'); end;");
}

bool validFirstRun(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4} \\d{2}:\\d{2}$"));
    return shape.match(text.trimmed()).hasMatch()
        && QDateTime::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy HH:mm")).isValid();
}

bool validHistoryDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$"));
    const QString t = text.trimmed();
    return t == QLatin1String("%")
        || (shape.match(t).hasMatch() && QDate::fromString(t, QStringLiteral("dd.MM.yyyy")).isValid());
}

QString cubeJobsQuery()
{
    return QStringLiteral("select *\nfrom dba_jobs\nwhere upper(what) like '%FILL_ETL_MDW%'  ");
}

QString cubeRunningQuery()
{
    return QStringLiteral("select count(*) stevilo from dba_jobs_running\n"
                          "where job in (\n"
                          "     select job from dba_jobs where upper(what) like '%FILL_ETL_%')");
}

QString cubeLastProcessQuery(const QString& link)
{
    return QStringLiteral("select proces_id, status, delnoizvedeno, trenutnostanjeprocesa, ustaviproces\n"
                          "  from zgodovina_log@%1\n"
                          " where proces_id = (select max(proces_id) from zgodovina_log@%1)")
        .arg(link);
}

BoundSql cubeHistoryQuery(const QString& link, const CubeHistoryFilter& f)
{
    BoundSql b;
    // A step without an activity is shown while the activity filter lets everything through.
    b.sql = QStringLiteral("select * from zgodovina@%1\n"
                           "where proces not in ('LOGOUT','LOGIN') and\n"
                           "  (:datumOD='%' or datum>= to_date(:datumOD,'DD.MM.YYYY') ) and \n"
                           "  (:datumDO='%' or datum<= to_date(:datumDO,'DD.MM.YYYY') ) and\n"
                           "  cas>=:cas and\n"
                           "  (:aktivnost='%' or upper(aktivnost) like :aktivnost) and\n"
                           "  (:status='%' or substr(status,1,3)='NOK' ) and\n"
                           "  (:zadnjiProces=0 or proces_id=:zadnjiProces)\n"
                           "ORDER BY ZGODOVINA_ID DESC")
                .arg(link);
    b.binds = { { QStringLiteral("datumOD"), f.from.trimmed() }, { QStringLiteral("datumDO"), f.to.trimmed() },
        { QStringLiteral("cas"), f.minutes.trimmed() }, { QStringLiteral("aktivnost"), f.activity.toUpper() },
        { QStringLiteral("status"), f.onlyFailed ? QStringLiteral("NOK") : QStringLiteral("%") },
        { QStringLiteral("zadnjiProces"), f.onlyProcess } };
    return b;
}

CubeJob readCubeJob(db::Session& session)
{
    db::Query q(&session);
    q.setSql(cubeJobsQuery());
    q.execute();
    CubeJob r;
    if (q.eof())
        return r;
    r.found = true;
    const QString format = db::dateTimeFormat(session.dateFormat());
    auto text = [&](const char* name) {
        const int i = q.fieldIndex(QLatin1String(name));
        return db::displayText(q.field(i), q.fieldType(i), format);
    };
    r.job = text("JOB");
    r.user = text("LOG_USER");
    r.nextDate = text("NEXT_DATE");
    r.broken = text("BROKEN");
    r.what = text("WHAT");
    r.lastDate = text("LAST_DATE");
    r.thisDate = text("THIS_DATE");
    r.totalTime = text("TOTAL_TIME");
    r.failures = text("FAILURES");
    return r;
}

CubeProcess readLastProcess(db::Session& session, const QString& link)
{
    db::Query q(&session);
    q.setSql(cubeLastProcessQuery(link));
    q.execute();
    CubeProcess p;
    if (q.eof())
        return p;
    p.found = true;
    p.id = q.field(0).toLongLong();
    p.status = q.field(1).toString();
    p.partlyDone = q.field(2).toString();
    p.step = q.field(3).toString();
    p.stopRequested = q.field(4).toString();
    return p;
}

int runningFillJobs(db::Session& session)
{
    db::Query q(&session);
    q.setSql(cubeRunningQuery());
    q.execute();
    return q.eof() ? 0 : q.field(0).toInt();
}

bool startCubeJob(db::Session& session, const QString& company, const QString& firstRun)
{
    return shell::submitFillEtlMdw(session, company, firstRun.trimmed()) == QLatin1String("OK");
}

bool markLastProcess(db::Session& session, const QString& link, qint64 id)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("update zgodovina_log@%1\n"
                            "  set status=:status,\n"
                            "      delnoIzvedeno=:delnoIzvedeno,\n"
                            "      trenutnoStanjeProcesa=:trenutnoStanjeProcesa,\n"
                            "      datumDO=sysdate\n"
                            "where proces_id=:id and status='I'")
                 .arg(link));
    for (const char* name : { "status", "delnoIzvedeno", "trenutnoStanjeProcesa" })
        q.declareVariable(QLatin1String(name), db::BindType::String);
    q.declareVariable(QStringLiteral("id"), db::BindType::Integer);
    q.setVariable(QStringLiteral("status"), QStringLiteral("N"));
    q.setVariable(QStringLiteral("delnoIzvedeno"), QStringLiteral("P"));
    q.setVariable(QStringLiteral("trenutnoStanjeProcesa"), QString());
    q.setVariable(QStringLiteral("id"), id);
    q.execute();
    const bool marked = q.rowsProcessed() > 0;
    session.commit();
    return marked;
}

bool removeListedJob(db::Session& session, const QString& job)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("begin dbms_job.broken(:job,true); dbms_job.remove(:job); end;"));
    q.declareVariable(QStringLiteral("job"), db::BindType::Integer);
    q.setVariable(QStringLiteral("job"), job.toLongLong());
    q.execute();
    // A removal belongs to the transaction until it is committed.
    session.commit();
    db::Query left(&session);
    left.setSql(QStringLiteral("select count(*) from dba_jobs where job = :job"));
    left.declareVariable(QStringLiteral("job"), db::BindType::Integer);
    left.setVariable(QStringLiteral("job"), job.toLongLong());
    left.execute();
    return !left.eof() && left.field(0).toLongLong() == 0;
}

void requestProcessStop(db::Session& session, const QString& link, qint64 id)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("update zgodovina_log@%1 set ustaviProces='D' where proces_id=:id").arg(link));
    q.declareVariable(QStringLiteral("id"), db::BindType::Integer);
    q.setVariable(QStringLiteral("id"), id);
    q.execute();
    session.commit();
}

QString readProgress(db::Session& session)
{
    // No wait: the window reads the pipe from its event loop.
    db::Query q(&session);
    q.setSql(QStringLiteral("DECLARE\n"
                            "  cNiz VARCHAR2(100):='*';\n"
                            "BEGIN\n"
                            "  IF dbms_pipe.receive_message('VEXO_KOCKA_MESS',0)=0 THEN \n"
                            "     dbms_pipe.unpack_message(cNiz); \n"
                            "  END if;\n"
                            "  :cNiz := cNiz;\n"
                            "END;"));
    q.declareVariable(QStringLiteral("cNiz"), db::BindType::String, db::BindDirection::Out);
    q.execute();
    const QString text = q.getVariable(QStringLiteral("cNiz")).toString();
    return text == QLatin1String("*") ? QString() : text;
}

} // namespace admin
