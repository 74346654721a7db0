#include "deploy/hostingpaths.h"

#include "platform/inifile.h"

#include <QDir>

namespace deploy {

namespace {

QString withSeparator(const QString& dir)
{
    if (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        return dir;
    return dir + QLatin1Char('/');
}

} // namespace

HostingPaths hostingPaths(const QString& settingsFile, const QString& dataDirectory)
{
    const platform::IniFile ini(settingsFile);
    const QString section = QLatin1String(hostingSection);
    QString audit = ini.readString(section, QLatin1String(auditDirKey));
    if (audit.isEmpty())
        audit = QDir(dataDirectory).filePath(QStringLiteral("MU_proc"));
    QString logs = ini.readString(section, QLatin1String(importLogDirKey));
    if (logs.isEmpty())
        logs = QDir(dataDirectory).filePath(QStringLiteral("importlog"));
    return { withSeparator(audit), withSeparator(logs) };
}

} // namespace deploy
