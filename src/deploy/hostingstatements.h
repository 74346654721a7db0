// The statements the several-installations window sends for an installation ("hosting"): its Oracle users, their
// rights and passwords, the end users, recompilation and re-creation of invalid objects, the group rights block, and
// the defaults of a new installation row. Names reach DDL only as simple Oracle identifiers and passwords only in
// double quotes, so a value typed into the register can never become part of another statement.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace deploy {

// An unquoted Oracle identifier as a user or role name: a letter, then letters, digits, "_", "$" or "#", at most 30
// characters, and no reserved word. Compared as written: the caller puts the name in upper case first.
bool isSimpleIdentifier(const QString& name);

// Why a name or password typed into the register cannot be used; Ok when it can.
enum class ValueProblem { Ok, Empty, NotIdentifier, QuoteInPassword, LineBreakInPassword };
ValueProblem checkUserName(const QString& name);
// A password stands in double quotes: it may hold anything but a double quote, a line break and NUL.
ValueProblem checkPassword(const QString& password);

// A statement and how it is shown to the user: a password is shown as asterisks.
struct DdlStatement {
    QString sql;
    QString shown;
};

// The rights every schema user of an installation gets after its roles.
inline constexpr const char* schemaPrivilegePrefix
    = "GRANT EXECUTE ANY PROCEDURE,SELECT ANY DICTIONARY,SELECT ANY TABLE,UNLIMITED TABLESPACE,UPDATE ANY TABLE,"
      "DELETE ANY TABLE, INSERT ANY TABLE, CREATE SEQUENCE, DROP ANY SEQUENCE TO ";

// The three statements that make a schema user of an installation: CREATE USER, its roles, its rights. The caller
// has checked the name and the password.
QList<DdlStatement> schemaUserStatements(const QString& user, const QString& password);
DdlStatement alterPassword(const QString& user, const QString& password);
// An end user: created with its own name as its first password, then allowed to connect.
DdlStatement createEndUser(const QString& name);
DdlStatement grantConnect(const QString& name);
DdlStatement dropUser(const QString& name);

// The defaults of a new installation row: the next index after the largest one (1 in an empty table), the largest
// instance name, and the names VZAS<n> (USERNAME and USER_VOXA) and BZAS<n> (USER_BILDOR).
struct NewInstallation {
    int index = 1;
    QString instance;
    QString userName;
    QString userVoxa;
    QString userBildor;
};
NewInstallation newInstallationDefaults(std::optional<int> largestIndex, const QString& largestInstance);

// The group role of an installation: "G" and its first schema user from the second character on (VZAS1: GZAS1).
QString groupRole(const QString& userVoxa);
// The name an application user of an installation gets as an end user: "V", the installation's index and the name,
// in upper case (V3MKOS). Empty when that is no simple identifier.
QString endUserName(int installationIndex, const QString& applicationUser);

// "ALTER <type> <owner>.<name> COMPILE <suffix>": a PACKAGE is compiled with the suffix PACKAGE, a PACKAGE BODY as
// ALTER PACKAGE ... COMPILE BODY, anything else without a suffix. The type may come padded with blanks.
QString compileStatement(const QString& type, const QString& owner, const QString& name);

// The definitions an invalid object is created again from.
QString triggerDefinition(const QString& description, const QString& whenClause, const QString& body);
QString viewDefinition(const QString& viewName, const QString& text);
// "CREATE OR REPLACE " and the source lines (each without the line end it was stored with), one a line.
QString sourceDefinition(const QStringList& lines);

// The group rights block, run on an installation's session as one of its schema users. Binds: :vUporabnik (the
// user whose objects are granted), :narediGrupe ("G" makes the group and grants it to both schema users, "X"
// grants the objects, "U" grants the group to the end users), :grupa (the group role), :userVoxa, :userBildor,
// :userIndex (the installation), and :napake (OUT, how many statements failed). A role that exists already and a
// revoke of a role not held do not count as failures; a second schema user that does not exist is left out.
extern const char* const groupRightsBlock;

// The script copy block, run on an installation's session as its first schema user: the user's own imported
// VEXO_EXS goes into VEXO_UTIL.VEXO_EXS under the owner :upor, and the imported table is dropped. OUT :prepisano is
// the number of rows copied.
extern const char* const scriptTableCopyBlock;

// The audit files compiled into an installation, in their order; the first is the parameter trigger.
QStringList auditFileNames();

// The import logs of an installation, named after its first schema user: VZAS3.log and bZAS3.log.
struct ImportLogNames {
    QString first;
    QString second;
};
ImportLogNames importLogNames(const QString& userVoxa);

} // namespace deploy
