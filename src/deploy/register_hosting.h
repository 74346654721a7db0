// The several-installations window and the installation register in the main window: "Instalations for more users"
// (shown when the instance holds several installations) opens a new TfmMoreUsers, which closing only hides;
// "Instalations" opens a new TfmInstUsers, which frees itself when closed.
#pragma once

class TfmMain;
class TfmMoreUsers;
class TfmInstUsers;

namespace deploy {

void registerHostingWindows();

// Creates, names ("fmMoreUsers_" and a running number) and shows a new several-installations window.
TfmMoreUsers* openMoreUsers(TfmMain& main);
// Creates and shows a new installation register.
TfmInstUsers* openInstUsers(TfmMain& main);

} // namespace deploy
