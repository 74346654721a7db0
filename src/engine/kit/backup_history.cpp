#include "engine/kit/backup_history.h"

#include "engine/engine.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace engine::kit {

namespace {

// The text's Slovenian letters in the Windows code page 1250; the rest is ASCII.
QByteArray windows1250(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x0160: out += char(0x8A); break; // Š
        case 0x0161: out += char(0x9A); break; // š
        case 0x010C: out += char(0xC8); break; // Č
        case 0x010D: out += char(0xE8); break; // č
        case 0x017D: out += char(0x8E); break; // Ž
        case 0x017E: out += char(0x9E); break; // ž
        default: out += c.unicode() < 0x80 ? char(c.unicode()) : '?';
        }
    }
    return out;
}

} // namespace

void writeBackupHistory(const std::string& dir, const QDate& today)
{
    QString text = QStringLiteral("ZGODOVINA SHRANJEVANJ BAZE DEMO\r\n");
    for (int back = 7; back >= 1; --back) {
        const QDate day = today.addDays(-back);
        const bool failed = back == 3;
        text += day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 22:00  POLNO SHRANJEVANJE  ")
            + (failed ? QStringLiteral("NEUSPEŠNO (ORA-19502: napaka pri pisanju datoteke)") : QStringLiteral("USPEŠNO"))
            + QStringLiteral("\r\n");
    }
    const QString path = QString::fromStdString(dir);
    QDir().mkpath(path);
    QFile f(QDir(path).filePath(QStringLiteral("SHRANI.HST")));
    const QByteArray bytes = windows1250(text);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw oraError(29285, "file write error (" + f.fileName().toStdString() + ")");
}

} // namespace engine::kit
