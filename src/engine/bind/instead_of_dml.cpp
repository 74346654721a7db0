// DML on a view with INSTEAD OF triggers. The statement is turned into a query over the view (or over DUAL for
// INSERT ... VALUES) whose rows are the view rows it names: for UPDATE their columns followed by the SET values,
// for DELETE their columns, for INSERT the values given. The query keeps the statement's own expressions and
// binds, so it is bound and checked as any query; the executor fires the triggers on its rows.
#include "engine/bind/instead_of_dml.h"

#include "engine/bind/binder_impl.h"
#include "engine/sql/parser.h"

#include <algorithm>

namespace engine::bind {

namespace {

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

std::string textOf(std::string_view text, const sql::Expr& e)
{
    return std::string(text.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.endOffset - e.offset)));
}

int columnIndex(const std::vector<std::string>& columns, const sql::Identifier& id)
{
    auto it = std::find(columns.begin(), columns.end(), id.name);
    if (it == columns.end())
        throw oraError(904, "\"" + id.name + "\": invalid identifier", id.offset);
    return static_cast<int>(it - columns.begin());
}

// The text of INSERT's subquery: from its first token to the end of the statement, without the parentheses that
// may close around it.
std::string subqueryText(std::string_view text, const sql::InsertStmt& s)
{
    const int begin = s.query->body->offset;
    int end = s.endOffset >= 0 ? s.endOffset : static_cast<int>(text.size());
    std::string q(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
    int depth = 0;
    for (char c : q)
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    while (depth < 0 && !q.empty()) {
        const size_t close = q.find_last_of(')');
        if (close == std::string::npos)
            break;
        q.erase(close);
        ++depth;
    }
    return q;
}

BoundStatementPtr bindRows(const std::string& queryText, const CatalogLookup& catalog, const SessionContext& context,
    const ExternalNames* external, int offset)
{
    sql::ParseResult parsed = sql::parse(queryText);
    if (!parsed.ok())
        throw Error(parsed.error->code, parsed.error->message, offset);
    const auto* select = parsed.statement->as<sql::SelectStmt>();
    if (!select)
        throw oraError(928, "missing SELECT keyword", offset);
    detail::BinderImpl b(queryText, catalog, context);
    b.external = external;
    auto out = std::make_shared<BoundStatement>();
    out->kind = StatementKind::Select;
    detail::BlockResult r;
    try {
        r = b.query(*select->query, nullptr, false, nullptr);
    } catch (const Error& e) {
        throw Error(e.code(), e.message(), offset);
    }
    out->sql = r.sql;
    for (size_t i = 0; i < r.types.size(); ++i)
        out->columns.push_back(types::describe(r.names[i], r.types[i]));
    detail::finish(b, *out);
    return out;
}

} // namespace

