#include "admin/register_parameters.h"

#include "admin/fmSistemskiParametri.h"
#include "shell/Main.h"
#include "shell/themedgrid.h"
#include "shell/windowregistry.h"

namespace admin {

void openSistemskiParametri(TfmMain& main)
{
    auto* window = new TfmSistemskiParametri(main, &main);
    window->exec();
}

void registerParameterWindow()
{
    // Its data grids are the themed grid.
    shell::installThemedGrid();
    shell::registerWindowOpener(
        QStringLiteral("mmSistemskiParametri"), [](TfmMain& main) { openSistemskiParametri(main); });
}

} // namespace admin
