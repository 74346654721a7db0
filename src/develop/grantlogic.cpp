#include "develop/grantlogic.h"

#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "db/sqltext.h"

#include <QRegularExpression>

namespace develop {

namespace {

const shell::BilingualText noRights
    = { "Give the rights to grant: object privileges separated by commas, such as SELECT, INSERT or ALL.",
          "Vpišite pravice: objektne privilegije, ločene z vejico, na primer SELECT, INSERT ali ALL." };
const shell::BilingualText badRight = { "\"%1\" is not an object privilege; the rights are a list such as SELECT, "
                                        "INSERT, UPDATE, DELETE, or ALL alone.",
    "\"%1\" ni objektni privilegij; pravice so seznam, na primer SELECT, INSERT, UPDATE, DELETE, ali samo ALL." };
const shell::BilingualText allAlone
    = { "ALL grants every privilege; it stands alone in the rights.", "ALL dodeli vse privilegije; stoji sam." };
const shell::BilingualText noGrantee
    = { "Give the grantee: a user, a role or PUBLIC.", "Vpišite uporabnika: uporabnika, vlogo ali PUBLIC." };
const shell::BilingualText badGrantee
    = { "\"%1\" is not the name of a user or a role.", "\"%1\" ni ime uporabnika ali vloge." };
const shell::BilingualText missingGrantee = { "There is no user or role %1.", "Uporabnik ali vloga %1 ne obstaja." };
const shell::BilingualText noOwner = { "Give the owner of the objects.", "Vpišite lastnika objektov." };
const shell::BilingualText badOwner = { "\"%1\" is not the name of a schema.", "\"%1\" ni ime sheme." };
const shell::BilingualText noTypes = { "Give the types of the objects, such as TABLE,PROCEDURE.",
    "Vpišite tipe objektov, na primer TABLE,PROCEDURE." };

// Oracle's object privileges, as GRANT ... ON object takes them.
const QStringList objectPrivileges = { QStringLiteral("ALTER"), QStringLiteral("DEBUG"), QStringLiteral("DELETE"),
    QStringLiteral("EXECUTE"), QStringLiteral("FLASHBACK"), QStringLiteral("INDEX"), QStringLiteral("INSERT"),
    QStringLiteral("ON COMMIT REFRESH"), QStringLiteral("QUERY REWRITE"), QStringLiteral("READ"),
    QStringLiteral("REFERENCES"), QStringLiteral("SELECT"), QStringLiteral("UNDER"), QStringLiteral("UPDATE"),
    QStringLiteral("WRITE") };

// A name as typed: an ordinary identifier (upper-cased) or a double-quoted one (kept as written); none otherwise.
std::optional<QString> nameOf(const QString& typed)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    static const QRegularExpression quoted(QStringLiteral("^\"([^\"]{1,128})\"$"));
    const QString t = typed.trimmed();
    if (plain.match(t).hasMatch())
        return t.toUpper();
    if (const QRegularExpressionMatch m = quoted.match(t); m.hasMatch())
        return m.captured(1);
    return std::nullopt;
}

QString quoted(const QString& name)
{
    return db::sqltext::quotedIdentifier(name);
}

} // namespace

