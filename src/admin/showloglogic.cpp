// The login log's entries and grid rows.
#include "admin/showloglogic.h"

#include "db/displaytext.h"
#include "db/query.h"
#include "db/session.h"
#include "shell/serverobjects.h"

namespace admin {

QStringList logTitles(bool slovenian)
{
    QStringList titles = slovenian
        ? QStringList { QStringLiteral("Štev"), QStringLiteral("Upor"), QStringLiteral("OSupor"),
              QStringLiteral("Postaja"), QStringLiteral("DatumOD"), QStringLiteral("DatumDO"), QStringLiteral("Stat"),
              QStringLiteral("Modul(Ver)"), QStringLiteral("Trajanje"), QStringLiteral("LoginFrom") }
        : QStringList { QStringLiteral("Cnt"), QStringLiteral("User"), QStringLiteral("OSuser"),
              QStringLiteral("Station"), QStringLiteral("DateFrom"), QStringLiteral("DateTO"), QStringLiteral("Stat"),
              QStringLiteral("Module(Ver)"), QStringLiteral("Time"), QStringLiteral("LoginFrom") };
    titles << QStringLiteral("Block_gets") << QStringLiteral("Block_chg") << QStringLiteral("Cons_gets")
           << QStringLiteral("Cons_chg") << QStringLiteral("Phy_reads")
           << (slovenian ? QStringLiteral("Povezava") : QStringLiteral("Log_conn")) << QString();
    return titles;
}

LoginRows groupLogins(const std::vector<LoginEntry>& entries, LoginView view)
{
    LoginRows out;
    QString lastUser = QStringLiteral("********"), lastStation = lastUser;
    for (const LoginEntry& e : entries) {
        const bool loggedIn = e.terminate.contains(QLatin1Char('P'));
        if (view != LoginView::Entries && e.terminate == QLatin1String("P"))
            continue;
        const bool newRow = out.rows.empty() || view == LoginView::Entries
            || (view == LoginView::PerUser && e.user != lastUser)
            || (view == LoginView::PerStation && e.station != lastStation);
        if (newRow) {
            lastUser = e.user;
            lastStation = e.station;
            auto& r = out.rows.emplace_back();
            r[lcCount] = QStringLiteral("1");
            r[lcDateFrom] = e.dateFrom;
            r[lcDateTo] = e.dateTo;
            r[lcTime] = e.time;
            r[lcLoginFrom] = e.loginFrom;
            r[lcConn] = e.conn;
            r[lcCounter] = e.counter;
            if (view != LoginView::PerStation) {
                r[lcUser] = e.user;
                r[lcOsUser] = e.osUser;
            }
            if (view != LoginView::PerUser)
                r[lcStation] = e.station;
            if (view == LoginView::Entries) {
                r[lcStatus] = e.terminate;
                r[lcModule] = e.module + QStringLiteral("  ") + e.version;
            }
            for (int i = 0; i < 5; ++i)
                r[lcFirstStat + i] = loggedIn ? QString() : e.stats[size_t(i)];
            continue;
        }
        // A further entry of the group: counted, its logout the group's last, its time and statistics added.
        auto& r = out.rows.back();
        const int rowNo = int(out.rows.size());
        r[lcCount] = QString::number(r[lcCount].toLongLong() + 1);
        r[lcDateTo] = e.dateTo;
        auto add = [&](int column, const QString& value) {
            bool a = false, b = false;
            const qint64 sum = r[size_t(column)].trimmed().toLongLong(&a);
            const qint64 more = value.trimmed().toLongLong(&b);
            if (!a || !b) {
                out.problems.push_back({ rowNo, column, !a ? r[size_t(column)] : value });
                return false;
            }
            r[size_t(column)] = QString::number(sum + more);
            return true;
        };
        if (!add(lcTime, e.time))
            continue;
        if (loggedIn) {
            for (int i = 0; i < 5; ++i)
                r[size_t(lcFirstStat + i)].clear();
            continue;
        }
        for (int i = 0; i < 5; ++i)
            if (!add(lcFirstStat + i, e.stats[size_t(i)]))
                break;
    }
    return out;
}

std::vector<LoginEntry> readLogins(db::Session& session, const LoginFilter& filter)
{
    auto prefix
        = [](const QString& typed) { return typed.isEmpty() ? QStringLiteral("ALL") : typed + QLatin1Char('%'); };
    shell::TerminateFilter f;
    f.terminate = filter.status;
    f.dateFrom = filter.dateFrom;
    f.userIpl = prefix(filter.user);
    f.postaja = prefix(filter.station);
    f.modul = prefix(filter.module);
    f.notEQ = filter.notEqual ? QStringLiteral("D") : QStringLiteral("N");
    f.ord = filter.order;
    std::vector<LoginEntry> entries;
    std::unique_ptr<db::Query> q = shell::getTerminate(session, f);
    if (!q)
        return entries;
    const QString format = db::dateTimeFormat(session.dateFormat());
    auto column = [&](const char* name) { return q->fieldIndex(QLatin1String(name)); };
    const int cTerminate = column("LOG_TERMINATE"), cUser = column("LOG_IPLUSER"), cOs = column("LOG_OSUSER"),
              cStation = column("LOG_STATION"), cFrom = column("LOG_DATEFROM"), cTo = column("LOG_DATETO"),
              cTime = column("LOG_TIME"), cLogin = column("LOG_LOGINFROM"), cModule = column("LOG_MODULE"),
              cVersion = column("LOG_VERSION"), cConn = column("LOG_CONN"), cCounter = column("LOG_COUNTER");
    const int cStats[5] = { column("LOG_BLOCK_GETS"), column("LOG_BLOCK_CHANGES"), column("LOG_CONSISTENT_GETS"),
        column("LOG_CONSISTENT_CHANGES"), column("LOG_PHYSICAL_READS") };
    auto text = [&](int i) { return i < 0 ? QString() : db::displayText(q->field(i), q->fieldType(i), format); };
    for (; !q->eof(); q->next()) {
        LoginEntry& e = entries.emplace_back();
        e.terminate = text(cTerminate).trimmed();
        e.user = text(cUser);
        e.osUser = text(cOs);
        e.station = text(cStation);
        e.dateFrom = text(cFrom);
        e.dateTo = text(cTo);
        e.time = text(cTime);
        e.loginFrom = text(cLogin);
        e.module = text(cModule);
        e.version = text(cVersion);
        e.conn = text(cConn);
        e.counter = text(cCounter);
        for (int i = 0; i < 5; ++i)
            e.stats[size_t(i)] = text(cStats[i]);
    }
    return entries;
}

bool loginSessionAlive(db::Session& session, const QString& conn, const QString& userName, const QString& loginFrom)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("select count(*) obstaja from v$session\n"
                            "where sid=:povezava and  userName=:userName and\n"
                            "           logon_time=to_date(:datum,'DD.MM.YYYY HH24:MI:SS')"));
    q.declareVariable(QStringLiteral("povezava"), db::BindType::String);
    q.declareVariable(QStringLiteral("userName"), db::BindType::String);
    q.declareVariable(QStringLiteral("datum"), db::BindType::String);
    q.setVariable(QStringLiteral("povezava"), conn);
    q.setVariable(QStringLiteral("userName"), userName);
    q.setVariable(QStringLiteral("datum"), loginFrom);
    q.execute();
    return !q.eof() && q.field(0).toLongLong() > 0;
}

bool logOutLogin(db::Session& session, qint64 counter, const QString& status)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("declare\n"
                            "  rez VARCHAR2(100);\n"
                            "begin\n"
                            "  rez:=voxa.pckVexoLog.logOut(:stevec,:status);\n"
                            "  :rez:=rez;\n"
                            "end;"));
    q.declareVariable(QStringLiteral("stevec"), db::BindType::Integer);
    q.declareVariable(QStringLiteral("status"), db::BindType::String);
    q.declareVariable(QStringLiteral("rez"), db::BindType::String, db::BindDirection::Out);
    q.setVariable(QStringLiteral("stevec"), counter);
    q.setVariable(QStringLiteral("status"), status);
    q.execute();
    return q.getVariable(QStringLiteral("rez")).toString() == QLatin1String("OK");
}

} // namespace admin
