// The projects window, bulk grants, the table constructors and references of the PL/SQL editor, the row counts and
// the index cleanup: their entries in the main window's menus, the editor's hook for its table windows, and the
// window part of the unattended command GRANT.
#pragma once

namespace develop {

void registerTableToolWindows();

} // namespace develop
