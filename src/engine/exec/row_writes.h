// DML on a table with BEFORE row triggers, a row at a time as Oracle runs it: the rows the statement writes are read
// first (an INSERT's new values, an UPDATE's rows with their new values, a DELETE's rows; the rows locked), then
// each row is written by a statement of its own once its BEFORE triggers ran, so NOT NULL, CHECK, unique keys and
// foreign keys judge what the triggers left. What Oracle checks when the whole statement ends waits for finish().
#pragma once

#include "engine/bind/bound.h"
#include "engine/catalog/catalog.h"
#include "engine/engine.h"
#include "engine/exec/dml_statement.h"
#include "engine/exec/prepared_pool.h"
#include "engine/plsql/value.h"
#include "engine/storage/sqlite.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct SessionState;
}

namespace engine::exec {

// A table's rows as its row triggers see them: one record field per column, in column order.
class RowReader {
public:
    RowReader(SessionState& s, int64_t tableId);
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;
    // The row of that number; nothing when there is none (a row an earlier row's cascade deleted).
    std::optional<plsql::Val> find(int64_t rowno);
    plsql::Val read(int64_t rowno); // all NULL when there is none
    plsql::Val empty() const;
    const std::vector<catalog::ColumnRow>& columns() const { return columns_; }
    const std::string& owner() const { return owner_; }
    const std::string& table() const { return table_; }

private:
    SessionState& s_;
    std::vector<catalog::ColumnRow> columns_;
    std::string owner_, table_, select_;
    std::optional<PreparedPool::Lease> query_;
};

class RowWrites {
public:
    RowWrites(SessionState& s, const bind::BoundStatement& b, std::vector<Bind>& binds, RowReader& reader);
    ~RowWrites();
    RowWrites(const RowWrites&) = delete;
    RowWrites& operator=(const RowWrites&) = delete;

    // Locks the rows and reads what the statement writes, before any row is written.
    void stage();
    size_t size() const { return staged_; }
    // The staged row `i`: its number (0 for an INSERT's), and its :NEW as the BEFORE triggers get it, made in
    // `into` (a record of the table's columns, used again row after row) from its :OLD. Once for each row.
    int64_t rowno(size_t i) const { return rownos_.empty() ? 0 : rownos_[i]; }
    void newRow(size_t i, const plsql::Val& oldRow, plsql::Val& into);

    // Writes a row as its BEFORE triggers left it (its values are taken from newRow); the row's number (an INSERT's
    // new one). False when an UPDATE's new key is still another row's of the table: the row waits for finishRows().
    bool write(size_t i, plsql::Val& newRow, const plsql::Val& oldRow, int64_t& rowno);
    // The rows write() set aside, written together, as Oracle judges an UPDATE's keys at the statement's end.
    struct SetAside {
        size_t index = 0;
        int64_t rowno = 0;
        plsql::Val newRow, oldRow;
    };
    std::vector<SetAside> finishRows();
    // Oracle's checks at the statement's end (foreign keys of rows that needed them then, deferrable keys), then
    // RETURNING's values when no row was written. The statement's result.
    ExecResult finish();

private:
    std::shared_ptr<CachedStatement> writer(StatementKind kind, const std::vector<size_t>& columns);
    void setBinds(std::vector<Bind>& binds, const std::vector<size_t>& columns, plsql::Val& row, int64_t rowno);
    void returnRow(int64_t rowno);

    SessionState& s_;
    const bind::BoundStatement& b_;
    std::vector<Bind>& binds_;
    RowReader& reader_;
    int64_t target_ = 0;
    int64_t undoMark_ = 0;
    size_t staged_ = 0;
    std::vector<int64_t> rownos_;
    // staged_ rows of fields_.size() values each; a deque, as a large INSERT ... SELECT's values are never moved
    std::deque<Value> values_;
    std::vector<size_t> fields_; // the record field of each staged value
    std::vector<OraType> types_; // the type of each column (record field)
    std::vector<size_t> stored_; // the fields an INSERT writes (all but virtual columns)
    std::vector<int64_t> written_;
    std::vector<SetAside> clashing_;
    std::map<std::vector<size_t>, std::shared_ptr<CachedStatement>> writers_;
    std::vector<Bind> rowBinds_;
    std::optional<PreparedPool::Lease> returning_;
    RowWriteChecks checks_;
    int64_t returned_ = 0;
    int64_t rowsProcessed_ = 0;
};

} // namespace engine::exec
