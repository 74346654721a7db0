#include "deploy/hostingqueries.h"

#include "db/query.h"
#include "deploy/hostingstatements.h"

#include <QDateTime>

namespace deploy {

QString installationOrderColumn(int choice)
{
    switch (choice) {
    case 1:
        return QStringLiteral("userName");
    case 2:
        return QStringLiteral("lastScriptDate");
    case 3:
        return QStringLiteral("instance");
    default:
        return QStringLiteral("userIndex");
    }
}

QString newestOwnedScriptDate(db::Session& session)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("select trunc(max(script_date))  datum from vexo_util.vexo_exs\n"
                            "where script_owner is not null"));
    q.execute();
    if (q.eof() || q.fieldIsNull(0))
        return {};
    return q.field(0).toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
}

QString scriptNamesSql()
{
    return QStringLiteral(
        "select script_name from vexo_util.vexo_exs where Script_Date>=to_date(:datum,'DD.MM.YYYY') \n"
        "   and script_owner is not null and script_name like :skripte\n"
        "group by script_name\n"
        "order by script_name");
}

QString scriptInstallationsSql(bool missing, int orderChoice)
{
    QString sql;
    if (missing) {
        // Every pair of an installation and a script run since the date, minus the pairs that have rows: one set
        // operation, however many installations there are.
        sql = QStringLiteral(
            "select i.* from vexo_util.vexo_instalations i\n"
            "where i.userName in\n"
            "  ( select m.userName from\n"
            "      ( select o.userName, n.script_name from vexo_util.vexo_instalations o,\n"
            "             ( select distinct script_name from vexo_util.vexo_exs\n"
            "               where script_date>=to_date(:datum,'DD.MM.YYYY') and script_owner is not null\n"
            "                 and script_name like :skripte ) n\n"
            "        minus\n"
            "        select script_owner, script_name from vexo_util.vexo_exs where script_owner is not null ) m )\n");
    } else {
        sql = QStringLiteral("select i.* from vexo_util.vexo_instalations i\n"
                             "where exists\n"
                             "  ( select 1 from vexo_util.vexo_exs e\n"
                             "    where e.script_owner=i.userName and e.script_date>=to_date(:datum,'DD.MM.YYYY')\n"
                             "      and instr(:status,e.script_stat)>0 and e.script_name like :skripte )\n");
    }
    return sql + QStringLiteral("order by ") + installationOrderColumn(orderChoice);
}

QString scriptRowsSql(bool missing)
{
    if (missing)
        return QStringLiteral("select script_name from vexo_util.vexo_exs\n"
                              "where script_date>=to_date(:datum,'DD.MM.YYYY') and script_owner is not null\n"
                              "  and script_name like :skripte\n"
                              "minus\n"
                              "select script_name from vexo_util.vexo_exs where script_owner=:upor\n"
                              "order by 1");
    return QStringLiteral("select * from vexo_util.vexo_exs where \n"
                          "        Script_Date>=to_date(:datum,'DD.MM.YYYY')  and \n"
                          "        script_owner=:upor  and \n"
                          "         instr(:status,script_stat )>0  and\n"
                          "        script_name like :skripte\n"
                          "order by script_name, script_counter");
}

const char* const invalidObjectsSql
    = "select object_name,object_type,status,\n"
      "          decode(object_Name,'GETSEQUENCE','@',\n"
      "          decode(object_type,'PACKAGE','A',\n"
      "          decode(object_type,'PACKAGE BODY','B','C'))) poz\n"
      "from all_objects\n"
      "where  owner=:lastnik and  status='INVALID'   and  \n"
      "    object_type in ('FUNCTION','PACKAGE','PACKAGE BODY','PROCEDURE','TRIGGER','VIEW')\n"
      "order by Poz,object_type,object_name";

const char* const ownersWithInvalidSql
    = "select owner,count(*) from all_objects\n"
      "where owner in ( select user_voxa from vexo_util.vexo_instalations\n"
      "                 union select user_bildor from vexo_util.vexo_instalations\n"
      "                 union select 'VOXA' from dual union select 'VEXO_UTIL' from dual )\n"
      "  and status='INVALID'\n"
      "  and object_type in ('FUNCTION','PACKAGE','PACKAGE BODY','PROCEDURE','TRIGGER','VIEW')\n"
      "group by owner\n"
      "order by owner";

const char* const ownerErrorsSql
    = "select substr(object_name,1,40) object_name, object_type||'     ' object_type,\n"
      "       substr(timestamp,9,2)||'.'||substr(timestamp,6,2)||'.'||substr(timestamp,1,4)||'  '||\n"
      "       substr(timestamp,12,5)||'                ' spremenjeno,\n"
      "       decode(object_Name,'GETSEQUENCE','@',\n"
      "       decode(object_type,'PACKAGE','A',\n"
      "       decode(object_type,'PACKAGE BODY','B','C'))) poz\n"
      "from all_objects\n"
      "where  owner=:lastnik and  status='INVALID'   and  \n"
      "    object_type in ('FUNCTION','PACKAGE','PACKAGE BODY','PROCEDURE','TRIGGER','VIEW')\n"
      "order by Poz,object_type,object_name";

const char* const errorLinesSql = "select line,position,text,message_number  from all_errors \n"
                                  " where owner=:lastnik and name=:imeProcedure\n"
                                  " order by sequence";

namespace {

// The columns of the first row, as text; false when there is no row.
bool readFirstRow(db::Session& session, const QString& sql, const QStringList& names, const QStringList& values,
    const QStringList& columns, QStringList* out)
{
    db::Query q(&session);
    q.setSql(sql);
    for (int i = 0; i < names.size(); ++i)
        q.setVariable(names.at(i), values.at(i));
    q.execute();
    if (q.eof())
        return false;
    for (const QString& c : columns)
        out->append(q.fieldIsNull(c) ? QString() : q.field(c).toString());
    return true;
}

} // namespace

QString buildObjectDDL(db::Session& session, const QString& owner, const QString& name, const QString& type)
{
    const QString kind = type.trimmed().toUpper();
    const QStringList names = { QStringLiteral("upor"), QStringLiteral("objekt") };
    const QStringList values = { owner, name };
    QStringList found;
    if (kind == QLatin1String("TRIGGER")) {
        if (!readFirstRow(session,
                QStringLiteral("select description, when_clause, trigger_body from all_triggers\n"
                               "where owner=:upor and trigger_name=:objekt"),
                names, values,
                { QStringLiteral("DESCRIPTION"), QStringLiteral("WHEN_CLAUSE"), QStringLiteral("TRIGGER_BODY") },
                &found))
            return {};
        return triggerDefinition(found.at(0), found.at(1), found.at(2));
    }
    if (kind == QLatin1String("VIEW")) {
        if (!readFirstRow(session,
                QStringLiteral("select view_name, text from all_views\nwhere owner=:upor and view_name=:objekt"), names,
                values, { QStringLiteral("VIEW_NAME"), QStringLiteral("TEXT") }, &found))
            return {};
        return viewDefinition(found.at(0), found.at(1));
    }
    db::Query q(&session);
    q.setSql(QStringLiteral("select text from all_source\n"
                            "  where owner=:upor and name=:objekt and type=:tip\n"
                            "order by line"));
    q.setVariable(QStringLiteral("upor"), owner);
    q.setVariable(QStringLiteral("objekt"), name);
    q.setVariable(QStringLiteral("tip"), kind);
    q.execute();
    QStringList lines;
    for (; !q.eof(); q.next())
        lines << q.field(0).toString();
    if (lines.isEmpty())
        return {};
    return sourceDefinition(lines);
}

} // namespace deploy
