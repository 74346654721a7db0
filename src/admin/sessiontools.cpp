// Statements and blocks of the long-logins, pipes and server-file windows.
#include "admin/sessiontools.h"

#include <QDate>
#include <QRegularExpression>

namespace admin::sessiontools {

QString pipesStatement(PipeOrder order)
{
    const char* by = order == PipeOrder::User ? "us.username,pi.name"
        : order == PipeOrder::Size            ? "pi.pipe_size desc"
                                              : "pi.name";
    const QStringList lines = {
        QStringLiteral("select pi.ownerid,us.username,pi.type,pi.pipe_size,pi.name  "),
        QStringLiteral("from V$DB_PIPES pi, all_USERS us"),
        QStringLiteral("where    (name like 'LOCK%' or name like 'ALARM%'  or name='AUDIT'    or "),
        QStringLiteral("                name='SEMAPHOR' or name like 'VZAS%') and"),
        QStringLiteral("              us.user_id(+)=pi.ownerid and"),
        QStringLiteral("              (:upor='*' or us.username like :upor) and"),
        QStringLiteral("              (:pipa='*' or pi.name like :pipa) and"),
        QStringLiteral("             nvl(us.username,'XXX')<>'SYS'   and"),
        QStringLiteral("             (:allPipes='*' or pi.ownerid not in  (select user_id  from all_users))"),
        QStringLiteral("order by ") + QLatin1String(by),
    };
    return lines.join(QLatin1Char('\n'));
}

PipeBinds pipeBinds(const QString& user, const QString& pipe, bool onlyHanging)
{
    PipeBinds b;
    b.allPipes = onlyHanging ? QStringLiteral("N") : QStringLiteral("*");
    b.upor = user.isEmpty() ? QStringLiteral("*") : user + QLatin1Char('%');
    b.pipa = pipe.isEmpty() ? QStringLiteral("*") : pipe + QLatin1Char('%');
    return b;
}

QString closePipeBlock()
{
    return QStringLiteral("DECLARE\nBEGIN\n    :ret :=DBMS_PIPE.REMOVE_PIPE(:pipa);\nEND;");
}

std::optional<QString> logonMoment(const QString& date, const QString& hour, const QString& minute)
{
    static const QRegularExpression dateForm(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    static const QRegularExpression number(QStringLiteral("^\\d{1,2}$"));
    const QRegularExpressionMatch m = dateForm.match(date.trimmed());
    if (!m.hasMatch() || !number.match(hour.trimmed()).hasMatch() || !number.match(minute.trimmed()).hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const int h = hour.trimmed().toInt();
    const int mi = minute.trimmed().toInt();
    if (!d.isValid() || h > 23 || mi > 59)
        return std::nullopt;
    return d.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" %1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(mi, 2, 10, QLatin1Char('0'));
}

QString longLoginsStatement()
{
    return QStringLiteral(
        "select substr(username,1,15) username, logon_time, sid, status, osUser, program from v$session\n"
        "where username is not null and osUser is not null and logon_time<to_date(:datum,'DD.MM.YYYY HH24:MI')");
}

QString serverDirectoryBlock()
{
    return QStringLiteral("begin\n  :retPot:=voxa.pckOsnUtil.getPot;\nend;");
}

QString readFileBlock()
{
    return QStringLiteral(
        "declare\n"
        "  f utl_file.file_type;\n"
        "  vLine varchar2(3000);\n"
        "  vText varchar2(32767);\n"
        "begin\n"
        "  :retNiz := '';\n"
        "  begin\n"
        "    f := utl_file.fOpen(:direktorij, :datoteka, 'R', 32767);\n"
        "  exception\n"
        "    when others then\n"
        "      :retNiz := 'NE MOREM ODPRETI DATOTEKE ';\n"
        "      if utl_file.is_open(f) then\n"
        "        utl_file.fClose(f);\n"
        "      end if;\n"
        "      return;\n"
        "  end;\n"
        "  loop\n"
        "    begin\n"
        "      utl_file.get_line(f, vLine);\n"
        "    exception\n"
        "      when no_data_found then\n"
        "        exit;\n"
        "      when value_error then\n"
        "        vText := vText || chr(13) || chr(10) || chr(13) || chr(10) || 'VRSTICA DALJŠA OD 3000 ZNAKOV';\n"
        "        exit;\n"
        "    end;\n"
        "    if nvl(length(vText), 0) + nvl(length(vLine), 0) >= 32000 then\n"
        "      vText := vText || chr(13) || chr(10) || chr(13) || chr(10) || 'PREVELIKA DATOTEKA';\n"
        "      exit;\n"
        "    end if;\n"
        "    vText := vText || chr(13) || chr(10) || vLine;\n"
        "  end loop;\n"
        "  utl_file.fClose(f);\n"
        "  :retNiz := vText;\n"
        "exception\n"
        "  when others then\n"
        "    if utl_file.is_open(f) then\n"
        "      utl_file.fClose(f);\n"
        "    end if;\n"
        "    raise;\n"
        "end;");
}

} // namespace admin::sessiontools
