// An updatable view's query resolved to its base tables, and Oracle's key preservation: a table of a join is
// key-preserved when the join's conditions equate a unique key of every other table, one after the other, to
// columns of tables already reached from it (or to constants), so that no row of it can appear twice.
#include "engine/bind/join_view.h"

#include "engine/bind/binder_walk.h"
#include "engine/sql/parser.h"

#include <set>

namespace engine::bind {

namespace {

[[noreturn]] void notLegal(int offset)
{
    throw oraError(1732, "data manipulation operation not legal on this view", offset);
}

[[noreturn]] void unimplemented(const std::string& what, int offset)
{
    throw oraError(3001, "unimplemented feature: data manipulation through " + what, offset);
}

bool mentionsOuterJoinMark(const sql::Expr& e)
{
    if (const auto* c = e.as<sql::ColumnRefExpr>())
        return c->outerJoin;
    bool found = false;
    detail::forEachChild(e, [&](const sql::Expr& child) { found = found || mentionsOuterJoinMark(child); });
    return found;
}

bool hasColumn(const TableInfo& t, const std::string& name)
{
    for (const auto& c : t.columns)
        if (c.name == name && !c.hidden)
            return true;
    return false;
}

// One side of an equality the join's conditions hold: a column of a base table, or a value the same for every row.
struct Operand {
    int table = -1;
    std::string column;
    bool constant = false;
};

struct Builder {
    const CatalogLookup& catalog;
    UpdatableView& v;
    int offset;
    std::set<int64_t> expanding; // the views on the way here: a circular definition ends in an error

    int addLevel(const ObjectRef& ref, bool top)
    {
        if (!expanding.insert(ref.objectId).second)
            unimplemented("a circular view", offset);
        auto info = catalog.view(ref);
        auto parsed = std::make_shared<sql::ParseResult>(sql::parse(info ? info->queryText : std::string()));
        const auto* select = parsed->ok() ? parsed->statement->as<sql::SelectStmt>() : nullptr;
        const auto* blk = select ? select->query->body->as<sql::QueryBlock>() : nullptr;
        // Set operators, DISTINCT, grouping, hierarchies, aggregates and ROWNUM make a view not updatable in
        // Oracle.
        if (!blk || blk->distinct || blk->grouped() || blk->having || blk->connectBy
            || detail::mentionsRownum(blk->where.get()))
            notLegal(offset);
        for (const auto& item : blk->items)
            if (item.expr
                && (detail::containsAggregate(*item.expr) || detail::containsAnalytic(*item.expr)
                    || detail::mentionsRownum(item.expr.get())))
                notLegal(offset);
        if (top) {
            v.readOnly = info->readOnly.value_or(true);
            v.checkOption = info->checkOption;
        } else {
            if (info->readOnly.value_or(false))
                throw oraError(42399, "cannot perform a DML operation on a read-only view", offset);
            if (!info->readOnly)
                unimplemented("a view", offset);
            if (info->checkOption)
                unimplemented("a view over a view WITH CHECK OPTION", offset);
        }
        const int level = static_cast<int>(v.levels.size());
        v.levels.emplace_back();
        v.levels[level].parsed = parsed;
        for (const auto& t : blk->from)
            addItem(level, *t, ref, -1);
        if (blk->where)
            addConditions(level, blk->where.get(), -1);
        markOuterJoins(level);
        std::vector<UpdatableView::Column> columns;
        std::set<std::pair<int, std::string>> seen;
        auto addMapped = [&](UpdatableView::Column c) {
            // A base column the view shows twice is changed through its first column only.
            if (c.table >= 0 && !seen.insert({ c.table, c.baseColumn }).second)
                c.copy = true;
            columns.push_back(c);
        };
        for (const auto& item : blk->items) {
            if (item.type != sql::SelectItem::Type::Expr) {
                const auto& from = v.levels[level].from;
                bool any = false;
                for (const auto& f : from) {
                    if (item.type == sql::SelectItem::Type::QualifiedStar
                        && (item.qualifier.empty() || item.qualifier.back().name != f.name))
                        continue;
                    any = true;
                    for (auto c : itemColumns(f))
                        addMapped(c);
                }
                if (!any)
                    unimplemented("a view", offset);
                continue;
            }
            const auto* c = item.expr->as<sql::ColumnRefExpr>();
            std::optional<UpdatableView::Column> mapped = c ? resolve(level, *c) : std::nullopt;
            if (mapped) {
                addMapped(*mapped);
            } else {
                UpdatableView::Column computed;
                computed.expr = item.expr.get();
                computed.level = level;
                columns.push_back(computed);
            }
            columns.back().name = item.alias ? item.alias->name : c ? c->column().name : std::string();
        }
        for (size_t i = 0; i < columns.size(); ++i)
            if (i < info->columnNames.size() && !info->columnNames[i].empty())
                columns[i].name = info->columnNames[i];
        v.levels[level].columns = std::move(columns);
        expanding.erase(ref.objectId);
        return level;
    }

