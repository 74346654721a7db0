// The openers of the server-job windows (lock, audit, cube, table size, monitor) and of the login log.
#include "admin/register_jobs.h"

#include "admin/Kocka.h"
#include "admin/LOCK.h"
#include "admin/audit.h"
#include "admin/fmDT.h"
#include "admin/fmVexoMon.h"
#include "admin/showLog.h"
#include "shell/Main.h"
#include "shell/mainmenu.h"
#include "shell/screenfit.h"
#include "shell/themedgrid.h"
#include "shell/windowregistry.h"

namespace admin {

namespace {

// A kept window is shown again where it was, in front.
QWidget* present(QWidget* w)
{
    w->show();
    shell::fitOnScreen(w);
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace

QWidget* openLockWindow(TfmMain& main)
{
    if (shell::useOra19Windows(main.ORACLEVersion)) {
        if (!main.FfmLockOra19)
            main.FfmLockOra19 = new TfmLockOra19(&main);
        return present(main.FfmLockOra19);
    }
    if (!fmLock)
        fmLock = new TfmLock(&main);
    return present(fmLock);
}

QWidget* openAuditWindow(TfmMain& main)
{
    if (shell::useOra19Windows(main.ORACLEVersion)) {
        if (!main.FfmAuditOra19)
            main.FfmAuditOra19 = new TfmAuditOra19(&main);
        return present(main.FfmAuditOra19);
    }
    if (!fmAudit)
        fmAudit = new TfmAudit(&main);
    return present(fmAudit);
}

QWidget* openCubeWindow(TfmMain& main)
{
    // Every click makes a new window, shown without modality; closing one only hides it.
    return present(new TfmKocka(&main));
}

QWidget* openLoginLogWindow(TfmMain& main)
{
    // Each opens a new window, centred on the desktop.
    auto* w = new TfmShowLog(&main);
    w->show();
    shell::centreOnScreen(w);
    return present(w);
}

QWidget* openTableSizeWindow(TfmMain& main)
{
    return present(new TFmDolTabel(&main));
}

QWidget* openMonitorWindow(TfmMain& main)
{
    return present(new TfmVexoMonitor(&main));
}

void registerJobWindows()
{
    // Every data grid of the program is the themed grid.
    shell::installThemedGrid();
    shell::registerWindowOpener(QStringLiteral("mmLock"), [](TfmMain& main) { openLockWindow(main); });
    shell::registerWindowOpener(QStringLiteral("mmAudit"), [](TfmMain& main) { openAuditWindow(main); });
    shell::registerWindowOpener(QStringLiteral("mmKocka"), [](TfmMain& main) { openCubeWindow(main); });
    shell::registerWindowOpener(QStringLiteral("mmTableLength"), [](TfmMain& main) { openTableSizeWindow(main); });
    shell::registerWindowOpener(QStringLiteral("mmMonitor"), [](TfmMain& main) { openMonitorWindow(main); });
    shell::registerWindowOpener(
        QStringLiteral("mmQuandrelLOGactivities"), [](TfmMain& main) { openLoginLogWindow(main); });
}

} // namespace admin
