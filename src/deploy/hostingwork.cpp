#include "deploy/hostingwork.h"

#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "deploy/hostingqueries.h"
#include "deploy/scriptexec.h"
#include "deploy/scriptfile.h"
#include "platform/codepage.h"
#include "shell/commandline.h"

#include <QFile>
#include <QFileInfo>

namespace deploy {

namespace {

void execute(db::Session& session, const QString& sql, const std::vector<std::pair<QString, QVariant>>& binds = {})
{
    db::Query q(&session);
    q.setSql(sql);
    for (const auto& [name, value] : binds)
        q.setVariable(name, value);
    q.execute();
}

void rollbackQuietly(db::Session& session)
{
    try {
        session.rollback();
    } catch (const db::OracleError&) {
        // the session is gone: nothing is left to roll back
    }
}

QString substituted(const std::function<QString(const QString&)>& substitute, const QString& text)
{
    return substitute ? substitute(text) : text;
}

void keepGoing(const std::function<void()>& keepAlive)
{
    if (keepAlive)
        keepAlive();
}

} // namespace

DdlFailures runStatements(db::Session& session, const QList<DdlStatement>& statements)
{
    DdlFailures failures;
    for (const DdlStatement& st : statements) {
        try {
            execute(session, st.sql);
        } catch (const db::OracleError& e) {
            failures.push_back({ st.shown, e.message() });
        }
    }
    return failures;
}

DdlFailures createInstallationUsers(db::Session& session, const InstallationRow& row)
{
    QList<DdlStatement> statements;
    if (!row.userVoxa.isEmpty() && !row.passVoxa.isEmpty())
        statements << schemaUserStatements(row.userVoxa, row.passVoxa);
    if (!row.userBildor.isEmpty() && !row.passBildor.isEmpty())
        statements << schemaUserStatements(row.userBildor, row.passBildor);
    return runStatements(session, statements);
}

DdlFailures changeInstallationPasswords(
    db::Session& session, const InstallationRow& row, const QString& oldPassVoxa, const QString& oldPassBildor)
{
    QList<DdlStatement> statements;
    if (!row.userVoxa.isEmpty() && row.passVoxa != oldPassVoxa)
        statements << alterPassword(row.userVoxa, row.passVoxa);
    if (!row.userBildor.isEmpty() && row.passBildor != oldPassBildor)
        statements << alterPassword(row.userBildor, row.passBildor);
    return runStatements(session, statements);
}

InstallationDeletion deleteInstallation(db::Session& session, int userIndex, const QString& userName)
{
    InstallationDeletion result;
    QStringList endUsers;
    {
        db::Query q(&session);
        q.setSql(QStringLiteral("select userName from vexo_util.vexo_inst_users where userIndex=:userIndex "
                                "order by userName"));
        q.setVariable(QStringLiteral("userIndex"), userIndex);
        q.execute();
        for (; !q.eof(); q.next())
            endUsers << q.field(0).toString();
    }
    for (const QString& name : endUsers) {
        // A name that is no simple identifier never became an Oracle user through this window; it is dropped by its
        // exact name.
        const DdlStatement drop = dropUser(sqlName(name));
        const DdlFailures failed = runStatements(session, { drop });
        if (!failed.empty()) {
            result.kept.push_back({ name, failed.front().error });
            continue;
        }
        execute(session,
            QStringLiteral("delete vexo_util.vexo_inst_users where userIndex=:userIndex and userName=:upor"),
            { { QStringLiteral("userIndex"), userIndex }, { QStringLiteral("upor"), name } });
        result.dropped << name;
    }
    db::Query scripts(&session);
    scripts.setSql(QStringLiteral("delete vexo_util.vexo_exs\nwhere script_owner=:upor"));
    scripts.setVariable(QStringLiteral("upor"), userName);
    scripts.execute();
    result.scriptRows = scripts.rowsProcessed();
    if (result.kept.empty()) {
        execute(session, QStringLiteral("delete vexo_util.vexo_instalations where userIndex= :userIndex"),
            { { QStringLiteral("userIndex"), userIndex } });
        result.rowDeleted = true;
    }
    return result;
}

std::optional<int> endUserInstallation(db::Session& session, const QString& name)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("select userIndex from vexo_util.vexo_inst_users \nwhere userName=:upor"));
    q.setVariable(QStringLiteral("upor"), name);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return q.field(0).toInt();
}

