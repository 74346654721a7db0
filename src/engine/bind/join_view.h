// What rows changed through a view reach: the view's query resolved to its base tables (through the views it
// selects from), which of them are key-preserved (each of their rows appears at most once in the view), and where
// each view column comes from. The binder uses it for INSERT, UPDATE and DELETE through a view;
// ALL_UPDATABLE_COLUMNS shows the same answers.
#pragma once

#include "engine/bind/catalog_lookup.h"
#include "engine/sql/ast.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::sql {
struct ParseResult;
}

namespace engine::bind {

struct UpdatableView {
    // One base table reached through the view (a table named twice is two of them).
    struct Table {
        ObjectRef ref;
        TableInfo info;
        std::string viewOwner; // the owner of the view whose query names it: whose rights read and change it
        std::string viewName;
        int group = -1; // the outer join whose null-supplied side it is, -1 for none
        bool keyPreserved = false;
    };
    // One column of a query: a column of a base table, or an expression of a query level (not modifiable:
    // ORA-01733).
    struct Column {
        std::string name;
        int table = -1; // index into tables, -1 for an expression
        std::string baseColumn; // the table's column
        const sql::Expr* expr = nullptr; // the expression of a computed column
        int level = 0; // the query level whose names the expression reads
        int group = -1; // the outer join whose null-supplied tables it reads, -1 for none
        bool copy = false; // an earlier column of the view shows the same base column: read, never changed
        bool joinColumn = false; // compared with a column of another table in the join's conditions
    };
    // One query: the view's own (level 0) and those of the views it selects from.
    struct Level {
        // A FROM item: a base table (index into tables) or a view (index into levels), with the name the
        // level's query qualifies its columns by.
        struct Item {
            std::string name;
            std::string owner; // for owner.name.column when the item has no alias
            int table = -1;
            int level = -1;
        };
        std::vector<Item> from;
        // Its WHERE and its joins' ON conditions, AND-ed; with each the outer join whose ON it is (-1: it filters
        // the view's rows).
        std::vector<const sql::Expr*> conditions;
        std::vector<int> conditionGroups;
        std::vector<Column> columns;
        std::shared_ptr<sql::ParseResult> parsed; // holds what the pointers point into
    };
    ObjectRef view;
    std::vector<ObjectRef> views; // the views selected from, for dependencies
    std::vector<Level> levels;
    std::vector<Table> tables;
    std::vector<Column> columns; // the view's columns (level 0's)
    int groups = 0; // outer joins: each LEFT or RIGHT JOIN's null-supplied side is one group of tables
    bool readOnly = false;
    bool checkOption = false;

    int keyPreservedCount() const;
    // The index of the view column named `name`, or -1.
    int column(const std::string& name) const;
};

// The view's query as an updatable view, or Oracle's error as engine::Error at `offset`: ORA-01732 for set
// operators, DISTINCT, grouping, hierarchies and the like; ORA-42399 for a view over a read-only view; ORA-03001
// for what Oracle may allow but the engine does not do (nested or FULL outer joins, (+), USING, inline views).
UpdatableView updatableView(const CatalogLookup& catalog, const ObjectRef& view, int offset);

// The modifiability ALL_UPDATABLE_COLUMNS shows for column `index` of a view (0-based), Oracle's rules for join
// views applied: updatable and insertable when it is a column of a key-preserved table (and, WITH CHECK OPTION, no
// join column and no insert at all), deletable when the view has exactly one key-preserved table.
struct ColumnModifiability {
    bool updatable = false;
    bool insertable = false;
    bool deletable = false;
};
ColumnModifiability columnModifiability(const UpdatableView& v, size_t index);

} // namespace engine::bind
