#include "deploy/demostart.h"

#include "engine/engine.h"
#include "engine/kit/kit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace deploy {

namespace {

using shell::fill;
using shell::FilledText;

// A database another version made, renamed so that nothing of it is lost.
struct PutAside {
    QString dir;
    QString aside;
};

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Whether the database in dir has to be made: it is missing, or another version of the program (its catalog) or of
// the kit made it and it was put aside. A database in use or damaged stays where it is; the logon reports it.
bool missingOrPutAside(const QString& dir, std::vector<PutAside>& putAside, std::vector<FilledText>& messages)
{
    const std::string path = dir.toStdString();
    if (!engine::Database::exists(path))
        return true;
    bool otherProgram = false;
    try {
        engine::Database::open(path);
        if (engine::kit::madeByThisKit(path))
            return false;
    } catch (const engine::Error& e) {
        if (e.code() != 1122 || !QString::fromStdString(e.message()).contains(QLatin1String("catalog version")))
            return false;
        otherProgram = true;
    }
    const QString aside
        = dir + QStringLiteral(".old-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QDir().rename(dir, aside)) {
        messages.push_back(
            fill(otherProgram ? demotext::notPutAsideProgram : demotext::notPutAsideKit, { shown(dir) }));
        return false;
    }
    messages.push_back(
        fill(otherProgram ? demotext::putAsideProgram : demotext::putAsideKit, { shown(dir), shown(aside) }));
    putAside.push_back({ dir, aside });
    return true;
}

// After a failed creation (which took away what it had made): what was put aside goes back to its place.
void putBack(const std::vector<PutAside>& putAside, std::vector<FilledText>& messages)
{
    for (auto it = putAside.rbegin(); it != putAside.rend(); ++it) {
        if (!QFileInfo::exists(it->dir) && QDir().rename(it->aside, it->dir))
            messages.push_back(fill(demotext::restored, { shown(it->dir) }));
        else
            messages.push_back(fill(demotext::notRestored, { shown(it->aside), shown(it->dir) }));
    }
}

} // namespace

std::vector<FilledText> ensureDemoDatabases(const QString& dataDir, const QString& hostingDir)
{
    std::vector<FilledText> messages;
    const QString demo = QDir(dataDir).filePath(QStringLiteral("DEMO"));
    const QString audit = QString::fromStdString(engine::kit::auditDatabaseDir(demo.toStdString()));
    const QString second = QString::fromStdString(engine::kit::secondDemoDir(demo.toStdString()));
    const bool dataDirExisted = QFileInfo(dataDir).isDir();

    std::vector<PutAside> putAside;
    const bool auditGone = missingOrPutAside(audit, putAside, messages);
    const bool demoGone = missingOrPutAside(demo, putAside, messages);
    if (demoGone || auditGone) {
        try {
            // The several-installations window's audit units and import logs belong to the demo they come with.
            // They go first: a creation that fails then has nothing of its own left to take away, since the kit
            // removes what it made of a database that failed.
            if (demoGone)
                engine::kit::writeHostingFiles(hostingDir.toStdString());
            QDir().mkpath(dataDir);
            if (engine::Database::exists(demo.toStdString()))
                engine::kit::createAuditDatabase(audit.toStdString());
            else
                engine::kit::createDemoDatabase(demo.toStdString());
        } catch (const engine::Error& e) {
            messages.push_back(fill(demotext::notMade, { shown(demo), QString::fromUtf8(e.what()) }));
            if (!dataDirExisted)
                QDir().rmdir(dataDir); // only when nothing is in it
            putBack(putAside, messages);
            return messages;
        }
    }

    std::vector<PutAside> secondAside;
    if (!missingOrPutAside(second, secondAside, messages))
        return messages;
    try {
        engine::kit::copyDatabase(demo.toStdString(), second.toStdString());
    } catch (const engine::Error& e) {
        messages.push_back(fill(demotext::secondNotMade, { shown(second), QString::fromUtf8(e.what()) }));
        putBack(secondAside, messages);
    }
    return messages;
}

} // namespace deploy