bool oracleUserExists(db::Session& session, const QString& name)
{
    db::Query q(&session);
    q.setSql(QStringLiteral("select username from all_users where userName=:upor"));
    q.setVariable(QStringLiteral("upor"), name);
    q.execute();
    return !q.eof();
}

TakeOver takeOverApplicationUsers(db::Session& main, db::Session& installation, const InstallationRow& row)
{
    TakeOver result;
    QStringList candidates;
    {
        db::Query q(&installation);
        q.setSql(QStringLiteral("select upper(username) uporabnik\n"
                                "from isec_users\n"
                                "where username not in ('VOXA') \n"
                                "minus\n"
                                "select upper(username) uporabnik \n"
                                " from vexo_util.vexo_inst_users \n"
                                " where userindex in\n"
                                "  ( select userIndex from vexo_util.vexo_instalations where userName=:upor)"));
        q.setVariable(QStringLiteral("upor"), row.userName);
        q.execute();
        for (; !q.eof(); q.next())
            candidates << q.field(0).toString();
    }
    for (const QString& user : candidates) {
        const QString name = endUserName(row.index, user);
        if (name.isEmpty()) {
            result.invalidNames << user;
            continue;
        }
        const DdlFailures created = runStatements(main, { createEndUser(name) });
        if (!created.empty()) {
            result.failed << name + QStringLiteral(": ") + created.front().error;
            continue;
        }
        const DdlFailures granted = runStatements(main, { grantConnect(name) });
        if (!granted.empty()) {
            runStatements(main, { dropUser(name) });
            result.failed << name + QStringLiteral(": ") + granted.front().error;
            continue;
        }
        try {
            execute(installation,
                QStringLiteral("insert into vexo_util.vexo_inst_users\n (userIndex,userName)\nvalues\n(:IDX,:UPOR)"),
                { { QStringLiteral("IDX"), row.index }, { QStringLiteral("UPOR"), name } });
            execute(installation,
                QStringLiteral("update isec_users\nset userName=:uporNew\nwhere upper(username)=:uporOld"),
                { { QStringLiteral("uporNew"), name }, { QStringLiteral("uporOld"), user } });
            installation.commit();
            result.takenOver << name;
        } catch (const db::OracleError& e) {
            rollbackQuietly(installation);
            // The new user stays no one's: it goes again, so a later take-over can make it anew.
            runStatements(main, { dropUser(name) });
            result.failed << name + QStringLiteral(": ") + e.message();
        }
    }
    return result;
}

int runGroupRights(db::Session& installation, const QString& kind, const QString& user, const InstallationRow& row)
{
    db::Query q(&installation);
    q.setSql(QString::fromLatin1(groupRightsBlock));
    q.setVariable(QStringLiteral("vUporabnik"), user);
    q.setVariable(QStringLiteral("grupa"), groupRole(row.userVoxa));
    q.setVariable(QStringLiteral("userVoxa"), row.userVoxa);
    q.setVariable(QStringLiteral("userBildor"), row.userBildor);
    q.setVariable(QStringLiteral("narediGrupe"), kind);
    q.setVariable(QStringLiteral("userIndex"), row.index);
    q.declareVariable(QStringLiteral("napake"), db::BindType::Integer, db::BindDirection::Out);
    q.execute();
    return q.getVariable(QStringLiteral("napake")).toInt();
}

std::vector<ObjectName> invalidObjects(db::Session& session, const QString& owner)
{
    db::Query q(&session);
    q.setSql(QString::fromLatin1(invalidObjectsSql));
    q.setVariable(QStringLiteral("lastnik"), owner);
    q.execute();
    std::vector<ObjectName> objects;
    for (; !q.eof(); q.next())
        objects.push_back({ q.field(0).toString(), q.field(1).toString() });
    return objects;
}

void compileObject(db::Session& session, const QString& type, const QString& owner, const QString& name)
{
    runStatements(session, { { compileStatement(type, owner, name), {} } });
}