    // The tables whose columns a condition marks with (+).
    void markedTables(int level, const sql::Expr& e, std::set<int>& out) const
    {
        if (const auto* c = e.as<sql::ColumnRefExpr>()) {
            if (!c->outerJoin)
                return;
            auto m = resolve(level, *c);
            out.insert(m && m->table >= 0 ? m->table : -1);
            return;
        }
        detail::forEachChild(e, [&](const sql::Expr& child) { markedTables(level, child, out); });
    }

    // Oracle's (+): a WHERE condition that marks a table's columns is that table's outer-join ON, the table the
    // null-supplied side of its own outer join.
    void markOuterJoins(int level)
    {
        auto& l = v.levels[level];
        for (size_t i = 0; i < l.conditions.size(); ++i) {
            if (!mentionsOuterJoinMark(*l.conditions[i]))
                continue;
            std::set<int> marked;
            markedTables(level, *l.conditions[i], marked);
            if (marked.size() != 1 || *marked.begin() < 0 || l.conditionGroups[i] >= 0)
                unimplemented("a view with an outer join written with (+)", offset);
            auto& table = v.tables[*marked.begin()];
            if (table.group < 0)
                table.group = v.groups++;
            v.levels[level].conditionGroups[i] = table.group;
        }
    }

    void addConditions(int level, const sql::Expr* e, int group)
    {
        auto& l = v.levels[level];
        detail::splitAnd(e, l.conditions);
        l.conditionGroups.resize(l.conditions.size(), group);
    }

    // `group`: the outer join whose null-supplied side the item is on, -1 for none.
    void addItem(int level, const sql::TableRef& ref, const ObjectRef& view, int group)
    {
        if (const auto* j = ref.as<sql::JoinRef>()) {
            using Type = sql::JoinRef::Type;
            if (j->natural || !j->usingColumns.empty())
                unimplemented("a join view with NATURAL or USING", offset);
            if (j->type == Type::Full || (group >= 0 && j->type != Type::Inner && j->type != Type::Cross))
                unimplemented("a view with a full or nested outer join", offset);
            int leftGroup = group, rightGroup = group, onGroup = group;
            if (j->type == Type::Left)
                rightGroup = onGroup = v.groups++;
            else if (j->type == Type::Right)
                leftGroup = onGroup = v.groups++;
            addItem(level, *j->left, view, leftGroup);
            addItem(level, *j->right, view, rightGroup);
            if (j->on)
                addConditions(level, j->on.get(), onGroup);
            return;
        }
        const auto* t = ref.as<sql::TableName>();
        if (!t)
            unimplemented("a view over an inline view or table expression", offset);
        if (t->name.dblink)
            unimplemented("a view over a remote table", offset);
        auto r = catalog.resolve(t->name.schema ? t->name.schema->name : "", t->name.name.name, view.owner);
        UpdatableView::Level::Item item;
        if (r && r->kind == ObjectKind::View) {
            if (group >= 0)
                unimplemented("a view outer-joined in a view", offset);
            v.views.push_back(*r);
            item.level = addLevel(*r, false);
        } else {
            std::optional<TableInfo> info;
            if (r && r->kind == ObjectKind::Table)
                info = catalog.table(*r);
            if (!info)
                unimplemented("a view", offset);
            if (info->fixed)
                throw oraError(1031, "insufficient privileges", offset);
            UpdatableView::Table tab;
            tab.ref = *r;
            tab.info = *info;
            tab.viewOwner = view.owner;
            tab.viewName = view.name;
            tab.group = group;
            item.table = static_cast<int>(v.tables.size());
            v.tables.push_back(std::move(tab));
        }
        item.name = t->alias ? t->alias->name : r->name;
        item.owner = t->alias ? "" : r->owner;
        v.levels[level].from.push_back(item);
    }

