#include "deploy/register_hosting.h"

#include "deploy/moreInstall.h"
#include "deploy/userInst.h"
#include "shell/Main.h"
#include "shell/screenfit.h"
#include "shell/windowregistry.h"

namespace deploy {

TfmMoreUsers* openMoreUsers(TfmMain& main)
{
    static int counter = 0;
    auto* window = new TfmMoreUsers(main, &main);
    window->setObjectName(QStringLiteral("fmMoreUsers_%1").arg(++counter));
    window->show();
    shell::fitOnScreen(window);
    return window;
}

TfmInstUsers* openInstUsers(TfmMain& main)
{
    auto* window = new TfmInstUsers(main, &main);
    window->show();
    shell::fitOnScreen(window);
    return window;
}

void registerHostingWindows()
{
    shell::registerWindowOpener(
        QStringLiteral("mmInstalationsformoreusers"), [](TfmMain& main) { openMoreUsers(main); });
    shell::registerWindowOpener(QStringLiteral("mmInstalations"), [](TfmMain& main) { openInstUsers(main); });
}

} // namespace deploy
