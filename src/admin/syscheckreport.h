// The instance check report and the backup-history report: their lines, the problem flag, the file systems that
// hold the data files, and the choice of the newest backup history. The window (sysCheck) runs them and shows the
// section states; everything here works on what it is given, so it can be checked without a server.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace admin::syscheck {

// A table with its row count, sorted for the report.
struct TTableInfo {
    QString Name; // owner.table
    qint64 Count = 0;
};

// The tables by descending count; equal counts keep their order.
QList<TTableInfo> sortedByCount(QList<TTableInfo> tables);

// A file system as seen from this machine.
struct FileSystem {
    QString mount; // its mount point (a drive "C:" on Windows)
    qint64 totalBytes = 0;
    qint64 freeBytes = 0;
};

// Where the data files lie: the file systems that hold them (each once, in the order of the first file on it) and
// the files that cannot be seen from this machine (a remote server's), which are listed as not measured.
struct DiskUse {
    QList<FileSystem> used;
    QStringList notMeasured;
};

// `find` gives the file system of a path, or nothing when the path cannot be seen here. The Oracle home's file
// system joins the list when it is not in it yet (an empty home adds nothing).
DiskUse diskUse(const QStringList& dataFiles, const QString& oracleHome,
    const std::function<std::optional<FileSystem>(const QString& path)>& find);

// A file system with less than this free is full.
constexpr qint64 kFullBelowBytes = 50LL * 1024 * 1024;

// Megabytes (bytes / 1,048,576, whole) with thousands separators ("1.234" in Slovenian, "1,234" in English).
QString megabytes(qint64 bytes, const QLocale& locale);
// A number as to_char(n,'999,999.99') writes it, but never "#" for a larger one: the digits in full.
QString fixedTwo(double value);

// What a check is given besides its queries.
struct CheckInputs {
    QStringList header;  // the organisation header
    QString oracleHome;  // empty when not set
    QLocale locale;      // for the megabyte values
    std::function<std::optional<FileSystem>(const QString& path)> fileSystem;
    // The bytes of the files directly in a directory (0 when it is not a local directory).
    std::function<qint64(const QString& dir)> directoryBytes;
};

// One query's rows (each a list of values); throws db::OracleError when the server refuses.
using QueryRows = std::function<QList<QVariantList>(const QString& sql)>;

enum class Section { Backup, Oracle, Disks, Constraints, Counts };
enum class Tone { Normal, Good, Bad };
enum class Archiving { On, Off, Unknown };

// What the window shows as the check goes: a section starts (running) or ends with its status text and tone.
struct Progress {
    Section section;
    bool running = false;
    QString status;
    Tone tone = Tone::Normal;
};

struct Report {
    QStringList lines;
    bool problem = false;       // "D": a full disk the database uses, or a disabled foreign key
    bool sectionFailed = false; // a query failed; its line says "NAPAKA: " and the server's message
    Archiving archiving = Archiving::Unknown;
    QStringList fullDisks;
};

// The statements the check runs, as the report's sections need them.
QString dataFilesStatement();
QString tablespacesStatement();
QString disabledKeysStatement();
QString scriptsStatement();
QString tablesStatement();
QString countStatement(const QString& owner, const QString& table);

// Builds the report after the backup history (sections in order). `progress` is called as sections start and end
// and while the row counts run; `stop` is asked between tables (true ends the counting, which is then a failure).
Report buildReport(const CheckInputs& inputs, const QueryRows& query, const std::function<void(const Progress&)>& progress,
    const std::function<bool()>& stop = {});

// The file name: base + "!" when flagged + ".txt".
QString reportFileName(const QString& base, bool flagged);

// --- backup history ---

struct HistoryFile {
    QString path;
    QDateTime modified;
};

// Every file named SHRANI.HST (any case) under the directories, recursively, symbolic links not followed and
// unreadable directories skipped; in the order found (each directory's entries by name).
QList<HistoryFile> findHistoryFiles(const QStringList& dirs, const std::function<void()>& pump = {});
// The newest; the first found among equally new ones.
std::optional<HistoryFile> newestHistory(const QList<HistoryFile>& files);
// A history file's text: UTF-8 when the bytes are UTF-8, else the Windows code page.
QString decodeHistory(const QByteArray& bytes);

struct BackupReport {
    QStringList lines;
    bool flagged = false;
    QString status; // the path, with "  NAPAKE pri shranjevanjih !" after a failed backup; "NI NASEL" without a file
};

// `text` is the history file's content (nullopt when none was found).
BackupReport buildBackupReport(const QStringList& header, const std::optional<HistoryFile>& file,
    const std::optional<QString>& text);

} // namespace admin::syscheck
