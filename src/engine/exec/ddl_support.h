// Helpers the DDL statements share: Oracle's datatypes of a column declaration, names, quoting of messages and
// the expression of a stored condition.
#pragma once

#include "engine/bind/bound.h"
#include "engine/catalog/catalog.h"
#include "engine/exec/ddl.h"
#include "engine/sql/ast.h"

#include <set>
#include <string>
#include <vector>

namespace engine::exec {

// The column a declaration describes (COL$ shape, without its numbers); ORA-00902, ORA-00910, ORA-01727 ... for a
// declaration Oracle refuses.
catalog::ColumnRow columnFromType(const sql::DataType& type);

// The catalog lookup and session context of the DDL's session.
catalog::Lookup lookupOf(DdlContext& ctx);
bind::SessionContext sessionContextOf(DdlContext& ctx);

// The binder's description of a table (for binding conditions over it).
bind::TableInfo tableInfo(DdlContext& ctx, const catalog::ObjectRow& table);

// A condition stored as text (CHECK), bound over the table as SQLite SQL naming the physical columns.
std::string conditionSql(DdlContext& ctx, const catalog::ObjectRow& table, const std::string& conditionText);

// "OWNER.NAME" as ORA-00001 and friends name a constraint.
std::string qualified(const std::string& owner, const std::string& name);

// The next free physical column name of a table ("C1", "C2", ...).
std::string nextPhysicalColumn(const std::vector<catalog::ColumnRow>& cols);

// A column of the table by name; ORA-00904 at offset when there is none.
const catalog::ColumnRow& columnNamed(const std::vector<catalog::ColumnRow>& cols, const sql::Identifier& name);

// Creates a constraint of the table from its declaration: catalog rows, its index (keys), validation of the rows
// already there when it is enabled and validated. Does not rebuild triggers.
void addConstraint(
    DdlContext& ctx, const catalog::ObjectRow& table, const sql::Constraint& c, const std::vector<int>& columns);

// Checks that the table's rows satisfy the constraint (ORA-02293, ORA-02437, ORA-02299, ORA-02298, ORA-02296).
void validateConstraint(DdlContext& ctx, const catalog::ConstraintRow& c);

// Creates the unique index that enforces an enabled key constraint.
// CREATE UNIQUE INDEX over the physical columns (each followed by its suffix, e.g. " DESC") with Oracle's rule for
// NULLs in keys of several columns.
std::string uniqueIndexSql(const std::string& indexName, int64_t tableId, const std::vector<std::string>& columns,
    const std::vector<std::string>& suffixes);
// Gives an enabled primary or unique key the index that enforces it (exec/key_indexes.cpp): the one USING INDEX
// names or makes, else an existing index of the table whose leading columns are the key's, else one of its own
// named after the key. `declared` is the key's declaration (null when it is enabled again later).
void attachKeyIndex(
    DdlContext& ctx, const catalog::ObjectRow& table, catalog::ConstraintRow& c, const sql::Constraint* declared);
// After ENABLE VALIDATE of a key that was enabled without validation: the uniqueness its index does not hold.
void validateKeyIndex(DdlContext& ctx, const catalog::ObjectRow& table, const catalog::ConstraintRow& c);
// Whether an enabled key is held unique by no index, as one enabled without validation over a non-unique index
// and rows with duplicates is: the table's constraint triggers check each new or changed key.
bool keyCheckedByRows(DdlContext& ctx, const catalog::ConstraintRow& c);
// What becomes of a key's index when the key is dropped or disabled: by default an index made for the key goes
// with it and one it found stays; KEEP INDEX keeps, DROP INDEX drops either.
enum class KeyIndexRelease { Default, Keep, Drop };
void releaseKeyIndex(DdlContext& ctx, catalog::ConstraintRow& c, KeyIndexRelease how = KeyIndexRelease::Default);
// "C1", "C2" ... of the columns numbered `nos`, each quoted, after `prefix`, joined by ", ".
std::string physicalColumnsList(
    const std::vector<catalog::ColumnRow>& cols, const std::vector<int>& nos, const std::string& prefix = {});

// Drops a whole index: SQLite index and catalog rows.
void dropIndexObject(DdlContext& ctx, int64_t indexId);

// Whether a result column's heading is a name a table or view column can take as it is (an expression's heading
// is not: Oracle asks for an alias, ORA-00998).
bool plainIdentifier(const std::string& name);
// Which of a query's `count` result columns have a name of their own: a column alias (quoted, any text) or a
// column selected as it is. The others are expressions, whose heading must be a plain identifier (ORA-00998).
std::vector<bool> namedResultColumns(const sql::Query& q, size_t count);

// Marks the objects that depend on the object (views, stored units, and what depends on them) INVALID, as Oracle
// does when a table goes or changes.
void invalidateDependents(DdlContext& ctx, int64_t objectId);

// What an ALTER TABLE changed that the objects depending on the table may use (exec/dependent_changes.cpp).
struct TableChange {
    bool everything = false; // renamed: every dependent goes INVALID
    bool columnSet = false; // columns added, dropped or renamed: what uses every column (SELECT *, %ROWTYPE, INSERT
                            // without a column list) goes INVALID
    std::set<std::string> columns; // columns changed, dropped or renamed: what names them goes INVALID
};
// Marks INVALID the dependents of the table that use what changed, and what depends on them; the others stay VALID.
void invalidateDependentsOf(DdlContext& ctx, int64_t tableId, const TableChange& change);

} // namespace engine::exec

namespace engine::exec {
// COL$.NULL$ of every column from the enabled NOT NULL and PRIMARY KEY constraints.
void refreshNullability(DdlContext& ctx, int64_t tableId);
} // namespace engine::exec

namespace engine::exec {
// Creates a sequence (OBJ$ and SEQ$ rows) from its options (ORA-04002 ... for options Oracle refuses).
int64_t addSequence(DdlContext& ctx, int64_t ownerId, const std::string& name, const sql::SequenceOptions& options);
// ALTER SEQUENCE's options on a sequence (an identity column's too); RESTART, or `restartAt`, makes the next value
// that number, else the START WITH given with RESTART, else MINVALUE (MAXVALUE going down).
void changeSequence(
    DdlContext& ctx, int64_t sequenceId, const sql::SequenceOptions& options, std::optional<int64_t> restartAt);
// Numbers a table's columns from 1 again after some were dropped.
void renumberColumns(DdlContext& ctx, int64_t tableId);
// The COL$ shape of a result column's type.
catalog::ColumnRow columnFromDesc(const ColumnDesc& d);
} // namespace engine::exec
