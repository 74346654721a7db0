#include "develop/register_tabletools.h"

#include "deploy/runnerregistry.h"
#include "develop/allGrant.h"
#include "develop/editpl.h"
#include "develop/projects.h"
#include "develop/sqlUtl.h"
#include "develop/tabConte.h"
#include "develop/tabUtil.h"
#include "develop/tableRef.h"
#include "develop/toolwindow.h"
#include "shell/Main.h"
#include "shell/windowregistry.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <memory>
#include <optional>

namespace develop {

namespace {

// GRANT: the grants window grants the owner's objects to the grantee, unattended, and closes; the command fails
// when an object failed (their names go to the error output with the command) or nothing could be run.
deploy::RunnerCommandResult runGrants(const deploy::RunnerCommandContext& context)
{
    TfmMain& main = context.main;
    const deploy::RunnerCommand& c = context.command;
    auto* w = makeToolWindow<TfmGrantAll>(main, QStringLiteral("fmGrantAll_run"));
    w->edFilter->setText(QStringLiteral("%"));
    w->rbGrant->setChecked(true);
    w->edOwner->setText(c.p1);
    w->edUporabnik->setText(c.p2);
    w->pAuto = true;
    // Nobody watches the window: its work starts as soon as it is shown.
    w->tiAuto->setInterval(0);
    auto outcome = std::make_shared<std::optional<deploy::RunnerCommandResult>>();
    QObject::connect(w, &TfmGrantAll::unattendedFinished, w, [outcome](bool ok, const QString& message) {
        *outcome = deploy::RunnerCommandResult { ok, message };
    });
    deploy::runModal(w);
    if (!outcome->has_value())
        return { false,
            main.currLanguage == QLatin1String("SLO") ? QStringLiteral("pravice niso bile dodeljene")
                                                      : QStringLiteral("the grants did not run") };
    return **outcome;
}

// The PL/SQL editor's table windows: the constructors or the references of the table chosen there, shown modally
// over the editor and freed afterwards.
void showTableWindow(QWidget* parent, const QString& owner, const QString& table, bool references)
{
    TfmMain* main = nullptr;
    if (auto* editor = qobject_cast<TfmEditPL*>(parent))
        main = editor->mainWindow;
    if (references) {
        TfmRef w(main, parent);
        w.currUser = owner;
        w.currTable = table;
        w.exec();
        return;
    }
    TfmTableContent w(main, parent);
    w.cUpor = owner;
    w.cTabela = table;
    w.exec();
}

} // namespace

void registerTableToolWindows()
{
    TfmEditPL::tableWindows = showTableWindow;
    shell::registerWindowOpener(QStringLiteral("Project1"), [](TfmMain& main) { openProject(main); });
    shell::registerWindowOpener(QStringLiteral("mmGrantRevokerights"), [](TfmMain& main) { openGrantAll(main); });
    shell::registerWindowOpener(QStringLiteral("mmTablesreccount"), [](TfmMain& main) { openTableUtil(main); });
    shell::registerWindowOpener(QStringLiteral("mmSQLUtil"), [](TfmMain& main) { openSqlUtil(main); });
    deploy::registerRunnerCommand(QStringLiteral("GRANT"), runGrants);
}

} // namespace develop
