// The rows of a DML statement on a table with BEFORE row triggers, read before any is written and then written one
// at a time. Each row's write is a statement of its own run through the executor (runDmlStatement), so it takes
// and waits for row and key locks as any statement does; the statement run a row at a time keeps to its end the
// checks Oracle makes there.
#include "engine/exec/row_writes.h"

#include "engine/bind/binder.h"
#include "engine/exec/binds.h"
#include "engine/exec/cursor.h"
#include "engine/exec/deferred_constraints.h"
#include "engine/link/links.h"
#include "engine/session/read_consistency.h"
#include "engine/session/session_state.h"
#include "engine/session/transaction.h"
#include "engine/storage/database_state.h"
#include "engine/undo/undo_log.h"

#include <algorithm>
#include <mutex>

namespace engine::exec {

RowReader::RowReader(SessionState& s, int64_t tableId)
    : s_(s)
{
    catalog::Catalog cat(s.conn);
    columns_ = cat.columns(tableId);
    if (auto t = cat.objectById(tableId)) {
        owner_ = t->owner;
        table_ = t->name;
    }
    std::string list;
    for (const catalog::ColumnRow& c : columns_)
        list += (list.empty() ? "" : ", ") + storage::quoteIdent(c.physicalName);
    select_ = "SELECT " + (list.empty() ? std::string("NULL") : list) + " FROM "
        + storage::quoteIdent(catalog::physicalTableName(tableId)) + " WHERE "
        + storage::quoteIdent(catalog::kRowNumberColumn) + " = ?1";
}

RowReader::~RowReader()
{
    // The statement goes back to the session's pool, reset on its connection.
    std::lock_guard conn(s_.connMutex);
    query_.reset();
}

std::optional<plsql::Val> RowReader::find(int64_t rowno)
{
    std::lock_guard conn(s_.connMutex);
    if (!query_)
        query_.emplace(prepared(s_, select_));
    storage::Stmt& q = **query_;
    q.reset();
    q.bind(1, rowno);
    if (!q.step()) {
        q.reset();
        return std::nullopt;
    }
    plsql::Val v = empty();
    for (size_t i = 0; i < columns_.size(); ++i)
        readColumn(q.get(), static_cast<int>(i), catalog::columnType(columns_[i]).type, v.c->fields[i].v);
    q.reset();
    return v;
}

plsql::Val RowReader::read(int64_t rowno)
{
    std::optional<plsql::Val> v = find(rowno);
    return v ? std::move(*v) : empty();
}

plsql::Val RowReader::empty() const
{
    plsql::Val v;
    v.c = std::make_shared<plsql::Composite>();
    v.c->fields.resize(columns_.size());
    return v;
}

namespace {

bool sameValue(const Value& a, const Value& b)
{
    return a.kind == b.kind && a.integer == b.integer && a.real == b.real && a.text == b.text;
}

} // namespace

RowWrites::RowWrites(SessionState& s, const bind::BoundStatement& b, std::vector<Bind>& binds, RowReader& reader)
    : s_(s)
    , b_(b)
    , binds_(binds)
    , reader_(reader)
    , target_(b.dmlTarget->table.objectId)
    , undoMark_(s.undo->mark())
{
    const auto& cols = reader.columns();
    for (size_t i = 0; i < cols.size(); ++i) {
        types_.push_back(catalog::columnType(cols[i]).type);
        if (!cols[i].virtualColumn && !cols[i].hidden)
            stored_.push_back(i);
    }
}

RowWrites::~RowWrites()
{
    std::lock_guard conn(s_.connMutex);
    returning_.reset();
}

void RowWrites::stage()
{
    std::vector<int64_t> locked = lockTargetRows(s_, b_, binds_);
    if (b_.kind == StatementKind::Delete) {
        rownos_ = std::move(locked);
        staged_ = rownos_.size();
        return;
    }
    if (!b_.rowSource)
        throw oraError(600, "internal error: no rows to write for a row trigger");
    const bind::BoundStatement::RowSource& source = *b_.rowSource;
    const auto& cols = reader_.columns();
    for (const std::string& physical : source.columns) {
        auto it = std::find_if(cols.begin(), cols.end(), [&](const catalog::ColumnRow& c) {
            return c.physicalName == physical;
        });
        if (it == cols.end())
            throw oraError(600, "internal error: row trigger column " + physical);
        fields_.push_back(static_cast<size_t>(it - cols.begin()));
    }
    const bool update = b_.kind == StatementKind::Update;
    // The values may take a sequence's NEXTVAL, which writes it: they are read inside the write transaction.
    session::WriteScope w(s_);
    // A consistent read, as the statement's own query: another transaction's uncommitted rows are not its source.
    std::vector<std::string> tables;
    session::tablesIn(source.sql, tables);
    session::StatementReads reads(s_, tables);
    PreparedPool::Lease q = prepared(s_, reads.sql(source.sql));
    bindParameters(q.get(), b_, binds_, s_.fctx);
    while (q->step()) {
        int at = 0;
        if (update)
            rownos_.push_back(q->int64(at++));
        for (size_t j = 0; j < fields_.size(); ++j)
            readColumn(q.get(), at + static_cast<int>(j), types_[fields_[j]], values_.emplace_back());
        ++staged_;
    }
}

void RowWrites::newRow(size_t i, const plsql::Val& oldRow, plsql::Val& into)
{
    std::vector<plsql::Val>& fields = into.c->fields;
    for (size_t f = 0; f < fields.size(); ++f)
        fields[f] = b_.kind == StatementKind::Update ? oldRow.c->fields[f] : plsql::Val();
    const size_t n = fields_.size();
    for (size_t j = 0; j < n; ++j)
        fields[fields_[j]].v = std::move(values_[i * n + j]);
}

std::shared_ptr<CachedStatement> RowWrites::writer(StatementKind kind, const std::vector<size_t>& columns)
{
    if (auto it = writers_.find(columns); it != writers_.end())
        return it->second;
    // The session's statement cache keeps them under a key no statement text has (it starts with NUL), so a
    // table's rows written again by the next statement are neither parsed nor bound again.
    std::string key(1, '\0');
    key += "row write " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(target_);
    for (size_t c : columns)
        key += " " + std::to_string(c);
    const uint64_t generation = s_.db->ddlGeneration.load();
    std::shared_ptr<CachedStatement> entry = s_.cache->find(key, std::string(), generation);
    if (!entry) {
        std::vector<std::string> names;
        for (size_t c : columns)
            names.push_back(reader_.columns()[c].name);
        std::lock_guard conn(s_.connMutex);
        link::SessionLookup lookup(s_);
        bind::SessionContext context;
        context.currentSchema = s_.schema;
        context.user = s_.user;
        entry = std::make_shared<CachedStatement>();
        entry->generation = generation;
        entry->bound = bind::bindRowWrite(kind, b_.dmlTarget->table, names, lookup, context);
        s_.cache->put(key, std::string(), entry);
    }
    writers_[columns] = entry;
    return entry;
}

void RowWrites::setBinds(std::vector<Bind>& binds, const std::vector<size_t>& columns, plsql::Val& row, int64_t rowno)
{
    const size_t n = columns.size() + (rowno > 0 ? 1 : 0);
    if (binds.size() != n) {
        binds.assign(n, Bind());
        for (size_t j = 0; j < columns.size(); ++j)
            binds[j].name = std::to_string(j + 1);
        if (rowno > 0)
            binds.back().name = "ROW$";
    }
    // The row's values go where the statement reads them; write() gives them back if the row must wait.
    for (size_t j = 0; j < columns.size(); ++j) {
        binds[j].value = std::move(row.c->fields[columns[j]].v);
        binds[j].type = types_.at(columns[j]);
    }
    if (rowno > 0) {
        binds.back().value = Value::fromInt(rowno);
        binds.back().type = OraType::Number;
    }
}

bool RowWrites::write(size_t i, plsql::Val& newRow, const plsql::Val& oldRow, int64_t& rowno)
{
    rowno = this->rowno(i);
    std::shared_ptr<CachedStatement> entry;
    std::vector<size_t> columns;
    switch (b_.kind) {
    case StatementKind::Insert:
        entry = writer(StatementKind::Insert, stored_);
        setBinds(rowBinds_, stored_, newRow, 0);
        break;
    case StatementKind::Update:
        // The columns the statement sets and those its triggers changed.
        for (size_t f : stored_)
            if (std::find(fields_.begin(), fields_.end(), f) != fields_.end()
                || !sameValue(newRow.c->fields[f].v, oldRow.c->fields[f].v))
                columns.push_back(f);
        entry = writer(StatementKind::Update, columns);
        setBinds(rowBinds_, columns, newRow, rowno);
        break;
    default:
        entry = writer(StatementKind::Delete, {});
        setBinds(rowBinds_, {}, newRow, rowno);
        if (!b_.returning.empty())
            returnRow(rowno); // what the row held
        break;
    }
    checks_.keyClashAllowed = b_.kind == StatementKind::Update;
    const int64_t mark = s_.undo->mark();
    const ExecResult r = runDmlStatement(s_, *entry, rowBinds_, &checks_);
    if (checks_.keyClash) {
        checks_.keyClash = false;
        for (size_t j = 0; j < columns.size(); ++j)
            newRow.c->fields[columns[j]].v = std::move(rowBinds_[j].value);
        clashing_.push_back({ i, rowno, plsql::copyVal(newRow), oldRow });
        return false;
    }
    rowsProcessed_ += r.rowsProcessed;
    if (b_.kind == StatementKind::Insert) {
        rowno = 0;
        // Another session's write may move the records to UNDO$ meanwhile, under the connection's mutex.
        std::lock_guard conn(s_.connMutex);
        for (const undo::Record& rec : s_.undo->recordsSince(mark))
            if (rec.op == undo::Op::Insert && undo::objectOfRecord(rec) == target_) {
                rowno = rec.rowno;
                break;
            }
    }
    written_.push_back(rowno);
    if (!b_.returning.empty() && b_.kind != StatementKind::Delete)
        returnRow(rowno);
    return true;
}

std::vector<RowWrites::SetAside> RowWrites::finishRows()
{
    std::vector<SetAside> rows = std::move(clashing_);
    clashing_.clear();
    if (rows.empty())
        return rows;
    std::shared_ptr<CachedStatement> entry = writer(StatementKind::Update, stored_);
    std::vector<std::vector<Bind>> sets(rows.size());
    for (size_t k = 0; k < rows.size(); ++k)
        setBinds(sets[k], stored_, rows[k].newRow, rows[k].rowno);
    // As one statement, whose keys the executor lets pass through duplicates on the way.
    RowWriteChecks checks;
    std::vector<Bind> none;
    const ExecResult r = runDmlStatement(s_, *entry, none, &checks, &sets);
    checks_.foreignKeysOwed = checks_.foreignKeysOwed || checks.foreignKeysOwed;
    rowsProcessed_ += r.rowsProcessed;
    for (const SetAside& row : rows) {
        written_.push_back(row.rowno);
        if (!b_.returning.empty())
            returnRow(row.rowno);
    }
    return rows;
}

void RowWrites::returnRow(int64_t rowno)
{
    const int rowParam = static_cast<int>(b_.params.size()) + 1;
    std::lock_guard conn(s_.connMutex);
    if (!returning_)
        returning_.emplace(prepared(s_,
            "SELECT " + b_.returningSql + " FROM " + storage::quoteIdent(b_.dmlTarget->physicalName) + " WHERE "
                + storage::quoteIdent(b_.dmlTarget->rowNumberColumn) + " = ?" + std::to_string(rowParam)));
    storage::Stmt& q = **returning_;
    q.reset();
    bindParameters(q.get(), b_, binds_, s_.fctx);
    sqlite3_bind_int64(q.get(), rowParam, rowno);
    if (!q.step()) {
        q.reset();
        return;
    }
    for (size_t i = 0; i < b_.returning.size(); ++i)
        for (Bind& bd : binds_) {
            if (bd.name != b_.returning[i].bindName)
                continue;
            if (!bd.returnAll && returned_ > 0) {
                q.reset();
                throw oraError(1422, "exact fetch returns more than requested number of rows");
            }
            readColumn(q.get(), static_cast<int>(i), b_.returning[i].column.type, bd.value);
            if (bd.returnAll)
                bd.values.push_back(bd.value);
        }
    q.reset();
    ++returned_;
}

ExecResult RowWrites::finish()
{
    ExecResult r;
    r.kind = b_.kind;
    r.rowsProcessed = rowsProcessed_;
    {
        session::WriteScope w(s_);
        if (checks_.foreignKeysOwed) {
            auto changed = s_.undo->rowsChangedSince(undoMark_);
            std::vector<int64_t>& rows = changed[target_];
            rows.insert(rows.end(), written_.begin(), written_.end());
            checkDeferredForeignKeys(s_, changed, b_.kind);
        }
        if (b_.kind != StatementKind::Delete && !written_.empty() && hasDeferrableKeys(s_, target_))
            checkDeferrableKeys(s_, target_, written_);
        if (s_.undo->overSpillLimit())
            s_.undo->persistPending();
    }
    if (!b_.returning.empty() && returned_ == 0)
        for (const bind::ReturningItem& item : b_.returning)
            for (Bind& bd : binds_)
                if (bd.name == item.bindName)
                    bd.value = Value::null();
    return r;
}

} // namespace engine::exec
