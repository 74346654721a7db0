// The opener of the system-parameter editor (Utilities > System Params), offered once a logon found its table.
#pragma once

class TfmMain;

namespace admin {

void registerParameterWindow();
// Shows the editor modally; it frees itself when closed.
void openSistemskiParametri(TfmMain& main);

} // namespace admin
