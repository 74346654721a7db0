// INSTEAD OF triggers at run time. The rows are all read before the first trigger fires, so what the triggers
// change in the view's tables does not change which rows the statement names.
#include "engine/exec/instead_of_dml.h"

#include "engine/bind/instead_of_dml.h"
#include "engine/catalog/catalog.h"
#include "engine/exec/binds.h"
#include "engine/exec/cursor.h"
#include "engine/exec/dml_triggers.h"
#include "engine/link/links.h"
#include "engine/plsql/trigger_unit.h"
#include "engine/plsql/values.h"
#include "engine/plsql/value.h"
#include "engine/priv/privileges.h"
#include "engine/session/session_state.h"
#include "engine/storage/database_state.h"
#include "engine/storage/sqlite.h"
#include "engine/undo/undo_log.h"

#include <mutex>

namespace engine::exec {

namespace {

struct ViewRow {
    plsql::Val newRow, oldRow;
};

plsql::Val rowOf(const std::vector<Value>& values, const std::vector<int>& map)
{
    plsql::Val v;
    v.c = std::make_shared<plsql::Composite>();
    v.c->fields.resize(map.size());
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i] >= 0 && static_cast<size_t>(map[i]) < values.size())
            v.c->fields[i].v = values[static_cast<size_t>(map[i])];
    return v;
}

// The values of a row as the view's columns hold them, as Oracle converts what a statement gives a column.
void convertRow(SessionState& s, plsql::Val& row, const plsql::RecordDef& def)
{
    for (size_t i = 0; i < row.c->fields.size() && i < def.types.size(); ++i)
        if (!row.c->fields[i].v.isNull())
            row.c->fields[i] = plsql::convertTo(row.c->fields[i], def.types[i], s);
}

std::vector<ViewRow> readRows(SessionState& s, const bind::InsteadOfDml& dml, const std::vector<Bind>& binds)
{
    std::vector<ViewRow> rows;
    const bind::BoundStatement& q = *dml.rows;
    std::lock_guard conn(s.connMutex);
    storage::Stmt st(s.conn, q.sql);
    bindParameters(st.get(), q, binds, s.fctx);
    while (st.step()) {
        std::vector<Value> values(q.columns.size());
        for (size_t i = 0; i < q.columns.size(); ++i)
            readColumn(st.get(), static_cast<int>(i), q.columns[i].type, values[i]);
        rows.push_back({ rowOf(values, dml.newColumns), rowOf(values, dml.oldColumns) });
    }
    return rows;
}

} // namespace

ExecResult runInsteadOf(SessionState& s, const bind::BoundStatement& b, std::vector<Bind>& binds)
{
    const bind::InsteadOfDml& dml = *b.insteadOf;
    priv::checkAccess(s, b);
    if (s.readOnlyTransaction)
        throw oraError(1456, "may not perform insert/delete/update operation inside a READ ONLY transaction");
    const auto triggers = enabledTriggersFor(s, dml.view.objectId, b.kind);
    TriggerNesting nested;
    ExecResult result;
    result.kind = b.kind;
    const bool wasInTransaction = s.inTransaction;
    const int64_t undoMark = s.undo->mark();
    const int64_t lockMark = s.db->locks.mark(s.lockHolder);
    static thread_local int statements = 0;
    const std::string remoteMark = "ORA$INSTEAD_OF_STATEMENT_" + std::to_string(++statements);
    link::savepointRemote(s, remoteMark);
    try {
        std::vector<ViewRow> rows = readRows(s, dml, binds);
        if (!triggers.empty() && triggers.front()->row) {
            try {
                for (ViewRow& row : rows) {
                    convertRow(s, row.newRow, *triggers.front()->row);
                    convertRow(s, row.oldRow, *triggers.front()->row);
                }
            } catch (const plsql::PlError& e) {
                throw Error(e.code, e.message);
            }
        }
        auto compound = compoundFramesOfStatement();
        for (ViewRow& row : rows) {
            for (const auto& t : triggers)
                fireTrigger(s, *t, b.kind, dml.updatedColumns, &row.newRow, &row.oldRow, compound.get(),
                    plsql::kInsteadOfRow);
            ++result.rowsProcessed;
        }
    } catch (...) {
        undoTriggeredStatement(s, undoMark, lockMark, remoteMark, wasInTransaction);
        throw;
    }
    s.inTransaction = true;
    return result;
}

} // namespace engine::exec
