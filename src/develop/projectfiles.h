// The files of a project apart from the projects window: the directory aliases of the DIRECTORY project, where a
// project row's file lies, the rules a row follows before it is stored, the rows compile-all takes and the script
// that joins a project's files. A project is an ordered list of PL/SQL files in VEXO_UTIL.VEXO_PL.
#pragma once

#include "shell/bilingual.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace db {
class Session;
}

namespace develop {

inline constexpr const char* directoryProject = "DIRECTORY";
inline constexpr const char* driveAlias = "#DRIVE";
inline constexpr int aliasPosition = -1000;
// Rows whose absolute position is this or more are passed over by compile-all and script generation.
inline constexpr int skippedPosition = 100;
// Compile-all stops after this many failed files.
inline constexpr int compileAllFailureLimit = 6;

// The 1-based position of the last path separator in niz ("\", or "/" where paths are written so), -1 when none.
int desnaPozicija(const QString& niz);

// The aliases of the DIRECTORY project: each row other than #DRIVE names a directory (its path upper-cased), and a
// path that begins with #DRIVE has the #DRIVE row's path in place of those six characters. Any number of aliases.
class DirectoryAliases {
public:
    struct Alias {
        QString name;
        QString path;
    };
    DirectoryAliases() = default;
    // From the DIRECTORY project's rows as (NAME, FILE_DIR), in the order read.
    explicit DirectoryAliases(const QList<QPair<QString, QString>>& rows);
    // The rows of quDir on the session; throws db::OracleError.
    static DirectoryAliases read(db::Session& session);

    // The upper-case form of dirName; an alias there (the whole text) stands for its path. An alias that is not
    // defined stays as it is.
    QString pretvoriDirektorij(const QString& dirName) const;
    // The upper-case form of a directory; where it is an alias's path (separators "\" and "/" alike, a final one
    // aside), the alias instead.
    QString aliasOfDirectory(const QString& dir) const;
    int dirStevec() const { return int(dirBuf.size()); }
    const QVector<Alias>& aliases() const { return dirBuf; }
    QString drive() const { return driveText; }

private:
    QVector<Alias> dirBuf;
    QString driveText;
};

// The file name a row's NAME stands for: NAME + ".SQL", or NAME itself when it carries its own extension (a "."
// in it); a NAME that ends with "." names a file without an extension.
QString projectFileName(const QString& name);
// The NAME a chosen file is stored under: the file name without ".sql" (in any case), or the whole file name when
// it has another extension, so the row still finds it; a file without an extension gets a final ".".
QString projectRowName(const QString& fileName);
// The row's file as the window shows it (activeFile): the resolved directory, "\" and the file name.
QString projectFile(const DirectoryAliases& aliases, const QString& fileDir, const QString& name);
// Where that file lies on this machine: found ignoring case, backslashes taken as separators, a relative path
// from baseDir.
QString projectFileOnDisk(const QString& activeFile, const QString& baseDir = {});

// A row of VEXO_PL as the window edits it.
struct ProjectRow {
    QString project;
    QString type;
    QVariant position; // null while not given
    QString name;
    QString description;
    QString fileDir;
};

// Before a row is stored: in the DIRECTORY project the position is -1000, the directory upper case and the name
// begins with "#"; in other projects the directory becomes its alias form. A row without a name, or outside the
// DIRECTORY project without a position, is refused with the reason.
std::optional<shell::FilledText> prepareRowForPost(ProjectRow& row, const DirectoryAliases& aliases);

// The rows compile-all takes, as indices into `positions` (the list's rows in order): from `start` to the end,
// those whose absolute position is below 100.
QVector<int> compileAllRows(const QVector<int>& positions, int start);
// Compiles the chosen rows in order through compileOne (true when the file compiled clean) and stops after the
// sixth failure; returns the failed rows in order.
QVector<int> runCompileAll(const QVector<int>& rows, const std::function<bool(int row)>& compileOne);

// A file compiled as the PL/SQL editor compiles its text: every block sent, the compile errors of the objects read.
struct FileCompileOutcome {
    bool found = false; // the file could be read
    QString readError;
    int blocks = 0; // blocks sent
    int refused = 0; // blocks the server refused
    int errors = 0; // compile errors listed
    QString firstProblem; // the first refusal's message or compile error, for the list of failures
    bool ok() const { return found && refused == 0 && errors == 0; }
};
FileCompileOutcome compileProjectFile(db::Session& session, const QString& path, const QString& currentSchema);

// A file's text as lines (any line ends); none, with the reason, when it cannot be read.
std::optional<QStringList> readFileLines(const QString& path, QString* error = nullptr);

// The passes of the script generator: the chosen type alone, or PACKAGE, FUNCTION, PROCEDURE, TRIGGER and ALL.
QStringList scriptPasses(const QString& type);

// One pass's files in the order of the list, each with its position.
struct ScriptPassFile {
    int position = 0;
    QString file; // activeFile
};

struct GeneratedScript {
    QStringList lines;
    QStringList files; // the files taken, in order
    QString missingFile; // the file that could not be read; the script is then incomplete
    QString readError;
    bool ok() const { return missingFile.isEmpty(); }
};
// Joins the files of the passes: each file's lines followed by a line "/", in pass and list order, files of an
// absolute position of 100 or more left out, and a file taken once even when a later pass (ALL) lists it again.
// readLines gives a file's lines (none when it cannot be read, which ends the script there).
GeneratedScript generateScript(const QVector<QVector<ScriptPassFile>>& passes,
    const std::function<std::optional<QStringList>(const QString& file, QString* error)>& readLines);

// Whether a file's upper-cased text holds the searched text; none when the file cannot be read.
std::optional<bool> fileHoldsText(const QString& path, const QString& searched);

} // namespace develop
