#include "develop/register_sqltools.h"

#include "deploy/runnerregistry.h"
#include "develop/checkVer.h"
#include "develop/mastDeta.h"
#include "develop/partSQL.h"
#include "develop/plStru.h"
#include "develop/toolwindow.h"
#include "shell/Main.h"
#include "shell/commandline.h"
#include "shell/windowregistry.h"

#include <QTimer>

#include <memory>
#include <optional>

namespace develop {

namespace {

QString inLanguage(const TfmMain& main, const char* english, const char* slovenian)
{
    return QString::fromUtf8(main.currLanguage == QLatin1String("SLO") ? slovenian : english);
}

// IZVEDISQL: the script window runs the statement file (found whatever the case of its name) and writes the output
// pane under the organisation header to the result file, also when a statement failed; the command fails when a
// statement failed, the file could not be read, a transaction was left open or the result could not be written.
deploy::RunnerCommandResult runStatementFile(const deploy::RunnerCommandContext& context)
{
    TfmMain& main = context.main;
    const deploy::RunnerCommand& c = context.command;
    auto* w = makeToolWindow<TfmSQLPart>(main, QStringLiteral("fmSQLPart_run"));
    w->pAuto = true;
    w->pFile = shell::resolveFileNameIgnoringCase(c.p1, main.environment().workingDir);
    w->pShraniFile = c.resultName;
    // Nobody watches the window: its work starts as soon as it is shown.
    w->tiStart->setInterval(0);
    auto outcome = std::make_shared<std::optional<deploy::RunnerCommandResult>>();
    QObject::connect(w, &TfmSQLPart::unattendedFinished, w, [outcome](bool ok, const QString& message) {
        *outcome = deploy::RunnerCommandResult { ok, message };
    });
    deploy::runModal(w);
    if (!outcome->has_value())
        return { false, inLanguage(main, "the statement file was not run", "datoteka s stavki ni bila izvedena") };
    return **outcome;
}

// VERSION: the version check compares the owner's units with the version file (the runner has found it whatever its
// case and cleared VersionOK); the window sets VersionOK when nothing differed, writes each difference on the error
// output otherwise, and closes either way.
deploy::RunnerCommandResult runVersionCheck(const deploy::RunnerCommandContext& context)
{
    TfmMain& main = context.main;
    const deploy::RunnerCommand& c = context.command;
    auto* w = makeToolWindow<TfmCheckVersion>(main, QStringLiteral("fmCheckVersion_run"));
    w->pFile = c.p1;
    // Without a user on the line, the owner of the settings, else the connected user.
    if (!c.p2.isEmpty())
        w->pUser = c.p2;
    else if (w->pUser.isEmpty())
        w->pUser = main.connUser;
    w->pObjects = c.p3;
    w->pAuto = true;
    w->tiEnd->setInterval(0);
    auto outcome = std::make_shared<std::optional<bool>>();
    QObject::connect(w, &TfmCheckVersion::unattendedFinished, w, [outcome](bool ok, const QString&) { *outcome = ok; });
    deploy::runModal(w);
    if (!outcome->has_value())
        return { false, inLanguage(main, "the version check did not run", "preverjanje verzij ni bilo izvedeno") };
    return { **outcome, {} };
}

} // namespace

void registerSqlToolWindows()
{
    const shell::WindowOpener script = [](TfmMain& main) { openSQLPart(main); };
    shell::registerWindowOpener(QStringLiteral("mmScript"), script);
    const shell::WindowOpener masterDetail = [](TfmMain& main) { openMasterDetail(main); };
    shell::registerWindowOpener(QStringLiteral("mmMasterDetail"), masterDetail);
    const shell::WindowOpener sources = [](TfmMain& main) { openPlsqlStructure(main); };
    shell::registerWindowOpener(QStringLiteral("mmPLSQLStru"), sources);
    const shell::WindowOpener versions = [](TfmMain& main) { openCheckVersion(main); };
    shell::registerWindowOpener(QStringLiteral("mmVersionCheck"), versions);
    deploy::registerRunnerCommand(QStringLiteral("IZVEDISQL"), runStatementFile);
    deploy::registerRunnerCommand(QStringLiteral("VERSION"), runVersionCheck);
}

} // namespace develop
