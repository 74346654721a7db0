#include "deploy/commandrun.h"

#include "deploy/commandtable.h"
#include "deploy/resultfiles.h"
#include "shell/mainservices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <memory>

namespace deploy {

namespace {

bool is(const QString& word, const char* name)
{
    return word == QLatin1String(name);
}

// The parameters of a window command that name files or directories to read or write.
std::vector<QString*> fileParameters(RunnerCommand& c)
{
    const QString& w = c.word;
    if (is(w, "SCRIPT"))
        return { &c.p2 };
    if (is(w, "REFRESH") || is(w, "IZVEDISQL") || is(w, "VERSION"))
        return { &c.p1 };
    if (is(w, "COMPARE"))
        return { &c.p1, &c.p2 };
    return {};
}

} // namespace

QString errorsOwner(
    const QString& p1, const QString& connUser, bool several, const QString& userVoxa, const QString& userBildor)
{
    QString owner = p1.isEmpty() || is(p1, "AUDIT") ? connUser.toUpper() : p1;
    if (several) {
        if (is(owner, "VOXA") && !userVoxa.isEmpty())
            owner = userVoxa;
        else if (is(owner, "BILDOR") && !userBildor.isEmpty())
            owner = userBildor;
    }
    return owner;
}

QString grantGrantee(const QString& owner, const QString& grantee, bool several)
{
    if (several && is(grantee, "ZDR"))
        return QStringLiteral("G") + owner.mid(1, 10);
    return grantee;
}

shell::FilledText unfinishedScript(const QString& name, const ScriptState& state)
{
    const shell::FilledText first = state.firstFailedRow > 0
        ? shell::fill(runnertext::scriptFirstFailedRow, { QString::number(state.firstFailedRow), state.firstError })
        : shell::FilledText();
    return shell::fill(runnertext::scriptUnfinished,
        std::vector<shell::FilledText> { name, QString::number(state.notExecuted), QString::number(state.rows()),
            QString::number(state.failed), first });
}

QStringList lastVersionNames(const QString& list)
{
    QStringList names;
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

RunnerCommand normaliseWindowCommand(const shell::ParsedCommand& parsed, int line, const NormaliseInput& input)
{
    RunnerCommand c;
    c.word = parsed.command;
    c.p1 = parsed.p1;
    c.p2 = parsed.p2;
    c.p3 = parsed.p3;
    c.line = line;
    c.severalInstallations = input.severalInstallations;
    const auto code = [&input] { return input.organisationCode ? input.organisationCode() : QString(); };
    const QString& w = c.word;
    if (is(w, "SCRIPT")) {
        if (c.p2.isEmpty())
            c.p2 = input.defaultScriptDirectory;
    } else if (is(w, "GRANT")) {
        c.p2 = grantGrantee(c.p1, c.p2, input.severalInstallations);
    } else if (is(w, "COMPARE")) {
        const QString name = c.p3.isEmpty() ? QString::fromLatin1(defaultCompareResult) : c.p3;
        c.resultName = makeResultFileName(name, QStringLiteral("DF"), code(), input.resultDirectory).name;
    } else if (is(w, "CHECK_TABLES")) {
        for (QString* p : { &c.p1, &c.p2 }) {
            if (p->compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                p->clear();
        }
        c.p3 = c.p3.compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CASCADE") : QString();
    } else if (is(w, "SISTEM")) {
        const QString organisation = code();
        const QString name = c.p1.isEmpty() ? QString::fromLatin1(defaultSistemReport) : c.p1;
        const ResultFileName report
            = makeResultFileName(name, QStringLiteral("SI"), organisation, input.resultDirectory);
        c.resultName = report.name;
        c.secondResultName = backupReportName(report, organisation);
    } else if (is(w, "SHOWLOG")) {
        // The list goes to the result directory: LG, the organisation code, "_", the kind.
        c.resultName = makeResultFileName(QString(), QStringLiteral("LG"), code(), input.resultDirectory).name
            + QLatin1Char('_') + c.p1 + QStringLiteral(".txt");
    } else if (is(w, "IZVEDISQL")) {
        c.resultName = makeResultFileName(c.p1, QStringLiteral("QU"), code(), input.resultDirectory).name
            + QStringLiteral(".txt");
    } else if (is(w, "VERSION")) {
        c.p1 += QStringLiteral(".VER");
        if (c.p3.isEmpty())
            c.p3 = QStringLiteral("ALL");
    } else if (is(w, "ERRORS")) {
        c.p1 = errorsOwner(c.p1, input.connUser, input.severalInstallations, input.userVoxa, input.userBildor);
    }
    return c;
}

CommandRun::CommandRun(RunnerHost& host, QStringList lines, std::function<qint64()> clock)
    : host(host)
    , lines(std::move(lines))
    , now(std::move(clock))
{
    if (!now) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        now = [timer] { return timer->elapsed(); };
    }
    runStartedAt = now();
}

QString CommandRun::say(const RunnerText& text, const QStringList& args) const
{
    return runnerText(text, host.language(), args);
}

void CommandRun::note(const RunnerText& text, const std::vector<shell::FilledText>& args)
{
    const QString where = currentInstance.isEmpty() ? QString() : currentInstance + QStringLiteral(": ");
    host.inform(clockTime() + where + runnerMessage(text, host.language(), args));
}

QString CommandRun::clockTime() const
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")); // a scheduler's log may keep no times
}

shell::FilledText CommandRun::statementCounts(const StatementCounts& counts)
{
    return shell::fill(runnertext::statementCounts,
        { QString::number(counts.run), QString::number(counts.failed), QString::number(counts.left) });
}

QString CommandRun::seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1);
}

