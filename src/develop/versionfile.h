// The version check's logic apart from its window. The application marks each PL/SQL unit with a line holding the word
// VEXO_VERSION and a quoted version that begins with V ('V01.23'). This reads those versions for one owner from the
// dictionary, writes and reads the version file ("TYPE#NAME#VERSION#TIMESTAMP#" per unit) and compares the two.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace db {
class Session;
}

namespace develop {

inline constexpr const char* defaultVersionTypes = "PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER";
// The version of a unit without a version line.
inline const QString noVersion = QStringLiteral("      ");
// In a file made by hand: a unit that need not exist.
inline constexpr const char* optionalVersion = "V00.00";
// The database side of a unit the database lacks (the same in both languages).
inline constexpr const char* notExist = "not EXIST";

inline constexpr const char* versionObjectsQuery
    = "select object_type,object_name,timestamp  from all_objects\r\n"
      "  where owner=:upor and\r\n"
      "object_type in ('TRIGGER','PROCEDURE','FUNCTION','PACKAGE','PACKAGE BODY') \r\n"
      "order by object_type,object_name";
// The version lines of the owner's sources, each unit's in line order.
inline constexpr const char* versionLinesQuery = "select name,type,text from all_source\r\n"
                                                 "  where owner=:upor  \r\n"
                                                 "and instr(text,'VEXO_VERSION')<>0\r\n"
                                                 "order by type,name,line";
inline constexpr const char* versionTriggersQuery = "select trigger_name,trigger_body from all_triggers\r\n"
                                                    "  where owner=:upor  \r\n"
                                                    "order by trigger_name";

// The types an edit names ("PACKAGE BODY" checks bodies, not specifications): its comma-separated items, trimmed and
// upper-cased; empty or "ALL" are the five default types.
QStringList checkedTypes(const QString& types);

// The version a line gives: the six characters from the V of its first "'V"; none when it holds no quoted version.
std::optional<QString> versionInLine(const QString& text);
// The version of a trigger body: its VEXO_VERSION lines read in order, the last with a version counting.
std::optional<QString> versionInBody(const QString& body);

struct UnitVersion {
    QString type;
    QString name;
    QString version = noVersion;
    QString timestamp;
    bool matched = false; // the file names it
};

// The database side: the owner's units of the checked types in type and name order, with their versions.
class DatabaseVersions {
public:
    void add(const QString& type, const QString& name, const QString& timestamp);
    // Sets the version of a listed unit; a unit not listed (another type) is left alone.
    void setVersion(const QString& type, const QString& name, const QString& version);
    UnitVersion* find(const QString& type, const QString& name);
    std::vector<UnitVersion>& units() { return list; }
    const std::vector<UnitVersion>& units() const { return list; }

private:
    std::vector<UnitVersion> list;
    QHash<std::pair<QString, QString>, int> index; // by type and name
};

// Reads the owner's units of the types and their versions. Throws db::OracleError.
DatabaseVersions readDatabaseVersions(db::Session& session, const QString& owner, const QStringList& types);

// One line of a version file.
struct VersionFileLine {
    QString type;
    QString name;
    QString version;
    QString timestamp;
};
// The file's lines for the units: "TYPE#NAME#VERSION#TIMESTAMP#".
QStringList versionFileLines(const DatabaseVersions& units);
// A line split at its "#"s: each remainder is cut to 100 characters, and a field without its closing "#" is empty.
VersionFileLine parseVersionLine(QStringView line);
// The lines of a version file's text (LF or CR LF), empty lines left out.
std::vector<VersionFileLine> parseVersionFile(const QString& text);

// A difference: column by column as the window shows it.
struct VersionReport {
    QString type;
    QString name;
    QString fileSide; // the expected version or timestamp, or notInFile for a unit the file lacks
    QString databaseSide; // the database's version or timestamp, or "not EXIST"
};
// Compares the file with the database: a unit whose versions differ; with compareTimestamp, a unit of equal version
// whose database timestamp is older; a unit the database lacks (unless the file gives no version or V00.00); and
// every unit with a version that the file does not name (notInFile on the file's side).
std::vector<VersionReport> compareVersions(DatabaseVersions& database, const std::vector<VersionFileLine>& file,
    const QStringList& types, bool compareTimestamp, const QString& notInFile);

} // namespace develop
