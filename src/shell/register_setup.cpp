#include "shell/register_setup.h"

#include "shell/Main.h"
#include "shell/setup.h"
#include "shell/userComm.h"
#include "shell/windowregistry.h"

namespace shell {

void openSetup(TfmMain& main, bool autoSave)
{
    auto* window = new TFmSetup(main, &main);
    window->autoSave = autoSave;
    window->exec();
}

void openUserComments(TfmMain& main)
{
    auto* window = new TfmComments(main, &main);
    window->exec();
}

void registerSetupWindows()
{
    registerWindowOpener(QStringLiteral("mmSetup"), [](TfmMain& main) { openSetup(main, false); });
    registerWindowOpener(QStringLiteral("ToolButton4"), [](TfmMain& main) { openSetup(main, true); });
    registerWindowOpener(QStringLiteral("mmUserComments"), [](TfmMain& main) { openUserComments(main); });
}

} // namespace shell
