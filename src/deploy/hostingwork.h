// The work the several-installations window does on the database for an installation, without a window: its Oracle
// users and passwords, its deletion, its end users and the take-over of its application users, the group rights,
// the re-creation of invalid objects, the triggers of an import log, the audit files and the copy of an imported
// script table. Each takes the sessions it works on and returns what happened; the window asks and tells the user.
#pragma once

#include "deploy/hostingstatements.h"
#include "deploy/importlog.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Session;
}

namespace deploy {

// One row of VEXO_UTIL.VEXO_INSTALATIONS.
struct InstallationRow {
    int index = 0;
    QString userName;
    QString fullName;
    QString instance;
    QString userVoxa;
    QString passVoxa;
    QString userBildor;
    QString passBildor;
};

// A statement that failed: as it is shown (passwords hidden) and the server's message.
struct DdlFailure {
    QString statement;
    QString error;
};
using DdlFailures = std::vector<DdlFailure>;

// Runs the statements in turn; a failure is kept and the next statement still runs.
DdlFailures runStatements(db::Session& session, const QList<DdlStatement>& statements);

// The two schema users of a new installation, each created, given its roles and its rights, when its name and
// password are both set. The caller has checked them.
DdlFailures createInstallationUsers(db::Session& session, const InstallationRow& row);
// ALTER USER for each schema user whose password differs from the one it had when the edit began.
DdlFailures changeInstallationPasswords(
    db::Session& session, const InstallationRow& row, const QString& oldPassVoxa, const QString& oldPassBildor);

// Deleting an installation: its end users are dropped as Oracle users; those dropped lose their rows; the script rows
// of its USERNAME go; the installation's row goes when no end user is left. Its schema users stay. Nothing is
// committed here.
struct InstallationDeletion {
    QStringList dropped; // end users dropped with their rows
    DdlFailures kept; // end users whose DROP USER failed: they keep their rows, and the installation its row
    qint64 scriptRows = 0;
    bool rowDeleted = false;
};
InstallationDeletion deleteInstallation(db::Session& session, int userIndex, const QString& userName);

// The installation an end user name is registered in already, if any.
std::optional<int> endUserInstallation(db::Session& session, const QString& name);
bool oracleUserExists(db::Session& session, const QString& name);

// The take-over of an installation's application users (its ISEC_USERS) as end users: each application user not yet
// an end user becomes the Oracle user V<index><name> (created on the main session first), then, on the installation's
// session, its end-user row is inserted and the application user renamed; those two are committed only together, and
// rolled back (and the new Oracle user dropped again) when either fails. A name that is no valid Oracle name is left
// as it is.
struct TakeOver {
    QStringList takenOver; // the new names
    QStringList invalidNames; // application users left alone, their names being no valid Oracle names
    QStringList failed; // "name: reason"
};
TakeOver takeOverApplicationUsers(db::Session& main, db::Session& installation, const InstallationRow& row);

// The group rights block (groupRightsBlock) on the installation's session, logged on as `user`: `kind` holds "G",
// "X" and/or "U". Returns how many of its statements failed; throws OracleError when the block itself fails.
int runGroupRights(db::Session& installation, const QString& kind, const QString& user, const InstallationRow& row);

// The invalid objects of an owner in the list order (name and type).
struct ObjectName {
    QString name;
    QString type;
};
std::vector<ObjectName> invalidObjects(db::Session& session, const QString& owner);
// ALTER ... COMPILE of one object; errors are of no interest (the object stays invalid and shows so).
void compileObject(db::Session& session, const QString& type, const QString& owner, const QString& name);

// Every invalid object of the owner created again from its definition, read and run on the owner's own session:
// each definition passes the substitution first; an object that fails does not stop the rest.
struct Recreation {
    int objects = 0;
    QStringList failed; // "TYPE NAME: message"
};
Recreation recreateInvalidObjects(db::Session& ownerSession, const QString& owner,
    const std::function<QString(const QString&)>& substitute, const std::function<void()>& keepAlive = {});

// The triggers of an import log (the log's text) run on a session in order, each after the substitution; the ones
// that fail (or that the log cut off) are listed with "NOK:  " and their first line.
struct LogRepair {
    int triggers = 0;
    QStringList nok;
};
LogRepair runLogTriggers(db::Session& session, QStringView log,
    const std::function<QString(const QString&)>& substitute, const std::function<void()>& keepAlive = {});

// A text file as the installations' tools write them: UTF-8, or else the Windows code page; nullopt when it cannot
// be read.
std::optional<QString> readHostingFile(const QString& path);

// The audit files of the installations' directory, all read before anything is changed: each split into its units
// at its "/" lines (a last unit without one counts too).
struct AuditFile {
    QString name;
    QStringList units;
};
struct AuditFiles {
    std::vector<AuditFile> files; // in their compile order
    QStringList missing; // files not found or not readable
};
AuditFiles readAuditFiles(const QString& directory);
// Drops the parameter trigger and the audit server package of the user, then compiles every file's units on the
// installation's session. Returns how many files failed (a file fails when one of its units does).
int compileAuditFiles(db::Session& installation, const QString& userVoxa, const AuditFiles& files,
    const std::function<QString(const QString&)>& substitute, const std::function<void()>& keepAlive = {});

// The copy of an installation's imported script table (its first schema user's own VEXO_EXS) into the shared one.
struct ScriptTableCopy {
    enum class Outcome { Copied, RowsExist, NoImportedTable } outcome = Outcome::Copied;
    int rows = 0;
};
ScriptTableCopy copyScriptTable(db::Session& installation, const QString& userName);

} // namespace deploy