QString CommandRun::shownCommand(const shell::ParsedCommand& c)
{
    // A password never goes into a log.
    const QString p2 = is(c.command, "CONNECT") && !c.p2.isEmpty() ? QStringLiteral("***") : c.p2;
    QStringList parts { c.command, c.p1, p2, c.p3 };
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    for (QString& p : parts)
        if (p.contains(QLatin1Char(' ')))
            p = QLatin1Char('"') + p + QLatin1Char('"');
    return parts.join(QLatin1Char(' '));
}

void CommandRun::statementsRan(const StatementCounts& counts)
{
    commandStatements = counts;
    // A long script says how far it got now and then, never more often than every few seconds.
    const qint64 at = now();
    if (at - lastProgressAt < progressIntervalMs)
        return;
    lastProgressAt = at;
    note(runnertext::scriptProgress,
        { QString::number(state.line), QString::number(counts.run), QString::number(counts.failed),
            QString::number(counts.left), seconds(at - commandStartedAt) });
}

QString CommandRun::summary(int status) const
{
    const shell::FilledText counts = totals.run + totals.failed + totals.left > 0
        ? statementCounts({ totals.run, totals.failed, totals.left })
        : shell::FilledText();
    return clockTime()
        + runnerMessage(runnertext::runSummary, host.language(),
            std::vector<shell::FilledText> { QString::number(status), seconds(now() - runStartedAt),
                QString::number(totals.commands), QString::number(totals.commandsFailed), counts });
}

void CommandRun::fail(int status, const QString& text, const QString& errorFileLine)
{
    RunFailure f;
    f.instance = currentInstance;
    f.line = state.line;
    f.text = text;
    const QString where = currentInstance.isEmpty() ? QString() : currentInstance + QStringLiteral(": ");
    f.errorFileLine
        = errorFileLine.isEmpty() ? where + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) : errorFileLine;
    f.status = status;
    failures_.push_back(f);
    ++state.failures;
    host.report(where + text);
}

void CommandRun::fail(const RunnerText& text, const QStringList& args, int status)
{
    fail(status, say(text, args));
}