GrantPlan planGrant(const GrantRequest& request)
{
    GrantPlan plan;
    // Owner.
    if (request.owner.trimmed().isEmpty()) {
        plan.problem = shell::fill(noOwner);
        return plan;
    }
    const std::optional<QString> owner = nameOf(request.owner);
    if (!owner) {
        plan.problem = shell::fill(badOwner, { request.owner.trimmed() });
        return plan;
    }
    plan.owner = *owner;
    // Types.
    plan.types = request.types.trimmed().toUpper();
    if (plan.types.isEmpty()) {
        plan.problem = shell::fill(noTypes);
        return plan;
    }
    // Rights.
    QStringList rights;
    for (const QString& part : request.rights.split(QLatin1Char(','))) {
        const QString right = part.simplified().toUpper();
        if (right.isEmpty())
            continue;
        if (right == QLatin1String("ALL") || right == QLatin1String("ALL PRIVILEGES")) {
            rights << right;
            continue;
        }
        if (!objectPrivileges.contains(right)) {
            plan.problem = shell::fill(badRight, { part.trimmed() });
            return plan;
        }
        if (!rights.contains(right))
            rights << right;
    }
    if (rights.isEmpty()) {
        plan.problem = shell::fill(noRights);
        return plan;
    }
    if (rights.size() > 1
        && (rights.contains(QLatin1String("ALL")) || rights.contains(QLatin1String("ALL PRIVILEGES")))) {
        plan.problem = shell::fill(allAlone);
        return plan;
    }
    plan.rights = rights.join(QStringLiteral(", "));
    // Grantee.
    const QString typed = request.grantee.trimmed();
    if (typed.isEmpty()) {
        plan.problem = shell::fill(noGrantee);
        return plan;
    }
    QString granteeText;
    if (typed.toUpper() == QLatin1String("PUBLIC")) {
        plan.grantee = QStringLiteral("PUBLIC");
        granteeText = plan.grantee;
    } else {
        const std::optional<QString> grantee = nameOf(typed);
        if (!grantee) {
            plan.problem = shell::fill(badGrantee, { typed });
            return plan;
        }
        plan.grantee = *grantee;
        granteeText = quoted(*grantee);
    }
    const QString action = request.grant ? QStringLiteral("GRANT ") : QStringLiteral("REVOKE ");
    const QString word = request.grant ? QStringLiteral(" TO ") : QStringLiteral(" FROM ");
    const QString on = QStringLiteral(" ON ") + quoted(plan.owner) + QLatin1Char('.');
    plan.statements.tablePrefix = action + plan.rights + on;
    plan.statements.otherPrefix = action + QStringLiteral("EXECUTE") + on;
    plan.statements.suffix = word + granteeText;
    return plan;
}

QString grantStatement(const GrantStatements& statements, const QString& objectType, const QString& objectName)
{
    const QString& prefix = objectType == QLatin1String("TABLE") ? statements.tablePrefix : statements.otherPrefix;
    return prefix + quoted(objectName) + statements.suffix;
}

std::optional<shell::FilledText> checkGrantee(db::Session& session, const QString& grantee)
{
    if (grantee == QLatin1String("PUBLIC"))
        return std::nullopt;
    db::Query users(&session);
    users.setSql(QStringLiteral("select count(*) from all_users where username = :g"));
    users.setVariable(QStringLiteral("g"), grantee);
    users.execute();
    if (users.field(0).toLongLong() > 0)
        return std::nullopt;
    try {
        db::Query roles(&session);
        roles.setSql(QStringLiteral("select count(*) from dba_roles where role = :g"));
        roles.setVariable(QStringLiteral("g"), grantee);
        roles.execute();
        if (roles.field(0).toLongLong() > 0)
            return std::nullopt;
    } catch (const db::OracleError&) {
        // Roles cannot be read here: the server judges the grantee itself.
        return std::nullopt;
    }
    return shell::fill(missingGrantee, { grantee });
}

bool grantProcedureExists(db::Session& session, const QString& owner)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("select count(*) from all_objects where owner = :o and object_name = 'DODELIPRAVICE' "
                            "and object_type = 'PROCEDURE'"));
    q.setVariable(QStringLiteral("o"), owner);
    q.execute();
    return q.field(0).toLongLong() > 0;
}

QString missingProcedureText(const QString& ownerAsTyped)
{
    return QStringLiteral("PROCEDURE ") + ownerAsTyped + QStringLiteral(".DODELIPRAVICE NE OBSTAJA !");
}

