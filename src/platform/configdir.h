// The per-user configuration directory of the tool, which stands for the Windows directory: profile files
// named without a directory live there.
#pragma once

#include <QString>

namespace platform {

// The directory, created on first use; ends without a separator.
QString userConfigDir();
// Tests and portable installations point it elsewhere; an empty path restores the default.
void setUserConfigDir(const QString& dir);
// A file name without a directory is placed in userConfigDir(); any other path is returned as it is.
QString profilePath(const QString& fileName);

// The program's data directory: "dremmox" in the user's data directory (the embedded databases, the error file of
// unattended runs and the scripts the tools write live under it); ends without a separator, not created here.
QString userDataDir();
// Where the tools write the scripts they make for the user (undo scripts, generated blocks): "scripts" in the data
// directory, created on first use; ends without a separator.
QString userScriptDir();

} // namespace platform
