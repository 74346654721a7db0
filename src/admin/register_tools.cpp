// Openers of the instance check, server log and session tool windows, and their unattended commands.
#include "admin/register_tools.h"

#include "admin/beriFile.h"
#include "admin/longLogins.h"
#include "admin/pipes.h"
#include "admin/sysCheck.h"
#include "admin/vexoLog.h"
#include "admin/windowsupport.h"
#include "deploy/runnerregistry.h"
#include "shell/Main.h"
#include "shell/screenfit.h"
#include "shell/themedgrid.h"
#include "shell/windowregistry.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace admin {

namespace {

QString say(const TfmMain& main, const char* english, const char* slovene)
{
    return QString::fromUtf8(slovenian(main) ? slovene : english);
}

// SISTEM: the check window writes both reports and closes. A "!" report is a finding; the run fails only when a
// report could not be written or a section of the check failed.
deploy::RunnerCommandResult runSistem(const deploy::RunnerCommandContext& context)
{
    TfmMain& main = context.main;
    QPointer<TfmSysCheck> w = new TfmSysCheck(main, &main);
    w->setObjectName(QStringLiteral("fmSysCheck_run"));
    auto finished = std::make_shared<bool>(false);
    QObject::connect(w, &TfmSysCheck::checkFinished, w, [finished] { *finished = true; });
    w->startUnattended(context.command.resultName, context.command.secondResultName);
    deploy::runModal(w);
    if (!w)
        return { false, say(main, "the check window went before its reports were written", "okno pregleda se je zaprlo pred zapisom poročil") };
    const TfmSysCheck::Outcome outcome = w->lastOutcome();
    w->deleteLater();
    if (!*finished)
        return { false, say(main, "the check was closed before it ended", "pregled je bil zaprt pred koncem") };
    if (!outcome.done)
        return { false, outcome.error };
    if (outcome.sectionFailed)
        return { false,
            say(main, "a part of the instance check failed (its NAPAKA line is in %1)", "del pregleda ni uspel (vrstica NAPAKA je v %1)")
                .arg(outcome.reportFile) };
    return { true, {} };
}

// SHOWLOG: the log viewer reads the kind's log, writes the list in its saved form to the result file and closes.
deploy::RunnerCommandResult runShowLog(const deploy::RunnerCommandContext& context)
{
    // Several installations share one server log: the command has no effect there.
    if (context.command.severalInstallations)
        return { true, {} };
    TfmMain& main = context.main;
    QPointer<TfmVexoLog> w = new TfmVexoLog(main, &main);
    w->setObjectName(QStringLiteral("fmVexoLog_run"));
    auto result = std::make_shared<std::optional<deploy::RunnerCommandResult>>();
    const QString file = context.command.resultName;
    QObject::connect(w, &TfmVexoLog::readFinished, w, [w, result, file, &main](bool ok) {
        if (!ok) {
            *result = deploy::RunnerCommandResult { false, w->lastError() };
        } else {
            QString error;
            if (w->saveTo(file, &error))
                *result = deploy::RunnerCommandResult { true, {} };
            else
                *result = deploy::RunnerCommandResult { false,
                    say(main, "the log list could not be written: %1", "seznama dnevnika ni bilo mogoče zapisati: %1").arg(error) };
        }
        w->close();
    });
    w->startUnattended(context.command.p1);
    deploy::runModal(w);
    if (w)
        w->close();
    if (!result->has_value())
        return { false, say(main, "the log window was closed before the log was read", "okno dnevnika je bilo zaprto pred branjem") };
    return **result;
}

// A window of the menu, shown inside the screen.
void show(QWidget* window)
{
    window->show();
    shell::fitOnScreen(window);
}

} // namespace

void registerToolWindows()
{
    shell::installThemedGrid();
    // Hidden when closed: the main window keeps them, and they go with it. The log viewer frees itself.
    shell::registerWindowOpener(QStringLiteral("mmSistem"), [](TfmMain& main) { show(new TfmSysCheck(main, &main)); });
    shell::registerWindowOpener(QStringLiteral("mmShowQUANDRELlog"), [](TfmMain& main) { show(new TfmVexoLog(main, &main)); });
    shell::registerWindowOpener(QStringLiteral("mmLongLogin"), [](TfmMain& main) { show(new TfmLongLogins(main, &main)); });
    shell::registerWindowOpener(QStringLiteral("mmPipe"), [](TfmMain& main) { show(new TfmPipes(main, &main)); });
    shell::registerWindowOpener(QStringLiteral("mmShowOraclesfile"), [](TfmMain& main) { show(new TfmBeriFile(main, &main)); });
    deploy::registerRunnerCommand(QStringLiteral("SISTEM"), runSistem);
    deploy::registerRunnerCommand(QStringLiteral("SHOWLOG"), runShowLog);
}

} // namespace admin
