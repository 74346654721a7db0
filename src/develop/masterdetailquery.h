// The master-detail browser's logic apart from its window: the variables of the master query, the select list the
// column grid builds, the condition that links a detail to its master's key, and the query-set file (".mdq") that
// keeps the three level definitions.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace develop {

// One variable of the master query: ":IID" is an integer ID (default "0"), ":SNAME" a string NAME (default "%").
struct MasterVariable {
    QString name; // upper case, type letter included ("SNAME")
    bool integer = false;
    QString defaultValue;
    QString label; // the name without its type letter and a colon ("NAME:")
};

struct VariableScan {
    enum class Problem { None, BadLetter, TooMany };
    std::vector<MasterVariable> variables; // each name once, in order of first use
    Problem problem = Problem::None;
    QString offending; // the variable that was refused
    bool ok() const { return problem == Problem::None; }
};

inline constexpr int maxMasterVariables = 3;

// The variables of a master query, read as the access layer binds them: text literals, quoted names and comments
// are skipped (a time format 'HH24:MI' is no variable). A variable whose name does not begin with I or S, or a fourth
// distinct variable, is refused.
VariableScan scanMasterVariables(const QString& query);

// The select list after a click on a column: "*" becomes the column; a column not in the list is appended after a
// comma; a column in the list is removed (with its comma); an empty list becomes "*". Columns are matched as whole
// names, so ID is not found in ORDER_ID.
QString toggleColumn(const QString& list, const QString& column);

// The first lines of a level's query: "SELECT", "*", "FROM owner.table" and, for a detail, the link condition.
QStringList startedQuery(const QString& owner, const QString& table, const QString& condition);

// A primary-key column of a master table.
struct KeyColumn {
    QString name;
    QString dataType;
};
// How a detail follows its master: the master fields "A;B" and the condition "WHERE A=:A and B=:B".
struct MasterLink {
    QString masterFields;
    QString condition;
};
MasterLink masterLinkOf(const std::vector<KeyColumn>& keys);

// The link condition of a stored detail query: from its first WHERE on (at most 5000 characters); empty when none.
QString linkConditionOf(const QString& query);

// One level of a query set: the owner, the master table (empty for level 1), the table and the query text.
struct LevelDefinition {
    QString owner;
    QString master;
    QString table;
    QString query;
    bool defined() const { return !owner.isEmpty() && !query.isEmpty(); }
};
using QuerySet = std::array<LevelDefinition, 3>;

// The file's lines (written each followed by CR LF): per level the owner, the master, the table, the lines of the
// query and a line "#". A query that ends with a line break leaves an empty line before its "#"; a level that is not
// defined writes three empty lines, an empty query line and "#".
QStringList writeQuerySet(const QuerySet& set);

struct QuerySetRead {
    QuerySet set;
    bool ok = false;
    QString error; // why the file cannot be read as a query set
};
// Reads the lines back: per level three lines, then the query's lines up to the next line that is exactly "#"
// (joined by CR LF, so a query read and written again stays the same); anything after the third "#" is ignored.
QuerySetRead readQuerySet(const QStringList& lines, const QString& language);

// Whether a query line would end the query when the file is read back (a line that is exactly "#").
bool queryHasSeparatorLine(const QString& query);

} // namespace develop
