// Bulk grants apart from their window: the checks of what the user typed (a list of object privileges, a grantee
// that is a user, a role or PUBLIC, an owner that is a name), the statements the grant block runs for each object,
// and the block itself, which grants or revokes on every object of an owner whose name matches a filter and whose
// type is in a list, on the connected user's objects itself and on another owner's through that owner's procedure
// dodeliPravice.
#pragma once

#include "shell/bilingual.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Session;
}

namespace develop {

inline constexpr const char* defaultGrantTypes = "TABLE,PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY";
inline constexpr const char* defaultGrantRights = "ALL";
inline constexpr const char* defaultGrantee = "ZDR";
// More failed objects than this end the run with the line overLimitLine.
inline constexpr int grantFailureLimit = 50;
inline constexpr const char* grantOverLimitLine = " VEČ KOT 50 NAPAK";

// What the window's edits hold.
struct GrantRequest {
    QString owner; // as typed
    QString filter = QStringLiteral("%");
    QString types = QString::fromLatin1(defaultGrantTypes);
    QString rights = QString::fromLatin1(defaultGrantRights);
    QString grantee = QString::fromLatin1(defaultGrantee);
    bool grant = true; // false: revoke
};

// The statement of each object is a prefix by its kind, the object's name in double quotes (inner quotes doubled)
// and a suffix with the grantee: GRANT SELECT, INSERT ON "VOXA"."ITEMS" TO "ZDR", GRANT EXECUTE ON "VOXA"."P" TO
// "ZDR", REVOKE ALL ON "VOXA"."ITEMS" FROM PUBLIC.
struct GrantStatements {
    QString tablePrefix;
    QString otherPrefix;
    QString suffix;
};

struct GrantPlan {
    std::optional<shell::FilledText> problem; // why nothing can be run
    QString owner; // the owner's name as the dictionary holds it
    QString grantee; // the grantee's name as the dictionary holds it, or PUBLIC
    QString rights; // the privileges in upper case, joined by ", "
    QString types; // the type list in upper case
    GrantStatements statements;
};

// Checks what was typed and makes the statements' parts. Rights: object privileges separated by commas (ALL or ALL
// PRIVILEGES alone). Grantee and owner: a name (upper-cased) or a double-quoted name (kept); the grantee may be
// PUBLIC. Nothing typed is ever pasted into a statement unchecked.
GrantPlan planGrant(const GrantRequest& request);
// The statement for one object: the table prefix for a TABLE, the other one for every other type.
QString grantStatement(const GrantStatements& statements, const QString& objectType, const QString& objectName);

// Whether the grantee exists as a user or a role (PUBLIC always does); the reason when it does not. Roles are read
// from DBA_ROLES; a session that may not read it leaves roles to the server's own check.
std::optional<shell::FilledText> checkGrantee(db::Session& session, const QString& grantee);

// Whether the owner's procedure dodeliPravice can be seen.
bool grantProcedureExists(db::Session& session, const QString& owner);

// The block's own texts (Slovenian as the application's server side has them).
QString missingProcedureText(const QString& ownerAsTyped);
inline constexpr const char* ownGrantBlockFailedText = "NAPAKA PRI KLICANJU PROCEDURE ZA DODELJEVANJU PRAVIC!";

// The block for the connected user's own objects (ownObjects) or for another owner's. Binds: vFilter, vTip,
// vLastnik, vTablePrefix, vOtherPrefix, vSuffix (in) and vIzhod (out): "OK", or the failed objects' names, each
// followed by CR LF (with grantOverLimitLine after the 51st).
QString grantBlock(bool ownObjects, const QString& owner);

struct GrantOutcome {
    bool ok = false; // every statement succeeded
    QString result; // what the window shows: "OK", the failed names one a line, or why the block failed
    QStringList failed; // the objects whose statement failed
    bool overLimit = false;
    bool blockFailed = false; // the block did not run (result holds why)
    bool procedureMissing = false;
};
// Runs the plan's block on the session; ownObjects when the owner is the connected user. GRANT and REVOKE commit.
GrantOutcome runGrant(db::Session& session, const GrantPlan& plan, const GrantRequest& request, bool ownObjects);

} // namespace develop