BoundStatementPtr bindInsteadOf(const sql::Statement& statement, std::string_view text, const CatalogLookup& catalog,
    const SessionContext& context, const ExternalNames* external)
{
    const sql::ObjectName* target = nullptr;
    const std::optional<sql::Identifier>* alias = nullptr;
    bool returning = false;
    AccessKind access = AccessKind::Insert;
    if (const auto* i = statement.as<sql::InsertStmt>()) {
        target = &i->table;
        alias = &i->alias;
        returning = i->returning.has_value();
    } else if (const auto* u = statement.as<sql::UpdateStmt>()) {
        target = &u->table;
        alias = &u->alias;
        returning = u->returning.has_value();
        access = AccessKind::Update;
    } else if (const auto* d = statement.as<sql::DeleteStmt>()) {
        target = &d->table;
        alias = &d->alias;
        returning = d->returning.has_value();
        access = AccessKind::Delete;
    } else if (const auto* m = statement.as<sql::MergeStmt>()) {
        target = &m->target;
    } else {
        return nullptr;
    }
    if (target->dblink)
        return nullptr;
    auto ref = catalog.resolve(target->schema ? target->schema->name : "", target->name.name, context.currentSchema);
    if (!ref || ref->kind != ObjectKind::View)
        return nullptr;
    auto view = catalog.view(*ref);
    if (!view)
        return nullptr;
    if (statement.as<sql::MergeStmt>()) {
        if (view->insteadOfInsert || view->insteadOfUpdate || view->insteadOfDelete)
            throw oraError(38106, "MERGE not supported on join view or view with INSTEAD OF trigger", target->offset);
        return nullptr;
    }
    const bool fires = access == AccessKind::Insert ? view->insteadOfInsert
        : access == AccessKind::Update              ? view->insteadOfUpdate
                                                    : view->insteadOfDelete;
    if (!fires)
        return nullptr;
    const int offset = target->offset;
    if (returning)
        throw oraError(22816, "unsupported feature with RETURNING clause", offset);

    const std::vector<std::string>& columns = view->columnNames;
    const size_t n = columns.size();
    auto dml = std::make_shared<InsteadOfDml>();
    dml->view = *ref;
    dml->newColumns.assign(n, -1);
    dml->oldColumns.assign(n, -1);
    const std::string from = quoted(ref->owner) + "." + quoted(ref->name) + (*alias ? " " + quoted((*alias)->name) : "");
    std::string viewColumns;
    for (size_t i = 0; i < n; ++i)
        viewColumns += (i ? ", " : "") + quoted(columns[i]);
    std::string query;
    std::vector<std::string> given; // INSERT and UPDATE: the columns given values

    if (const auto* i = statement.as<sql::InsertStmt>()) {
        std::vector<int> listed;
        for (const sql::Identifier& c : i->columns) {
            const int at = columnIndex(columns, c);
            if (std::find(listed.begin(), listed.end(), at) != listed.end())
                throw oraError(957, "duplicate column name", c.offset);
            listed.push_back(at);
        }
        if (i->columns.empty())
            for (size_t k = 0; k < n; ++k)
                listed.push_back(static_cast<int>(k));
        for (int at : listed)
            given.push_back(columns[static_cast<size_t>(at)]);
        if (i->query) {
            if (!i->query->with.empty())
                throw oraError(3001, "unimplemented feature: WITH in INSERT ... SELECT on a view with INSTEAD OF triggers",
                    offset);
            query = "SELECT * FROM (" + subqueryText(text, *i) + ")";
        } else {
            if (i->values.size() < listed.size())
                throw oraError(947, "not enough values", offset);
            if (i->values.size() > listed.size())
                throw oraError(913, "too many values", offset);
            std::string items;
            for (size_t k = 0; k < i->values.size(); ++k)
                items += std::string(k ? ", " : "") + (i->values[k] ? textOf(text, *i->values[k]) : "NULL");
            query = "SELECT " + items + " FROM DUAL";
        }
        for (size_t k = 0; k < listed.size(); ++k)
            dml->newColumns[static_cast<size_t>(listed[k])] = static_cast<int>(k);
    } else if (const auto* u = statement.as<sql::UpdateStmt>()) {
        std::string sets;
        int next = static_cast<int>(n);
        dml->updatedColumns = ",";
        for (size_t k = 0; k < n; ++k) {
            dml->oldColumns[k] = static_cast<int>(k);
            dml->newColumns[k] = static_cast<int>(k);
        }
        for (const sql::SetClause& set : u->sets) {
            if (set.columns.size() != 1)
                throw oraError(3001,
                    "unimplemented feature: SET (columns) = (subquery) on a view with INSTEAD OF triggers", set.offset);
            const int at = columnIndex(columns, set.columns[0]);
            dml->newColumns[static_cast<size_t>(at)] = next++;
            sets += ", " + (set.isDefault || !set.value ? std::string("NULL") : textOf(text, *set.value));
            dml->updatedColumns += columns[static_cast<size_t>(at)] + ",";
            given.push_back(columns[static_cast<size_t>(at)]);
        }
        query = "SELECT " + viewColumns + sets + " FROM " + from;
        if (u->where)
            query += " WHERE " + textOf(text, *u->where);
    } else {
        const auto* d = statement.as<sql::DeleteStmt>();
        for (size_t k = 0; k < n; ++k)
            dml->oldColumns[k] = static_cast<int>(k);
        query = "SELECT " + viewColumns + " FROM " + from;
        if (d->where)
            query += " WHERE " + textOf(text, *d->where);
    }

    dml->rows = bindRows(query, catalog, context, external, offset);
    auto out = std::make_shared<BoundStatement>();
    out->kind = detail::kindOf(statement.kind);
    out->params = dml->rows->params;
    out->dependsOn = dml->rows->dependsOn;
    for (int64_t id : ref->synonyms)
        out->dependsOn.push_back(id);
    out->dependsOn.push_back(ref->objectId);
    out->accesses = dml->rows->accesses;
    // Reading the view is the statement's own doing: SELECT on it is asked for only when a WHERE reads its rows,
    // as for DML through any view.
    const bool where = statement.as<sql::UpdateStmt>() ? statement.as<sql::UpdateStmt>()->where != nullptr
        : statement.as<sql::DeleteStmt>()                ? statement.as<sql::DeleteStmt>()->where != nullptr
                                                         : true;
    if (!where)
        out->accesses.erase(std::remove_if(out->accesses.begin(), out->accesses.end(),
                                [&](const ObjectAccess& a) {
                                    return a.object.objectId == ref->objectId && a.definer.empty()
                                        && a.access == AccessKind::Select;
                                }),
            out->accesses.end());
    out->accesses.push_back({ *ref, access, "", "", offset, given });
    out->insteadOf = dml;
    return out;
}

} // namespace engine::bind
