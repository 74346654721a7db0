// INSERT, UPDATE and DELETE on a view with INSTEAD OF triggers: bound as the query of the view rows the statement
// names (with their new values), on which the executor runs the triggers in place of the statement.
#pragma once

#include "engine/bind/bound.h"
#include "engine/bind/catalog_lookup.h"
#include "engine/bind/external_names.h"
#include "engine/sql/ast.h"

#include <string_view>
#include <vector>

namespace engine::bind {

struct InsteadOfDml {
    ObjectRef view;
    // One row per row of the view the statement inserts, updates or deletes.
    BoundStatementPtr rows;
    // For each column of the view, the column of `rows` holding its :NEW (or :OLD) value; -1 where it is NULL.
    std::vector<int> newColumns, oldColumns;
    std::string updatedColumns; // UPDATE: the SET list as ",COL1,COL2," for UPDATING('COL')
};

// The statement bound for the INSTEAD OF triggers of its target view, or null when the target is not a view
// with an enabled INSTEAD OF trigger for the statement's event.
BoundStatementPtr bindInsteadOf(const sql::Statement& statement, std::string_view text, const CatalogLookup& catalog,
    const SessionContext& context, const ExternalNames* external);

} // namespace engine::bind
