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

struct Resolver {
    const CatalogLookup& catalog;
    UpdatableView& v;
    int offset;

    void addTable(const sql::TableRef& ref)
    {
        if (const auto* j = ref.as<sql::JoinRef>()) {
            if (j->type != sql::JoinRef::Type::Inner && j->type != sql::JoinRef::Type::Cross)
                unimplemented("an outer join view", offset);
            if (j->natural || !j->usingColumns.empty())
                unimplemented("a join view with NATURAL or USING", offset);
            addTable(*j->left);
            addTable(*j->right);
            if (j->on)
                detail::splitAnd(j->on.get(), v.conditions);
            return;
        }
        const auto* t = ref.as<sql::TableName>();
        if (!t)
            unimplemented("a view over an inline view or table expression", offset);
        if (t->name.dblink)
            unimplemented("a view over a remote table", offset);
        auto r = catalog.resolve(t->name.schema ? t->name.schema->name : "", t->name.name.name, v.view.owner);
        if (r && r->kind == ObjectKind::View)
            unimplemented("a view over a view", offset);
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
        tab.name = t->alias ? t->alias->name : info->object.name;
        v.tables.push_back(std::move(tab));
    }

    static bool hasColumn(const TableInfo& t, const std::string& name)
    {
        for (const auto& c : t.columns)
            if (c.name == name && !c.hidden)
                return true;
        return false;
    }

    // The table a column reference names: qualified by a table's name or alias, or the one table that has it.
    int tableOf(const sql::ColumnRefExpr& c) const
    {
        const std::string& col = c.column().name;
        if (c.parts.size() == 1) {
            int found = -1;
            for (size_t i = 0; i < v.tables.size(); ++i)
                if (hasColumn(v.tables[i].info, col)) {
                    if (found >= 0)
                        return -1;
                    found = static_cast<int>(i);
                }
            return found;
        }
        const std::string& qualifier = c.parts[c.parts.size() - 2].name;
        for (size_t i = 0; i < v.tables.size(); ++i) {
            const auto& t = v.tables[i];
            if (t.name != qualifier)
                continue;
            if (c.parts.size() == 3 && c.parts[0].name != t.ref.owner)
                continue;
            return hasColumn(t.info, col) ? static_cast<int>(i) : -1;
        }
        return -1;
    }

    void addColumn(int table, const std::string& baseColumn, const sql::Expr* expr)
    {
        UpdatableView::Column c;
        c.table = table;
        c.baseColumn = baseColumn;
        c.expr = expr;
        v.columns.push_back(c);
    }

    void addAll(int table)
    {
        for (const auto& c : v.tables[table].info.columns)
            if (!c.hidden)
                addColumn(table, c.name, nullptr);
    }
};

// One side of an equality the join's conditions hold: a column of a table, or a value the same for every row.
struct Operand {
    int table = -1;
    std::string column;
    bool constant = false;
};

Operand operandOf(const Resolver& r, const sql::Expr* e)
{
    Operand o;
    if (!e)
        return o;
    if (const auto* c = e->as<sql::ColumnRefExpr>()) {
        o.table = r.tableOf(*c);
        o.column = c->column().name;
    } else if (e->as<sql::LiteralExpr>() || e->as<sql::BindExpr>()) {
        o.constant = true;
    }
    return o;
}

void markKeyPreserved(const CatalogLookup& catalog, UpdatableView& v, const Resolver& r)
{
    // The equalities between a column of one table and a column of another (or a constant).
    struct Equality {
        Operand a, b;
    };
    std::vector<Equality> equalities;
    for (const sql::Expr* e : v.conditions) {
        const auto* cmp = e->as<sql::ComparisonExpr>();
        if (!cmp || cmp->op != sql::CompareOp::Eq)
            continue;
        Operand a = operandOf(r, cmp->left.get());
        Operand b = operandOf(r, cmp->right.get());
        if ((a.table >= 0 || a.constant) && (b.table >= 0 || b.constant) && !(a.constant && b.constant))
            equalities.push_back({ a, b });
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
        for (bool b : reached)
            every = every && b;
        v.tables[t].keyPreserved = every;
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

bool mentionsOuterJoinMark(const sql::Expr& e)
{
    if (const auto* c = e.as<sql::ColumnRefExpr>())
        return c->outerJoin;
    bool found = false;
    detail::forEachChild(e, [&](const sql::Expr& child) { found = found || mentionsOuterJoinMark(child); });
    return found;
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
    auto info = catalog.view(ref);
    v.parsed = std::make_shared<sql::ParseResult>(sql::parse(info ? info->queryText : std::string()));
    const auto* select = v.parsed->ok() ? v.parsed->statement->as<sql::SelectStmt>() : nullptr;
    const auto* blk = select ? select->query->body->as<sql::QueryBlock>() : nullptr;
    // Set operators, DISTINCT, grouping, hierarchies and aggregates make a view not updatable in Oracle.
    if (!blk || blk->distinct || blk->grouped() || blk->having || blk->connectBy)
        notLegal(offset);
    for (const auto& item : blk->items)
        if (item.expr && (detail::containsAggregate(*item.expr) || detail::containsAnalytic(*item.expr)))
            notLegal(offset);
    v.block = blk;
    v.readOnly = info->readOnly.value_or(true);
    v.checkOption = info->checkOption;
    Resolver r { catalog, v, offset };
    for (const auto& t : blk->from)
        r.addTable(*t);
    if (blk->where)
        detail::splitAnd(blk->where.get(), v.conditions);
    for (const sql::Expr* c : v.conditions)
        if (mentionsOuterJoinMark(*c))
            unimplemented("an outer join view", offset);
    std::set<std::pair<int, std::string>> seen;
    for (const auto& item : blk->items) {
        if (item.type == sql::SelectItem::Type::Star) {
            for (size_t i = 0; i < v.tables.size(); ++i)
                r.addAll(static_cast<int>(i));
            continue;
        }
        if (item.type == sql::SelectItem::Type::QualifiedStar) {
            int found = -1;
            for (size_t i = 0; i < v.tables.size(); ++i)
                if (!item.qualifier.empty() && v.tables[i].name == item.qualifier.back().name)
                    found = static_cast<int>(i);
            if (found < 0)
                unimplemented("a view", offset);
            r.addAll(found);
            continue;
        }
        const auto* c = item.expr->as<sql::ColumnRefExpr>();
        const int table = c ? r.tableOf(*c) : -1;
        // A base column the view shows twice is changed through its first column only.
        if (table >= 0 && seen.insert({ table, c->column().name }).second)
            r.addColumn(table, c->column().name, nullptr);
        else
            r.addColumn(-1, "", item.expr.get());
        if (item.alias)
            v.columns.back().name = item.alias->name;
        else if (c)
            v.columns.back().name = c->column().name;
    }
    for (size_t i = 0; i < v.columns.size(); ++i) {
        if (i < info->columnNames.size() && !info->columnNames[i].empty())
            v.columns[i].name = info->columnNames[i];
        else if (v.columns[i].name.empty() && v.columns[i].table >= 0)
            v.columns[i].name = v.columns[i].baseColumn;
    }
    markKeyPreserved(catalog, v, r);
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
    if (c.table < 0 || !v.tables[c.table].keyPreserved) {
        m.deletable = !join;
        return m;
    }
    m.deletable = !join || v.keyPreservedCount() == 1;
    m.updatable = !(join && v.checkOption && c.joinColumn);
    m.insertable = !(join && v.checkOption);
    return m;
}

} // namespace engine::bind