QString grantBlock(bool ownObjects, const QString& owner)
{
    // Own objects: each statement is parsed (and so run) through DBMS_SQL. Another owner's: that owner's procedure
    // runs it with the owner's rights. A failed statement counts, and the run goes on.
    const QString run = ownObjects ? QStringLiteral("      c := dbms_sql.open_cursor;\n"
                                                    "      begin\n"
                                                    "        dbms_sql.parse(c, stavek, dbms_sql.native);\n"
                                                    "      exception\n"
                                                    "        when others then\n"
                                                    "          dbms_sql.close_cursor(c);\n"
                                                    "          raise;\n"
                                                    "      end;\n"
                                                    "      dbms_sql.close_cursor(c);\n")
                                   : QStringLiteral("      %1.dodeliPravice(stavek);\n").arg(quoted(owner));
    return QStringLiteral(
        "declare\n"
        "  vFilter varchar2(32767) := upper(:vFilter);\n"
        "  vTip varchar2(32767) := :vTip;\n"
        "  vLastnik varchar2(32767) := :vLastnik;\n"
        "  izhod varchar2(32767) := '';\n"
        "  napak integer := 0;\n"
        "  stavek varchar2(32767);\n"
        "  c integer;\n"
        "begin\n"
        "  for o in (select object_type, object_name from all_objects\n"
        "             where owner = vLastnik and object_name like vFilter\n"
        "               and instr(vTip, object_type) > 0 and object_name <> 'PCKSEMAPHORSERVER'%1) loop\n"
        "    if o.object_type = 'TABLE' then\n"
        "      stavek := :vTablePrefix;\n"
        "    else\n"
        "      stavek := :vOtherPrefix;\n"
        "    end if;\n"
        "    stavek := stavek || '\"' || replace(o.object_name, '\"', '\"\"') || '\"' || :vSuffix;\n"
        "    begin\n"
        "%2"
        "    exception\n"
        "      when others then\n"
        "        napak := napak + 1;\n"
        "        izhod := izhod || o.object_name || chr(13) || chr(10);\n"
        "        if napak > %3 then\n"
        "          izhod := izhod || '%4' || chr(13) || chr(10);\n"
        "          exit;\n"
        "        end if;\n"
        "    end;\n"
        "  end loop;\n"
        "  if napak = 0 then\n"
        "    :vIzhod := 'OK';\n"
        "  else\n"
        "    :vIzhod := izhod;\n"
        "  end if;\n"
        "end;")
        .arg(ownObjects ? QString() : QStringLiteral(" and object_name <> 'DODELIPRAVICE'"), run)
        .arg(grantFailureLimit)
        .arg(QString::fromUtf8(grantOverLimitLine));
}

GrantOutcome runGrant(db::Session& session, const GrantPlan& plan, const GrantRequest& request, bool ownObjects)
{
    GrantOutcome outcome;
    if (!ownObjects && !grantProcedureExists(session, plan.owner)) {
        outcome.blockFailed = true;
        outcome.procedureMissing = true;
        outcome.result = missingProcedureText(request.owner.trimmed());
        return outcome;
    }
    db::Query block(&session);
    block.setSql(grantBlock(ownObjects, plan.owner));
    block.setVariable(QStringLiteral("vFilter"), request.filter);
    block.setVariable(QStringLiteral("vTip"), plan.types);
    block.setVariable(QStringLiteral("vLastnik"), plan.owner);
    block.setVariable(QStringLiteral("vTablePrefix"), plan.statements.tablePrefix);
    block.setVariable(QStringLiteral("vOtherPrefix"), plan.statements.otherPrefix);
    block.setVariable(QStringLiteral("vSuffix"), plan.statements.suffix);
    block.declareVariable(QStringLiteral("vIzhod"), db::BindType::String, db::BindDirection::Out);
    try {
        block.execute();
    } catch (const db::OracleError& e) {
        outcome.blockFailed = true;
        // The server's own message says what went wrong; the procedure is named as missing only when it is.
        if (!ownObjects && !grantProcedureExists(session, plan.owner)) {
            outcome.procedureMissing = true;
            outcome.result = missingProcedureText(request.owner.trimmed());
        } else {
            outcome.result = (ownObjects ? QString::fromUtf8(ownGrantBlockFailedText) + QLatin1Char('\n') : QString())
                + e.message();
        }
        return outcome;
    }
    outcome.result = block.getVariable(QStringLiteral("vIzhod")).toString();
    if (outcome.result == QLatin1String("OK")) {
        outcome.ok = true;
        return outcome;
    }
    for (const QString& line : outcome.result.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line == QString::fromUtf8(grantOverLimitLine))
            outcome.overLimit = true;
        else
            outcome.failed << line;
    }
    return outcome;
}

} // namespace develop