    // The columns a FROM item gives its query, each mapped to a base table's column or an expression.
    std::vector<UpdatableView::Column> itemColumns(const UpdatableView::Level::Item& f) const
    {
        if (f.level >= 0)
            return v.levels[f.level].columns;
        std::vector<UpdatableView::Column> out;
        for (const auto& c : v.tables[f.table].info.columns) {
            if (c.hidden)
                continue;
            UpdatableView::Column col;
            col.name = c.name;
            col.table = f.table;
            col.baseColumn = c.name;
            out.push_back(col);
        }
        return out;
    }

    static std::optional<UpdatableView::Column> named(
        const std::vector<UpdatableView::Column>& columns, const std::string& name)
    {
        for (const auto& c : columns)
            if (c.name == name)
                return c;
        return std::nullopt;
    }

    // What a column reference of a level's query reads: qualified by a FROM item's name or alias, or the one
    // item that has such a column.
    std::optional<UpdatableView::Column> resolve(int level, const sql::ColumnRefExpr& c) const
    {
        const std::string& col = c.column().name;
        std::optional<UpdatableView::Column> found;
        for (const auto& f : v.levels[level].from) {
            if (c.parts.size() >= 2) {
                if (f.name != c.parts[c.parts.size() - 2].name)
                    continue;
                if (c.parts.size() == 3 && c.parts[0].name != f.owner)
                    continue;
            }
            auto m = named(itemColumns(f), col);
            if (!m)
                continue;
            if (found)
                return std::nullopt;
            found = m;
        }
        return found;
    }

    // The outer-join groups whose tables an expression of a level reads.
    void groupsOf(int level, const sql::Expr& e, std::set<int>& out) const
    {
        if (const auto* c = e.as<sql::ColumnRefExpr>()) {
            if (auto m = resolve(level, *c)) {
                if (m->table >= 0)
                    out.insert(v.tables[m->table].group);
                else
                    out.insert(m->group);
            }
            return;
        }
        detail::forEachChild(e, [&](const sql::Expr& child) { groupsOf(level, child, out); });
    }

    // Each outer join's ON reads the preserved tables and its own; the view's other conditions, and each computed
    // column, at most one outer join's tables.
    void checkGroups()
    {
        for (size_t l = 0; l < v.levels.size(); ++l) {
            auto& level = v.levels[l];
            for (size_t i = 0; i < level.conditions.size(); ++i) {
                std::set<int> groups;
                groupsOf(static_cast<int>(l), *level.conditions[i], groups);
                groups.erase(-1);
                const int own = level.conditionGroups[i];
                if ((own < 0 && !groups.empty()) || groups.size() > 1 || (own >= 0 && !groups.empty() && *groups.begin() != own))
                    unimplemented("a join view whose conditions read an outer-joined table", offset);
            }
        }
        for (size_t l = v.levels.size(); l-- > 0;) {
            for (auto& c : v.levels[l].columns) {
                if (c.table >= 0) {
                    c.group = v.tables[c.table].group;
                    continue;
                }
                if (!c.expr)
                    continue;
                std::set<int> groups;
                groupsOf(c.level, *c.expr, groups);
                groups.erase(-1);
                if (groups.size() > 1)
                    unimplemented("a view column over two outer joins", offset);
                c.group = groups.empty() ? -1 : *groups.begin();
            }
        }
    }

