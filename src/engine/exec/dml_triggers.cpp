// Firing database triggers. Statement triggers fire around the statement. A statement with BEFORE row triggers
// runs a row at a time (row_writes.h): each row's BEFORE triggers, then the row as they left it, then its AFTER
// triggers. A statement with AFTER row triggers only runs as one SQLite statement, and its AFTER triggers then
// fire row by row over the rows it touched: they may not read their table (ORA-04091), so they cannot tell.
#include "engine/exec/dml_triggers.h"

#include "engine/catalog/catalog.h"
#include "engine/exec/binds.h"
#include "engine/exec/cursor.h"
#include "engine/exec/delete_actions.h"
#include "engine/exec/row_writes.h"
#include "engine/link/links.h"
#include "engine/plsql/compiler.h"
#include "engine/plsql/interpreter.h"
#include "engine/plsql/trigger_ordering.h"
#include "engine/plsql/trigger_unit.h"
#include "engine/plsql/unit_store.h"
#include "engine/session/read_consistency.h"
#include "engine/session/session_state.h"
#include "engine/session/transaction.h"
#include "engine/storage/database_state.h"
#include "engine/storage/sqlite.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_set>

namespace engine::exec {

namespace {

using plsql::TriggerUnit;

// Oracle's limit of nested SQL, which a trigger firing itself through another table reaches.
constexpr int kMaxTriggerDepth = 50;

struct TablesWithTriggers {
    std::weak_ptr<Database> database; // a database opened later at the same address is another one
    uint64_t generation = UINT64_MAX;
    std::unordered_set<int64_t> tables;
};

// Compiled triggers of one session, good until the next DDL.
struct SessionTriggers {
    int64_t sid = -1;
    uint64_t generation = UINT64_MAX;
    std::map<int64_t, std::shared_ptr<TriggerUnit>> units;
};

std::mutex registryMutex;
std::map<const DatabaseState*, TablesWithTriggers> tablesByDatabase;
std::map<const SessionState*, SessionTriggers> compiledBySession;

// The tables whose row triggers are running on this thread, with their sessions (a remote session's calls, on
// another database, run on this thread too).
thread_local std::vector<std::pair<const SessionState*, int64_t>> mutating;
thread_local int depth = 0;
// The sessions whose trigger bodies are running on this thread (a remote session's calls run on it too).
thread_local std::vector<const SessionState*> firing;
// The next statement is one of FORALL's executions after its first (LaterBulkExecution).
thread_local bool laterBulk = false;

// A trigger marked INVALID (something it uses changed) that compiles again is VALID once more, as Oracle's
// automatic recompilation leaves it; the change is the catalog's, outside the transaction's undo.
void markRevalidated(SessionState& s, int64_t id)
{
    std::lock_guard conn(s.connMutex);
    {
        storage::Stmt q(s.conn, R"(SELECT "STATUS" FROM "OBJ$" WHERE "OBJ#" = ?1)");
        q.bind(1, id);
        if (!q.step() || q.int64(0) == catalog::kStatusValid)
            return;
    }
    session::WriteScope w(s);
    plsql::storeErrors(s, id, {});
    plsql::setCompiled(s, id, true);
}

std::shared_ptr<TriggerUnit> compiled(SessionState& s, int64_t id, const std::string& owner, const std::string& name)
{
    const uint64_t generation = s.db->ddlGeneration.load();
    {
        std::lock_guard lock(registryMutex);
        SessionTriggers& e = compiledBySession[&s];
        if (e.sid != s.sid || e.generation != generation)
            e = SessionTriggers { s.sid, generation, {} };
        if (auto it = e.units.find(id); it != e.units.end())
            return it->second;
    }
    std::shared_ptr<TriggerUnit> unit;
    try {
        unit = plsql::loadTrigger(s, id);
    } catch (const Error&) {
        unit.reset();
    }
    if (!unit || !unit->valid())
        throw oraError(4098, "trigger '" + owner + "." + name + "' is invalid and failed re-validation");
    unit->body->unit->owner = unit->owner;
    unit->body->unit->name = unit->name;
    markRevalidated(s, id);
    std::lock_guard lock(registryMutex);
    SessionTriggers& e = compiledBySession[&s];
    if (e.sid != s.sid || e.generation != generation)
        e = SessionTriggers { s.sid, generation, {} };
    e.units[id] = unit;
    return unit;
}

struct TriggerRef {
    int64_t id = 0;
    std::string owner, name;
};

std::vector<TriggerRef> enabledTriggers(SessionState& s, int64_t tableId, StatementKind kind)
{
    const char* event = kind == StatementKind::Insert ? "INSERT$" : kind == StatementKind::Update ? "UPDATE$" : "DELETE$";
    std::vector<TriggerRef> r;
    std::lock_guard conn(s.connMutex);
    storage::Stmt q(s.conn,
        std::string(R"(SELECT t."OBJ#", u."NAME", o."NAME" FROM "TRIGGER$" t JOIN "OBJ$" o ON o."OBJ#" = t."OBJ#"
        JOIN "USER$" u ON u."USER#" = o."OWNER#" WHERE t."BASEOBJECT" = ?1 AND t."ENABLED" <> 0 AND t.")")
            + event + R"(" <> 0 ORDER BY t."OBJ#")");
    q.bind(1, tableId);
    while (q.step())
        r.push_back({ q.int64(0), q.text(1), q.text(2) });
    if (r.size() < 2)
        return r;
    // FOLLOWS puts a trigger after the ones it names; the others fire in the order they were created.
    std::vector<int64_t> ids;
    for (const TriggerRef& t : r)
        ids.push_back(t.id);
    std::vector<TriggerRef> ordered;
    for (int64_t id : plsql::inFiringOrder(s, tableId, ids))
        ordered.push_back(*std::find_if(r.begin(), r.end(), [&](const TriggerRef& t) { return t.id == id; }));
    return ordered;
}

// What fired the trigger: the event and, for an UPDATE, the columns its SET list names.
struct Event {
    StatementKind kind = StatementKind::Insert;
    std::vector<std::string> columns;
    std::string columnList; // ",A,B,"
};

std::string withTriggerLine(const std::string& message, const TriggerUnit& t)
{
    return message + "\nORA-04088: error during execution of trigger '" + t.owner + "." + t.name + "'";
}

} // namespace

// The frames of the compound triggers one statement fires: their declarations live from the first timing point
// they run at to the end of the statement.
struct CompoundFrames {
    std::map<const TriggerUnit*, plsql::Frame> frames;
};

namespace {

// Runs one trigger for a row (newRow, oldRow) or for the statement (both null); a compound trigger runs its section
// of `timing` in its frame of the statement.
void fire(SessionState& s, const TriggerUnit& t, const Event& ev, plsql::Val* newRow, plsql::Val* oldRow,
    CompoundFrames* compound = nullptr, int timing = -1)
{
    using namespace plsql;
    auto setSlots = [&](Frame& f) {
        f.slots[kTriggerInserting].v = Value::fromInt(ev.kind == StatementKind::Insert ? 1 : 0);
        f.slots[kTriggerUpdating].v = Value::fromInt(ev.kind == StatementKind::Update ? 1 : 0);
        f.slots[kTriggerDeleting].v = Value::fromInt(ev.kind == StatementKind::Delete ? 1 : 0);
        f.slots[kTriggerColumns].v = Value::fromText(ev.columnList);
        if (newRow)
            f.slots[kTriggerNew] = *newRow; // shares the record: what the body assigns to :NEW is the row's
        if (oldRow)
            f.slots[kTriggerOld] = *oldRow;
    };
    ActingAs as(s, t.ownerId, t.owner);
    // Runs `what` in the unit's frame; an error comes out with the trigger's lines.
    auto run = [&](const CUnit& unit, Frame& frame, const auto& what) {
        Ctx c(s);
        c.frame = &frame;
        c.unit = &unit;
        try {
            what(c);
        } catch (PlError& e) {
            e.stack.push_back(unit.where(frame.line));
            std::string message = e.message;
            for (const std::string& line : e.stack)
                message += "\n" + line;
            throw Error(e.code, withTriggerLine(message, t));
        }
    };
    if (t.when) {
        Frame w;
        w.slots.resize(static_cast<size_t>(t.when->unit->frameSize));
        setSlots(w);
        run(*t.when->unit, w, [&](Ctx& c) { runBlock(*t.when->unit->block, c); });
        const Value& yes = w.slots[kTriggerResult].v;
        if (yes.kind != Value::Kind::Integer || yes.integer == 0)
            return;
    }
    firing.push_back(&s);
    struct Done {
        ~Done() { firing.pop_back(); }
    } done;
    if (compound && t.header->compound) {
        const CUnit& unit = *t.body->unit;
        auto [at, fresh] = compound->frames.try_emplace(&t);
        Frame& frame = at->second;
        frame.slots.resize(static_cast<size_t>(unit.frameSize));
        frame.slots[kTriggerNew] = Val();
        frame.slots[kTriggerOld] = Val();
        setSlots(frame);
        frame.slots[kTriggerTiming].v = Value::fromInt(timing);
        run(unit, frame, [&](Ctx& c) {
            if (fresh)
                runStatements(unit.block->init, c);
            runStatements(unit.block->body, c);
        });
        return;
    }
    Frame frame;
    frame.slots.resize(static_cast<size_t>(t.body->unit->frameSize));
    setSlots(frame);
    run(*t.body->unit, frame, [&](Ctx& c) { runBlock(*t.body->unit->block, c); });
}

// Oracle lets the row triggers of a single-row INSERT ... VALUES read their table, unless FORALL runs it after its
// first execution.
bool singleRowInsert(const bind::BoundStatement& b, bool bulk)
{
    return b.kind == StatementKind::Insert && b.rowSource && b.rowSource->singleRow && !bulk;
}

// While row triggers of a statement run, their table is mutating: what they run may not read or change it.
class Mutating {
public:
    Mutating(const SessionState& s, int64_t tableId, bool on)
        : on_(on)
    {
        if (on_)
            mutating.emplace_back(&s, tableId);
    }
    ~Mutating()
    {
        if (on_)
            mutating.pop_back();
    }
    Mutating(const Mutating&) = delete;
    Mutating& operator=(const Mutating&) = delete;

private:
    bool on_;
};

using Triggers = std::vector<std::shared_ptr<TriggerUnit>>;

// A statement with BEFORE row triggers, a row at a time: each row's BEFORE triggers, the row written as they left
// it, then its AFTER triggers, which read the row as stored.
ExecResult runRowByRow(SessionState& s, const bind::BoundStatement& b, std::vector<Bind>& binds, const Event& ev,
    const Triggers& beforeRow, const Triggers& afterRow, CompoundFrames& compound, bool bulk, bool deleteActions)
{
    if (s.readOnlyTransaction)
        throw oraError(1456, "may not perform insert/delete/update operation inside a READ ONLY transaction");
    const int64_t tableId = b.dmlTarget->table.objectId;
    RowReader reader(s, tableId);
    RowWrites rows(s, b, binds, reader);
    rows.stage();
    Mutating guard(s, tableId, !singleRowInsert(b, bulk));
    auto fireAfter = [&](int64_t rowno, plsql::Val& oldRow) {
        if (afterRow.empty())
            return;
        plsql::Val newRow = ev.kind == StatementKind::Delete ? reader.empty() : reader.read(rowno);
        for (const auto& t : afterRow)
            fire(s, *t, ev, &newRow, &oldRow, &compound, plsql::kAfterRow);
    };
    // An INSERT's :OLD is all NULL, and no trigger may assign it (ORA-04085): its rows share one. Each row's :NEW
    // is made in one record too, which the triggers change in place and nothing keeps.
    const plsql::Val noRow = reader.empty();
    plsql::Val newRow = reader.empty();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (s.interrupted)
            throw oraError(1013, "user requested cancel of current operation");
        plsql::Val oldRow;
        if (ev.kind == StatementKind::Insert) {
            oldRow = noRow;
        } else {
            // A row an earlier row's ON DELETE CASCADE took is gone.
            std::optional<plsql::Val> found = reader.find(rows.rowno(i));
            if (!found)
                continue;
            oldRow = std::move(*found);
        }
        rows.newRow(i, oldRow, newRow);
        for (const auto& t : beforeRow)
            fire(s, *t, ev, &newRow, &oldRow, &compound, plsql::kBeforeRow);
        // The row's ON DELETE actions, with their tables' triggers, before it goes: what they leave (rows its
        // snapshot did not see) the constraint triggers of the row's own DELETE take.
        if (deleteActions)
            runDeleteActions(s, tableId, oldRow);
        int64_t rowno = 0;
        if (rows.write(i, newRow, oldRow, rowno))
            fireAfter(rowno, oldRow);
    }
    for (RowWrites::SetAside& row : rows.finishRows())
        fireAfter(row.rowno, row.oldRow);
    return rows.finish();
}

// A statement with AFTER row triggers only runs as one SQLite statement; its AFTER triggers then fire row by row
// over the rows it touched, with :OLD read before it ran (by the row numbers its WHERE selects, once they are
// locked: a row another session held is read as that session left it) and :NEW read from the table (an INSERT's
// rows are those its undo records name).
ExecResult runThenFireAfterRows(SessionState& s, const bind::BoundStatement& b, std::vector<Bind>& binds,
    const Event& ev, const Triggers& afterRow, CompoundFrames& compound, const std::function<ExecResult()>& run,
    bool bulk)
{
    if (afterRow.empty())
        return run();
    const int64_t tableId = b.dmlTarget->table.objectId;
    RowReader reader(s, tableId);
    std::vector<int64_t> rows;
    std::vector<plsql::Val> olds;
    if (ev.kind != StatementKind::Insert) {
        if (s.readOnlyTransaction)
            throw oraError(1456, "may not perform insert/delete/update operation inside a READ ONLY transaction");
        rows = lockTargetRows(s, b, binds);
        for (int64_t r : rows)
            olds.push_back(reader.read(r));
    }
    // The rows an INSERT adds are those its undo records name: other sessions insert into the table meanwhile, and
    // a row number may come back after another transaction's rollback, so no range of numbers tells them.
    ExecResult result;
    if (ev.kind == StatementKind::Insert) {
        const int64_t runMark = s.undo->mark();
        undo::UndoLog::KeepInMemory keep(*s.undo);
        result = run();
        std::lock_guard conn(s.connMutex);
        const auto changed = s.undo->rowsChangedSince(runMark);
        if (auto it = changed.find(tableId); it != changed.end())
            rows.assign(it->second.rbegin(), it->second.rend());
    } else {
        result = run();
    }
    Mutating guard(s, tableId, !singleRowInsert(b, bulk));
    for (size_t i = 0; i < rows.size(); ++i) {
        plsql::Val oldRow = i < olds.size() ? olds[i] : reader.empty();
        plsql::Val newRow = ev.kind == StatementKind::Delete ? reader.empty() : reader.read(rows[i]);
        for (const auto& t : afterRow)
            fire(s, *t, ev, &newRow, &oldRow, &compound, plsql::kAfterRow);
    }
    return result;
}

} // namespace

std::vector<std::shared_ptr<TriggerUnit>> enabledTriggersFor(SessionState& s, int64_t objectId, StatementKind kind)
{
    std::vector<std::shared_ptr<TriggerUnit>> r;
    for (const TriggerRef& ref : enabledTriggers(s, objectId, kind))
        r.push_back(compiled(s, ref.id, ref.owner, ref.name));
    return r;
}

void fireTrigger(SessionState& s, const TriggerUnit& t, StatementKind kind, const std::string& columnList,
    plsql::Val* newRow, plsql::Val* oldRow, CompoundFrames* compound, int timing)
{
    Event ev;
    ev.kind = kind;
    ev.columnList = columnList;
    fire(s, t, ev, newRow, oldRow, compound, timing);
}

std::shared_ptr<CompoundFrames> compoundFramesOfStatement()
{
    return std::make_shared<CompoundFrames>();
}

TriggerNesting::TriggerNesting()
{
    if (depth >= kMaxTriggerDepth)
        throw oraError(36, "maximum number of recursive SQL levels (" + std::to_string(kMaxTriggerDepth) + ") exceeded");
    ++depth;
}

TriggerNesting::~TriggerNesting()
{
    --depth;
}

bool mayFireTriggers(SessionState& s, int64_t tableId)
{
    const uint64_t generation = s.db->ddlGeneration.load();
    {
        std::lock_guard lock(registryMutex);
        TablesWithTriggers& t = tablesByDatabase[s.db];
        if (t.generation == generation && t.database.lock() == s.database)
            return t.tables.count(tableId) != 0;
    }
    // Read outside the registry's mutex, under which no connection is used (the engine's lock order).
    std::unordered_set<int64_t> tables;
    {
        std::lock_guard conn(s.connMutex);
        storage::Stmt q(s.conn, R"(SELECT DISTINCT "BASEOBJECT" FROM "TRIGGER$")");
        while (q.step())
            tables.insert(q.int64(0));
    }
    const bool fires = tables.count(tableId) != 0;
    std::lock_guard lock(registryMutex);
    TablesWithTriggers& t = tablesByDatabase[s.db];
    t.tables = std::move(tables);
    t.database = s.database;
    t.generation = generation;
    return fires;
}

void forgetCompiledTriggers(SessionState& s)
{
    SessionTriggers gone;
    {
        std::lock_guard lock(registryMutex);
        auto it = compiledBySession.find(&s);
        if (it == compiledBySession.end())
            return;
        gone = std::move(it->second);
        compiledBySession.erase(it);
    }
    std::lock_guard conn(s.connMutex);
    gone.units.clear();
}

int hideFiringTriggers(const SessionState& s)
{
    const auto n = std::count(firing.begin(), firing.end(), &s);
    firing.erase(std::remove(firing.begin(), firing.end(), &s), firing.end());
    return static_cast<int>(n);
}

void restoreFiringTriggers(const SessionState& s, int count)
{
    firing.insert(firing.end(), static_cast<size_t>(count), &s);
}

void checkNotInTrigger(const SessionState& s, const char* what)
{
    if (std::find(firing.begin(), firing.end(), &s) != firing.end())
        throw oraError(4092, std::string("cannot ") + what + " in a trigger");
}

LaterBulkExecution::LaterBulkExecution(bool on)
    : was_(laterBulk)
{
    laterBulk = on;
}

LaterBulkExecution::~LaterBulkExecution()
{
    laterBulk = was_;
}

bool takeLaterBulkExecution()
{
    const bool later = laterBulk;
    laterBulk = false;
    return later;
}

void checkMutating(const SessionState& s, const bind::BoundStatement& b)
{
    if (mutating.empty())
        return;
    for (const bind::ObjectAccess& a : b.accesses)
        if (std::find(mutating.begin(), mutating.end(), std::make_pair(&s, a.object.objectId)) != mutating.end())
            throw oraError(4091,
                "table " + a.object.owner + "." + a.object.name + " is mutating, trigger/function may not see it");
}

ExecResult runWithTriggers(SessionState& s, const bind::BoundStatement& b, std::vector<Bind>& binds,
    const std::function<ExecResult()>& run, bool bulk, bool deleteAction)
{
    const int64_t tableId = b.dmlTarget->table.objectId;
    Event ev;
    ev.kind = b.kind;
    if (ev.kind == StatementKind::Update) {
        for (const bind::ObjectAccess& a : b.accesses)
            if (a.object.objectId == tableId && a.access == bind::AccessKind::Update)
                ev.columns.insert(ev.columns.end(), a.columns.begin(), a.columns.end());
        ev.columnList = ",";
        for (const std::string& c : ev.columns)
            ev.columnList += c + ",";
    }
    std::vector<std::shared_ptr<TriggerUnit>> beforeStatement, beforeRow, afterRow, afterStatement;
    for (const TriggerRef& ref : enabledTriggers(s, tableId, ev.kind)) {
        std::shared_ptr<TriggerUnit> t = compiled(s, ref.id, ref.owner, ref.name);
        const auto& of = t->header->updateColumns;
        if (ev.kind == StatementKind::Update && !of.empty()
            && std::none_of(of.begin(), of.end(), [&](const std::string& c) {
                   return std::find(ev.columns.begin(), ev.columns.end(), c) != ev.columns.end();
               }))
            continue;
        if (t->header->compound) {
            if (t->hasSection(plsql::kBeforeStatement))
                beforeStatement.push_back(t);
            if (t->hasSection(plsql::kBeforeRow))
                beforeRow.push_back(t);
            if (t->hasSection(plsql::kAfterRow))
                afterRow.push_back(t);
            if (t->hasSection(plsql::kAfterStatement))
                afterStatement.push_back(t);
            continue;
        }
        switch (t->type()) {
        case plsql::kBeforeStatement:
            beforeStatement.push_back(t);
            break;
        case plsql::kBeforeRow:
            beforeRow.push_back(t);
            break;
        case plsql::kAfterRow:
            afterRow.push_back(t);
            break;
        default:
            afterStatement.push_back(t);
            break;
        }
    }
    const bool deleteActions = ev.kind == StatementKind::Delete && deleteActionsFireTriggers(s, tableId);
    if (beforeStatement.empty() && beforeRow.empty() && afterRow.empty() && afterStatement.empty() && !deleteActions)
        return run();
    if (depth >= kMaxTriggerDepth)
        throw oraError(36, "maximum number of recursive SQL levels (" + std::to_string(kMaxTriggerDepth) + ") exceeded");
    struct Depth {
        Depth() { ++depth; }
        ~Depth() { --depth; }
    } nested;

    const bool wasInTransaction = s.inTransaction;
    const int64_t undoMark = s.undo->mark();
    const int64_t lockMark = s.db->locks.mark(s.lockHolder);
    // What the triggers change through database links is part of the statement too.
    const std::string remoteMark = "ORA$TRIGGER_STATEMENT_" + std::to_string(depth);
    link::savepointRemote(s, remoteMark);
    CompoundFrames compound;
    try {
        // The statement triggers of an ON DELETE action fire while the parent's statement runs: the table is
        // mutating for them as for its row triggers.
        Mutating actionGuard(s, tableId, deleteAction);
        for (const auto& t : beforeStatement)
            fire(s, *t, ev, nullptr, nullptr, &compound, plsql::kBeforeStatement);
        ExecResult result = beforeRow.empty() && !deleteActions
            ? runThenFireAfterRows(s, b, binds, ev, afterRow, compound, run, bulk)
            : runRowByRow(s, b, binds, ev, beforeRow, afterRow, compound, bulk, deleteActions);
        for (const auto& t : afterStatement)
            fire(s, *t, ev, nullptr, nullptr, &compound, plsql::kAfterStatement);
        s.inTransaction = true;
        return result;
    } catch (...) {
        undoTriggeredStatement(s, undoMark, lockMark, remoteMark, wasInTransaction);
        throw;
    }
}

void undoTriggeredStatement(
    SessionState& s, int64_t undoMark, int64_t lockMark, const std::string& remoteMark, bool wasInTransaction)
{
    try {
        session::undoStatement(s, undoMark, lockMark);
        link::rollbackRemoteToSavepoint(s, remoteMark);
    } catch (const Error&) {
    }
    s.inTransaction = wasInTransaction || s.undo->changedSince(0);
}

} // namespace engine::exec
