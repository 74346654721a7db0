// Openers of the shell's settings windows: the settings editor (the Setup menu item, and the settings tool button
// that saves at once) and the user comments window. Both are modal and free themselves when closed.
#pragma once

class TfmMain;

namespace shell {

void registerSetupWindows();

// The openers themselves: each shows its window modally and returns when it has closed.
void openSetup(TfmMain& main, bool autoSave);
void openUserComments(TfmMain& main);

} // namespace shell