    Operand operandOf(int level, const sql::Expr* e) const
    {
        Operand o;
        if (!e)
            return o;
        if (const auto* c = e->as<sql::ColumnRefExpr>()) {
            if (auto m = resolve(level, *c); m && m->table >= 0) {
                o.table = m->table;
                o.column = m->baseColumn;
            }
        } else if (e->as<sql::LiteralExpr>() || e->as<sql::BindExpr>()) {
            o.constant = true;
        }
        return o;
    }
};

void markKeyPreserved(const CatalogLookup& catalog, UpdatableView& v, const Builder& b)
{
    // The equalities between a column of one table and a column of another (or a constant), at every level.
    struct Equality {
        Operand a, b;
    };
    std::vector<Equality> equalities;
    for (size_t level = 0; level < v.levels.size(); ++level) {
        for (const sql::Expr* e : v.levels[level].conditions) {
            const auto* cmp = e->as<sql::ComparisonExpr>();
            if (!cmp || cmp->op != sql::CompareOp::Eq)
                continue;
            Operand x = b.operandOf(static_cast<int>(level), cmp->left.get());
            Operand y = b.operandOf(static_cast<int>(level), cmp->right.get());
            if ((x.table >= 0 || x.constant) && (y.table >= 0 || y.constant) && !(x.constant && y.constant))
                equalities.push_back({ x, y });
        }
    }
    std::vector<std::vector<std::vector<std::string>>> keys;
    for (const auto& t : v.tables)
        keys.push_back(catalog.uniqueKeys(t.ref));
    // Whether column `col` of table `u` is equated to a constant or a column of a table in `reached`.
    auto fixedBy = [&](int u, const std::string& col, const std::vector<bool>& reached) {
        for (const auto& e : equalities) {
            for (int side = 0; side < 2; ++side) {
                const Operand& mine = side ? e.b : e.a;
                const Operand& other = side ? e.a : e.b;
                if (mine.table != u || mine.column != col)
                    continue;
                if (other.constant || (other.table >= 0 && other.table != u && reached[other.table]))
                    return true;
            }
        }
        return false;
    };
    const size_t n = v.tables.size();
    for (size_t t = 0; t < n; ++t) {
        std::vector<bool> reached(n, false);
        reached[t] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t u = 0; u < n; ++u) {
                if (reached[u])
                    continue;
                for (const auto& key : keys[u]) {
                    bool all = !key.empty();
                    for (const auto& col : key)
                        all = all && fixedBy(static_cast<int>(u), col, reached);
                    if (all) {
                        reached[u] = true;
                        grew = true;
                        break;
                    }
                }
            }
        }
        bool every = true;
        for (bool r : reached)
            every = every && r;
        // The null-supplied side of an outer join is not key-preserved: its rows may be missing from the view.
        v.tables[t].keyPreserved = every && v.tables[t].group < 0;
    }
    // Join columns: those compared with a column of another table.
    for (auto& c : v.columns) {
        if (c.table < 0)
            continue;
        for (const auto& e : equalities) {
            for (int side = 0; side < 2; ++side) {
                const Operand& mine = side ? e.b : e.a;
                const Operand& other = side ? e.a : e.b;
                if (mine.table == c.table && mine.column == c.baseColumn && other.table >= 0
                    && other.table != c.table)
                    c.joinColumn = true;
            }
        }
    }
}

} // namespace

int UpdatableView::keyPreservedCount() const
{
    int n = 0;
    for (const auto& t : tables)
        n += t.keyPreserved ? 1 : 0;
    return n;
}

int UpdatableView::column(const std::string& name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return static_cast<int>(i);
    return -1;
}

UpdatableView updatableView(const CatalogLookup& catalog, const ObjectRef& ref, int offset)
{
    UpdatableView v;
    v.view = ref;
    Builder b { catalog, v, offset, {} };
    b.addLevel(ref, true);
    if (v.groups > 0)
        b.checkGroups();
    v.columns = v.levels[0].columns;
    markKeyPreserved(catalog, v, b);
    v.levels[0].columns = v.columns;
    return v;
}

ColumnModifiability columnModifiability(const UpdatableView& v, size_t index)
{
    ColumnModifiability m;
    if (v.readOnly || index >= v.columns.size())
        return m;
    const auto& c = v.columns[index];
    const bool join = v.tables.size() > 1;
    // A row leaves a join view from its one key-preserved table: the columns of the others are not deletable.
    if (c.table < 0 || c.copy || !v.tables[c.table].keyPreserved) {
        m.deletable = !join;
        return m;
    }
    m.deletable = !join || v.keyPreservedCount() == 1;
    m.updatable = !(join && v.checkOption && c.joinColumn);
    m.insertable = !(join && v.checkOption);
    return m;
}

} // namespace engine::bind
