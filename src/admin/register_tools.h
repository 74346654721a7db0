// The instance check, server log, long-logins, pipes and server-file windows, registered with the main window's
// menu items, and the unattended commands SISTEM and SHOWLOG.
#pragma once

namespace admin {

// Registers the openers of mmSistem, mmShowQUANDRELlog, mmLongLogin, mmPipe and mmShowOraclesfile, and the window
// parts of SISTEM and SHOWLOG.
void registerToolWindows();

} // namespace admin
