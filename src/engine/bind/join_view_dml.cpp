// INSERT, UPDATE and DELETE through a join view (or a view with computed columns), as Oracle does them: the
// statement changes one key-preserved table of the view. Its rows are the changed table's under the statement's
// alias; a row belongs to the view when the view's join finds it (EXISTS over the view's other tables), and the
// view's other columns are read through the same join, one row at most since the table is key-preserved.
#include "engine/bind/binder_impl.h"
#include "engine/bind/binder_walk.h"

namespace engine::bind::detail {

namespace {

constexpr const char* kNotKeyPreserved = "cannot modify a column which maps to a non key-preserved table";

bool mentionsColumn(const sql::Expr& e, const std::set<std::string>& names)
{
    if (const auto* c = e.as<sql::ColumnRefExpr>())
        return names.count(c->column().name) > 0;
    bool found = false;
    forEachChild(e, [&](const sql::Expr& child) { found = found || mentionsColumn(child, names); });
    return found;
}

} // namespace

TableInfo BinderImpl::joinViewTable(const ObjectRef& ref, std::shared_ptr<UpdatableView> view, int offset)
{
    const UpdatableView& v = *view;
    const bool join = v.tables.size() > 1;
    int target = -1;
    if (dmlAccess == AccessKind::Delete) {
        if (join && v.keyPreservedCount() != 1)
            fail(1752, "cannot delete from view without exactly one key-preserved table", offset);
        for (size_t i = 0; i < v.tables.size() && target < 0; ++i)
            if (v.tables[i].keyPreserved)
                target = static_cast<int>(i);
    } else if (dmlAccess == AccessKind::Insert || dmlAccess == AccessKind::Update) {
        // WITH CHECK OPTION on a join view: no INSERT, and no UPDATE of a join column.
        if (dmlAccess == AccessKind::Insert && join && v.checkOption)
            fail(1733, "virtual column not allowed here", offset);
        std::vector<std::pair<int, int>> changed; // view column, offset
        if (dmlChangesAllColumns) {
            for (size_t i = 0; i < v.columns.size(); ++i)
                changed.push_back({ static_cast<int>(i), offset });
        } else {
            for (const sql::Identifier* id : dmlChangedColumns)
                if (int i = v.column(id->name); i >= 0)
                    changed.push_back({ i, id->offset });
        }
        for (const auto& [index, at] : changed) {
            const auto& c = v.columns[index];
            if (c.table < 0 || c.copy)
                fail(1733, "virtual column not allowed here", at);
            if (!v.tables[c.table].keyPreserved)
                fail(1779, kNotKeyPreserved, at);
            if (join && v.checkOption && c.joinColumn)
                fail(1733, "virtual column not allowed here", at);
            if (target >= 0 && target != c.table)
                fail(1776, "cannot modify more than one base table through a join view", at);
            target = c.table;
        }
        for (size_t i = 0; i < v.tables.size() && target < 0; ++i)
            if (v.tables[i].keyPreserved)
                target = static_cast<int>(i);
        if (target < 0)
            fail(1779, kNotKeyPreserved, offset);
    } else if (join) {
        fail(3001, "unimplemented feature: LOCK TABLE of a join view", offset);
    } else {
        target = 0;
    }

    // The owner of the view that names a table changes it, or reads it, with its own rights.
    for (const auto& inner : v.views)
        dependsOn.insert(inner.objectId);
    for (size_t i = 0; i < v.tables.size(); ++i) {
        const auto& tab = v.tables[i];
        dependsOn.insert(tab.ref.objectId);
        const AccessKind access = static_cast<int>(i) == target ? dmlAccess : AccessKind::Select;
        accesses.push_back(
            { tab.ref, access, tab.viewOwner, "\"" + tab.viewOwner + "\".\"" + tab.viewName + "\"", offset, {} });
    }

    const TableInfo& base = v.tables[target].info;
    TableInfo t = base;
    t.columns.clear();
    std::set<std::string> used;
    for (const auto& c : v.columns) {
        ColumnInfo col;
        if (c.table == target && !c.copy) {
            for (const auto& b : base.columns)
                if (b.name == c.baseColumn && !b.hidden)
                    col = b;
            used.insert(c.baseColumn);
        } else {
            if (c.table >= 0)
                for (const auto& b : v.tables[c.table].info.columns)
                    if (b.name == c.baseColumn && !b.hidden)
                        col.type = b.type;
            col.type.nullable = true;
            col.joinedColumn = true;
        }
        col.name = c.name;
        t.columns.push_back(col);
    }
    for (const auto& c : base.columns) {
        if (c.hidden || used.count(c.name))
            continue;
        ColumnInfo h = c;
        h.hidden = true;
        h.outsideView = true;
        t.columns.push_back(h);
    }
    dmlJoin = std::move(view);
    dmlJoinTarget = target;
    dmlView = dmlJoin->levels[0].parsed;
    dmlViewName = ref.name;
    dmlViewOwner = ref.owner;
    dmlViewCheckOption = dmlJoin->checkOption;
    return t;
}

BinderImpl::JoinAround BinderImpl::joinAround(const std::string& sqlAlias)
{
    const UpdatableView& v = *dmlJoin;
    JoinAround j;
    const TableInfo& target = v.tables[dmlJoinTarget].info;
    // Without an alias (RETURNING) the changed table is named by its physical name.
    const std::string prefix = sqlAlias.empty() ? emit::quoteIdent(target.physicalName) : sqlAlias;
    j.groupFrom.resize(v.groups);
    j.groupConditions.resize(v.groups);
    for (size_t i = 0; i < v.tables.size(); ++i) {
        const bool isTarget = static_cast<int>(i) == dmlJoinTarget;
        Source src = targetSource(v.tables[i].info, std::nullopt, isTarget ? prefix : newAlias());
        bindVirtualColumns(src);
        const int group = v.tables[i].group;
        if (!isTarget) {
            std::string& from = group < 0 ? j.others : j.groupFrom[group];
            from += (from.empty() ? "" : ", ") + src.fromSql;
        }
        j.tables.push_back(std::move(src));
    }
    // A level's views are levels after it: the innermost are bound first, so a view's columns can be read.
    j.scopes.resize(v.levels.size());
    std::vector<std::string> conditions(v.levels.size());
    for (size_t l = v.levels.size(); l-- > 0;) {
        const auto& level = v.levels[l];
        Scope& scope = j.scopes[l];
        for (const auto& item : level.from) {
            Source src;
            if (item.table >= 0) {
                src = j.tables[item.table];
            } else {
                for (const auto& c : v.levels[item.level].columns) {
                    BExpr e = joinedValue(c, j);
                    SrcColumn col;
                    col.name = c.name;
                    col.sql = e.sql;
                    col.type = e.type;
                    src.columns.push_back(col);
                }
            }
            src.name = item.name;
            src.owner = item.owner;
            scope.sources.push_back(std::move(src));
        }
        for (size_t i = 0; i < level.conditions.size(); ++i) {
            const std::string sql = "(" + condition(*level.conditions[i], scope).sql + ")";
            const int group = level.conditionGroups[i];
            std::string& to = group < 0 ? conditions[l] : j.groupConditions[group];
            to += (to.empty() ? "" : " AND ") + sql;
        }
    }
    for (const auto& c : conditions)
        if (!c.empty())
            j.conditions += (j.conditions.empty() ? "" : " AND ") + c;
    return j;
}

BExpr BinderImpl::joinedValue(const UpdatableView::Column& c, JoinAround& j)
{
    BExpr e;
    if (c.table < 0)
        return expr(*c.expr, j.scopes[c.level]);
    for (const auto& col : j.tables[c.table].columns)
        if (col.name == c.baseColumn && !col.hidden) {
            e.sql = col.sql;
            e.type = col.type;
        }
    return e;
}

void BinderImpl::bindJoinedColumns(Source& src, const std::string& sqlAlias)
{
    const UpdatableView& v = *dmlJoin;
    auto changed = [&](const UpdatableView::Column& c) { return c.table == dmlJoinTarget && !c.copy; };
    bool any = false;
    for (const auto& c : v.columns)
        any = any || !changed(c);
    if (!any)
        return;
    JoinAround j = joinAround(sqlAlias);
    for (size_t i = 0; i < v.columns.size() && i < src.columns.size(); ++i) {
        const auto& c = v.columns[i];
        if (changed(c))
            continue;
        const BExpr e = joinedValue(c, j);
        // A column of an outer join's null-supplied side reads its tables too, under its ON: NULL without a match.
        std::string from = j.others, where = j.conditions;
        if (c.group >= 0) {
            const std::string& more = j.groupFrom[c.group];
            from += (from.empty() || more.empty() ? "" : ", ") + more;
            const std::string& on = j.groupConditions[c.group];
            where += (where.empty() || on.empty() ? "" : " AND ") + on;
        }
        if (from.empty())
            src.columns[i].sql = "(" + e.sql + ")";
        else
            src.columns[i].sql = "(SELECT " + e.sql + " FROM " + from + (where.empty() ? "" : " WHERE " + where) + ")";
        src.columns[i].type = e.type;
    }
}

std::string BinderImpl::joinViewCondition(const std::string& sqlAlias)
{
    JoinAround j = joinAround(sqlAlias);
    if (j.others.empty())
        return j.conditions;
    return "EXISTS (SELECT 1 FROM " + j.others + (j.conditions.empty() ? "" : " WHERE " + j.conditions) + ")";
}

void BinderImpl::refuseJoinedReturning(const sql::Returning& r)
{
    std::set<std::string> joined;
    for (const auto& c : dmlJoin->columns)
        if (c.table != dmlJoinTarget || c.copy)
            joined.insert(c.name);
    for (const auto& e : r.exprs)
        if (e && mentionsColumn(*e, joined))
            fail(3001, "unimplemented feature: RETURNING a column of another table of a join view", e->offset);
}

} // namespace engine::bind::detail
