// Where the several-installations window finds its files: the directory of the audit files an installation compiles
// and the directory of the import logs. MONITOR.INI [HOSTING] MU_PROC_DIR and IMPORT_LOG_DIR name them; without a
// setting they are MU_proc and importlog in the program's data directory, where the demo database puts its own.
#pragma once

#include <QString>

namespace deploy {

inline constexpr const char* hostingSection = "HOSTING";
inline constexpr const char* auditDirKey = "MU_PROC_DIR";
inline constexpr const char* importLogDirKey = "IMPORT_LOG_DIR";

struct HostingPaths {
    QString auditDirectory; // with its trailing separator
    QString importLogDirectory; // with its trailing separator
};

HostingPaths hostingPaths(const QString& settingsFile, const QString& dataDirectory);

} // namespace deploy
