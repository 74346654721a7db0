// The queries of the several-installations window: the installation tables, what each installation ran or still
// lacks of the script table, invalid objects and their errors, and the readers of object definitions. Dates are
// bound as text in the form DD.MM.YYYY and read with that format, whatever the session's date format is.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Session;
}

namespace deploy {

// The installation table as the register page edits it (ROWID for the edits).
inline constexpr const char* installationTableSql
    = "select rowid,xxx.* from vexo_util.vexo_instalations xxx\norder by userIndex";
// The installation list the end-user, invalid-object and log pages share: by the name filter :inst, or only the
// installations whose name owns invalid objects.
inline constexpr const char* installationListSql
    = "select * from vexo_util.vexo_instalations where userName like :inst  order by userIndex";
inline constexpr const char* installationsWithInvalidSql
    = "select * from vexo_util.vexo_instalations where userName in \n"
      "   ( select owner userName from all_objects \n"
      "     where  status='INVALID'   and\n"
      "            object_type in ('FUNCTION','PACKAGE','PACKAGE BODY','PROCEDURE','TRIGGER','VIEW')\n"
      "     group by owner  )\n"
      "order by userIndex";
// The largest index and instance name, for the defaults of a new row.
inline constexpr const char* installationMaximaSql
    = "select max(userIndex) userIndex , max(instance) instance\nfrom vexo_util.vexo_instalations";
// The end users of one installation (ROWID for the edits).
inline constexpr const char* endUsersSql
    = "select rowid,xxx.* from vexo_util.vexo_inst_users xxx\nwhere xxx.userIndex=:userIndex";

// --- executed scripts ---
// The order of the installation list: "INDEX", "UPORABNIK", "ZADNJA SKRIPTA", "INSTANCA" (by their place).
QString installationOrderColumn(int choice);
// The date of the newest row that has an owner, as DD.MM.YYYY; empty when there is none.
QString newestOwnedScriptDate(db::Session& session);
// The names of the scripts run since :datum with a name like :skripte.
QString scriptNamesSql();
// The installations with a row since :datum whose status is in :status and whose name is like :skripte; with
// missing, those that lack at least one script that an installation ran since :datum with such a name.
QString scriptInstallationsSql(bool missing, int orderChoice);
// The rows of the installation :upor since :datum with a status in :status and a name like :skripte; with missing,
// the names it lacks.
QString scriptRowsSql(bool missing);

// --- invalid objects and errors ---
// The invalid objects of :lastnik: GETSEQUENCE first, then packages, package bodies and the rest (column POZ).
extern const char* const invalidObjectsSql;
// Owners with invalid objects among the installations' schema users, VOXA and VEXO_UTIL.
extern const char* const ownersWithInvalidSql;
// The invalid objects of :lastnik as the error page shows them: the name, the type, the last change, the sort key.
extern const char* const ownerErrorsSql;
// The error lines of the object :imeProcedure of :lastnik.
extern const char* const errorLinesSql;

// The definition an invalid object of the owner is created again from, read on the given session (the owner's
// own, so that its names resolve as they did for the owner): a trigger from its dictionary row (its WHEN clause
// kept), a view from its text, anything else from its source. Empty when nothing is found.
QString buildObjectDDL(db::Session& session, const QString& owner, const QString& name, const QString& type);

} // namespace deploy