Recreation recreateInvalidObjects(db::Session& ownerSession, const QString& owner,
    const std::function<QString(const QString&)>& substitute, const std::function<void()>& keepAlive)
{
    Recreation result;
    for (const ObjectName& object : invalidObjects(ownerSession, owner)) {
        ++result.objects;
        keepGoing(keepAlive);
        const QString label = object.type.trimmed() + QLatin1Char(' ') + object.name;
        try {
            const QString definition = buildObjectDDL(ownerSession, owner, object.name, object.type);
            if (definition.isEmpty()) {
                result.failed << label;
                continue;
            }
            db::Query q(&ownerSession);
            q.setSql(substituted(substitute, definition));
            q.execute();
            if (q.warning())
                result.failed << label + QStringLiteral(": ") + q.warning()->message();
        } catch (const db::OracleError& e) {
            result.failed << label + QStringLiteral(": ") + e.message();
        }
    }
    return result;
}

LogRepair runLogTriggers(db::Session& session, QStringView log,
    const std::function<QString(const QString&)>& substitute, const std::function<void()>& keepAlive)
{
    LogRepair result;
    // Each trigger runs as soon as it is read: a long log's statements are never all held at once.
    forEachTrigger(log, [&](LogTrigger&& trigger) {
        ++result.triggers;
        keepGoing(keepAlive);
        bool ok = trigger.complete;
        if (ok) {
            try {
                db::Query q(&session);
                q.setSql(substituted(substitute, trigger.statement));
                q.execute();
                ok = !q.warning();
            } catch (const db::OracleError&) {
                ok = false;
            }
        }
        if (!ok)
            result.nok << QStringLiteral("NOK:  ") + trigger.firstLine();
    });
    return result;
}

std::optional<QString> readHostingFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return platform::codepage::isValidUtf8(bytes) ? QString::fromUtf8(bytes)
                                                  : platform::codepage::windows1250ToUnicode(bytes);
}

AuditFiles readAuditFiles(const QString& directory)
{
    AuditFiles result;
    for (const QString& name : auditFileNames()) {
        const std::optional<QString> text = readHostingFile(shell::resolveFileNameIgnoringCase(name, directory));
        if (!text) {
            result.missing << name;
            continue;
        }
        QStringList lines = text->split(QLatin1Char('\n'));
        for (QString& line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        const SplitResult split = splitScript(lines);
        AuditFile audit { name, {} };
        const auto add = [&audit](const CollectedStatement& st) {
            const QString unit = st.text().trimmed();
            if (!unit.isEmpty())
                audit.units << unit;
        };
        for (const CollectedStatement& st : split.statements)
            add(st);
        add(split.tail);
        result.files.push_back(std::move(audit));
    }
    return result;
}

int compileAuditFiles(db::Session& installation, const QString& userVoxa, const AuditFiles& files,
    const std::function<QString(const QString&)>& substitute, const std::function<void()>& keepAlive)
{
    int failed = 0;
    for (size_t i = 0; i < files.files.size(); ++i) {
        // What the files make again goes first; neither may be there yet.
        if (i == 0)
            runStatements(
                installation, { { QStringLiteral("DROP TRIGGER ") + userVoxa + QStringLiteral(".BTPR107PAR"), {} } });
        if (i == 1)
            runStatements(installation,
                { { QStringLiteral("drop package ") + userVoxa + QStringLiteral(".PCKAUDITSERVER"), {} } });
        keepGoing(keepAlive);
        bool ok = true;
        for (const QString& unit : files.files[i].units) {
            try {
                db::Query q(&installation);
                q.setSql(substituted(substitute, unit));
                q.execute();
                if (q.warning())
                    ok = false;
            } catch (const db::OracleError&) {
                ok = false;
            }
        }
        if (!ok)
            ++failed;
    }
    return failed;
}

ScriptTableCopy copyScriptTable(db::Session& installation, const QString& userName)
{
    ScriptTableCopy result;
    {
        db::Query q(&installation);
        q.setSql(QStringLiteral("select * from vexo_util.vexo_exs where script_owner=:upor"));
        q.setVariable(QStringLiteral("upor"), userName);
        q.execute();
        if (!q.eof()) {
            result.outcome = ScriptTableCopy::Outcome::RowsExist;
            return result;
        }
    }
    db::Query block(&installation);
    block.setSql(QString::fromLatin1(scriptTableCopyBlock));
    block.setVariable(QStringLiteral("upor"), userName);
    block.declareVariable(QStringLiteral("prepisano"), db::BindType::Integer, db::BindDirection::Out);
    block.execute();
    const int rows = block.getVariable(QStringLiteral("prepisano")).toInt();
    if (rows < 0)
        result.outcome = ScriptTableCopy::Outcome::NoImportedTable;
    else
        result.rows = rows;
    return result;
}

} // namespace deploy
