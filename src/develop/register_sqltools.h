// The script window, the master-detail browser, the PL/SQL source browser and the version check: their entries in
// the main window's menu and tool bar, and the window parts of the unattended commands IZVEDISQL and VERSION.
#pragma once

namespace develop {

void registerSqlToolWindows();

} // namespace develop