QString CommandRun::withReason(const QString& text) const
{
    const QString reason = host.lastLogonFailure();
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

int CommandRun::exitStatus() const
{
    int status = 0;
    for (const RunFailure& f : failures_)
        status = std::max(status, f.status);
    if (status == 0 && std::find(verdicts.begin(), verdicts.end(), false) != verdicts.end())
        status = 1;
    return status;
}

QStringList CommandRun::errorFileLines() const
{
    QStringList result;
    for (const RunFailure& f : failures_)
        result << f.errorFileLine;
    return result;
}

void CommandRun::runOverInstances(const QStringList& aliases)
{
    const LogonValues given = host.logonValues();
    if (aliases.isEmpty()) {
        runInstance(std::nullopt);
        return;
    }
    for (const QString& alias : aliases) {
        // Each instance logs on as the command line said, not as a CONNECT of the instance before left it.
        LogonValues values = given;
        values.server = alias;
        host.setLogonValues(values);
        runInstance(alias);
        if (aborted)
            break;
    }
}

void CommandRun::runInstance(const std::optional<QString>& alias)
{
    state = InstanceState();
    currentInstance = alias.value_or(QString());
    if (alias)
        host.disconnect();
    host.shrinkMainWindow();
    if (!host.connected() && !host.logOn()) {
        const LogonValues v = host.logonValues();
        fail(2, withReason(say(runnertext::logonFailed, { v.server, v.user })));
        verdicts.push_back(false);
        return;
    }
    runList();
    verdicts.push_back(state.closeAllowed && !state.importFailed);
}

void CommandRun::runList()
{
    if (!lines.isEmpty())
        state.closeAllowed = true;
    for (const QString& text : std::as_const(lines)) {
        if (state.stop || state.skipRest || aborted)
            break;
        runLine(text);
    }
    finishList();
}

void CommandRun::finishList()
{
    const bool cutShort = state.stop || state.skipRest || aborted;
    if (host.connected() && host.largeRBSwitchedOn() && !host.switchLargeRB(false, QString()))
        fail(runnertext::largeRBNotReset, {});
    // Restricted session left on by a list that did not run to its end (or failed) would lock the users out.
    if (state.restrictedByRun && (cutShort || state.failures > 0) && host.connected()) {
        if (host.setRestrictedSession(QStringLiteral("DISABLE"))) {
            state.restrictedByRun = false;
            host.report(say(runnertext::restrictedRestored));
        } else {
            fail(1,
                say(runnertext::commandFailed,
                    { QString::number(state.line), QStringLiteral("RESTRICTEDLOGIN"), QStringLiteral("DISABLE") }));
        }
    }
}

void CommandRun::runLine(const QString& text)
{
    ++state.line;
    shell::ParsedCommand c = shell::parseCommand(text);
    // A CONNECT names VOXA or BILDOR to mean the installation's user, so it is read before the substitution.
    if (several && !is(c.command, "CONNECT") && installation)
        c = shell::parseCommand(
            shell::zamenjave(text, QStringLiteral("UKAZ"), installation->userVoxa, installation->userBildor));
    if (c.command.isEmpty()) {
        if (!text.trimmed().isEmpty())
            fail(runnertext::leadingBlank, { QString::number(state.line) }, 2);
        return;
    }
    const CommandInfo* info = findCommand(c.command);
    if (!info) {
        fail(runnertext::unknownCommand, { QString::number(state.line), c.command }, 2);
        return;
    }
    if (info->kind == CommandKind::StartupWord)
        return;
    if (several && !info->inSeveralInstallations) {
        host.report(say(runnertext::notInSeveralInstallations, { QString::number(state.line), c.command }));
        return;
    }
    const QString& w = c.command;
    if (is(w, "CONNECT") && state.line < firstRunnerConnectLine)
        return; // the start-up's logon
    // Each command says when it starts and how it ended, so that a scheduler's log shows what happened.
    const int failuresBefore = state.failures;
    const qint64 startedAt = now();
    commandStatements.reset();
    note(runnertext::commandStarted, { QString::number(state.line), shownCommand(c) });
    if (is(w, "CONNECT")) {
        runConnect(c);
    } else if (is(w, "OWNER")) {
        host.setOwner(c.p1);
    } else if (is(w, "LARGERB")) {
        runLargeRB(c);
    } else if (is(w, "RESTRICTEDLOGIN")) {
        runRestrictedLogin(c);
    } else if (is(w, "LASTVERSIONCHECK")) {
        runLastVersionCheck(c);
    } else if (is(w, "IMPORT")) {
        runImport(c);
    } else {
        runWindowCommand(c);
    }
    const bool failed = state.failures > failuresBefore;
    ++totals.commands;
    if (failed)
        ++totals.commandsFailed;
    shell::FilledText counts;
    if (commandStatements) {
        totals.run += commandStatements->run;
        totals.failed += commandStatements->failed;
        totals.left += commandStatements->left;
        counts = statementCounts(*commandStatements);
    }
    note(failed ? runnertext::commandEndedFailed : runnertext::commandEnded,
        { QString::number(state.line), w, seconds(now() - startedAt), counts });
}

void CommandRun::runConnect(const shell::ParsedCommand& c)
{
    LogonValues v = host.logonValues();
    if (several) {
        // Only the user counts: the installation's users log on with the installation's passwords.
        if (!c.p1.isEmpty())
            v.user = c.p1.toUpper();
        if (installation && is(v.user, "VOXA")) {
            v.user = installation->userVoxa;
            v.password = installation->passVoxa;
        } else if (installation && is(v.user, "BILDOR")) {
            v.user = installation->userBildor;
            v.password = installation->passBildor;
        }
        host.setLogonValues(v);
    } else {
        if (is(c.p3, "VEXOAUDT") && host.connected()) {
            QString error;
            const std::optional<bool> ready = host.auditHostReady(&error);
            if (!ready.value_or(false)) {
                // The run cannot go where it was told to: it ends here, and says why.
                fail(runnertext::auditHostMissing,
                    { QString::number(state.line), error.isEmpty() ? QString() : QStringLiteral(" (") + error + ')' });
                aborted = true;
                return;
            }
            v.server = QStringLiteral("VEXOAUDT");
        }
        if (!c.p1.isEmpty())
            v.user = c.p1.toUpper();
        host.setLogonValues(v);
        host.applyConnectPassword(c.p2);
    }
    if (!host.logOn() || !host.connected()) {
        const LogonValues now = host.logonValues();
        fail(2, withReason(say(runnertext::connectFailed, { QString::number(state.line), now.server, now.user })));
        state.skipRest = true;
    }
}

void CommandRun::scriptStoredBefore(const QString& name, const ScriptState& stored, const QString& user)
{
    const QString line = QString::number(state.line);
    // Rows stored by other users only are said: the script is not deployed under this user's name.
    if (!several && !stored.owners.isEmpty() && !stored.owners.contains(user.toUpper()))
        note(runnertext::scriptOfOtherOwners, { line, name, stored.owners.join(QStringLiteral(", ")), user });
    commandStatements = StatementCounts { 0, 0, stored.notExecuted + stored.failed };
    if (!stored.finished()) {
        // Run once means not twice, not "no more": a script left unfinished fails, for a person to finish it.
        fail(1,
            runnerMessage(runnertext::commandFailed, host.language(),
                std::vector<shell::FilledText> { line, QStringLiteral("SCRIPT"), unfinishedScript(name, stored) }));
        return;
    }
    note(runnertext::scriptDoneBefore, { line, name, QString::number(stored.executed) });
}

void CommandRun::runLargeRB(const shell::ParsedCommand& c)
{
    if (!host.switchLargeRB(!is(c.p1, "OFF"), c.p2))
        fail(runnertext::commandFailed,
            { QString::number(state.line), QStringLiteral("LARGERB"), c.p1.isEmpty() ? QStringLiteral("ON") : c.p1 });
}

void CommandRun::runRestrictedLogin(const shell::ParsedCommand& c)
{
    if (!host.setRestrictedSession(c.p1)) {
        fail(runnertext::commandFailed, { QString::number(state.line), QStringLiteral("RESTRICTEDLOGIN"), c.p1 });
        return;
    }
    if (is(c.p1, "DISABLE")) {
        state.restrictedByRun = false;
        return;
    }
    state.restrictedByRun = true;
    if (!is(c.p2, "STOP"))
        return;
    // Nobody is there to be asked whether to wait: other sessions stop the list, as the answer "terminate" would.
    const std::optional<QString> sessions = host.unrestrictedSessions();
    if (sessions && sessions->trimmed().isEmpty())
        return;
    if (host.setRestrictedSession(QStringLiteral("DISABLE")))
        state.restrictedByRun = false;
    state.stop = true;
    fail(runnertext::restrictedSessionsLeft,
        { QString::number(state.line), host.restrictedQuestion(), sessions.value_or(QString()) });
}

void CommandRun::runLastVersionCheck(const shell::ParsedCommand& c)
{
    const QStringList names = lastVersionNames(c.p1);
    std::optional<bool> executed = false;
    QString error;
    if (names.isEmpty()) {
        fail(runnertext::lastVersionEmpty, { QString::number(state.line) });
    } else {
        executed = host.lastVersionExecuted(names, several ? host.logonValues().user : QString(), &error);
        if (!executed)
            fail(runnertext::lastVersionQueryFailed, { QString::number(state.line), error });
    }
    if (executed.value_or(false))
        return;
    if (executed && !names.isEmpty())
        fail(1, say(runnertext::lastVersionMissing, { QString::number(state.line), c.p1 }), c.p1);
    state.importFailed = false;
    state.closeAllowed = true;
    state.skipRest = true;
}

void CommandRun::runImport(const shell::ParsedCommand& c)
{
    const QString command = host.loader() + QLatin1Char(' ') + c.p1;
    QString error;
    const std::optional<int> code = host.runLoader(command, &error);
    if (!code) {
        state.importFailed = true;
        fail(runnertext::importNotStarted, { QString::number(state.line), error });
        return;
    }
    if (*code != 0) {
        state.importFailed = true;
        fail(runnertext::importFailed, { QString::number(state.line), command });
        return;
    }
    state.importFailed = false;
}

void CommandRun::runWindowCommand(const shell::ParsedCommand& c)
{
    const QString line = QString::number(state.line);
    NormaliseInput input;
    input.severalInstallations = several;
    input.connUser = host.logonValues().user;
    if (installation) {
        input.userVoxa = installation->userVoxa;
        input.userBildor = installation->userBildor;
    }
    input.defaultScriptDirectory = host.defaultScriptDirectory();
    input.resultDirectory = host.resultDirectory();
    input.organisationCode = [this] { return host.organisationCode(); };
    RunnerCommand command = normaliseWindowCommand(c, state.line, input);
    // The files a command names are found through the one resolver, whatever case the command file gave them in.
    for (QString* file : fileParameters(command))
        if (!file->isEmpty())
            *file = host.resolveFile(*file);

    if (is(command.word, "SCRIPT")) {
        // A script is stored and run once (per installation's owner in the several-installations mode).
        QString error;
        const std::optional<ScriptState> stored
            = host.scriptState(command.p1, several ? input.connUser : QString(), &error);
        if (!stored) {
            fail(runnertext::scriptCountFailed, { line, error });
            return;
        }
        if (stored->rows() > 0) {
            scriptStoredBefore(command.p1, *stored, input.connUser);
            return;
        }
        host.clearScriptFailure();
    } else if (is(command.word, "COMPARE")) {
        host.prepareReportHeader();
    } else if (is(command.word, "VERSION")) {
        host.setVersionOK(false);
    }

    commandStartedAt = now();
    lastProgressAt = commandStartedAt;
    command.progress = [this](const StatementCounts& counts) { statementsRan(counts); };
    const std::optional<RunnerCommandResult> result = host.runWindowCommand(command);
    if (!result) {
        fail(runnertext::notAvailable, { line, command.word });
        return;
    }
    if (is(command.word, "VERSION")) {
        if (!result->ok || !host.versionOK()) {
            state.closeAllowed = false;
            fail(runnertext::versionNotPassed, { line, command.p1 });
            return;
        }
        // The checked file is renamed so that the same check is not made again.
        const QString copy = command.p1.left(command.p1.size() - 3) + QStringLiteral("COP");
        if (QFileInfo::exists(copy))
            QFile::remove(copy);
        if (!QFile::rename(command.p1, copy))
            fail(runnertext::versionNotRenamed, { line, command.p1, copy });
        return;
    }
    if (is(command.word, "ERRORS") && !result->ok) {
        state.closeAllowed = false;
        fail(runnertext::invalidObjectsLeft, { line, command.p1 });
        return;
    }
    if (!result->ok && result->message.isEmpty())
        fail(runnertext::commandFailedWithoutReason, { line, command.word });
    else if (!result->ok)
        fail(runnertext::commandFailed, { line, command.word, result->message });
}

} // namespace deploy
