#include "develop/tableconstructors.h"

#include "db/query.h"
#include "db/session.h"

#include <QHash>
#include <QRegularExpression>

namespace develop {

namespace {

const shell::BilingualText badLink = { "\"%1\" is not a database link: it is \"@\" and the link's name.",
    "\"%1\" ni povezava na bazo: je \"@\" in ime povezave." };

// Column lists per constraint or index name: the names joined by "," in the order the rows come.
QHash<QString, QString> columnLists(db::Query& q)
{
    QHash<QString, QString> lists;
    for (; !q.eof(); q.next()) {
        QString& list = lists[q.field(0).toString()];
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += q.field(1).toString();
    }
    return lists;
}

QString text(db::Query& q, const char* field)
{
    const int i = q.fieldIndex(QLatin1String(field));
    return i < 0 || q.fieldIsNull(i) ? QString() : q.field(i).toString();
}

} // namespace

QString constructorGroupText(ConstructorGroup group)
{
    switch (group) {
    case ConstructorGroup::PrimaryKey:
        return QStringLiteral("primary key ");
    case ConstructorGroup::Indices:
        return QStringLiteral("indices");
    case ConstructorGroup::Referential:
        return QStringLiteral("referential constraint");
    case ConstructorGroup::Unique:
        return QStringLiteral("unique constraints");
    case ConstructorGroup::Check:
        return QStringLiteral("check constraint");
    case ConstructorGroup::Triggers:
        return QStringLiteral("triggers");
    }
    return {};
}

std::optional<shell::FilledText> linkSuffixProblem(const QString& suffix)
{
    static const QRegularExpression link(
        QStringLiteral("^@[A-Za-z][A-Za-z0-9_$#]{0,127}(\\.[A-Za-z][A-Za-z0-9_$#]{0,127})*$"));
    if (suffix.isEmpty() || link.match(suffix).hasMatch())
        return std::nullopt;
    return shell::fill(badLink, { suffix });
}

std::optional<QString> constraintNode(const QString& type, const QString& owner, const QString& name,
    const QString& columns, const QString& rConstraint, const QString& deleteRule, const QString& searchCondition)
{
    const QString head = owner + QLatin1Char('.') + name;
    switch (type.isEmpty() ? char16_t(0) : type.at(0).unicode()) {
    case 'P':
        return head + QStringLiteral("    (") + columns + QLatin1Char(')');
    case 'R':
        return head + QStringLiteral("      (") + columns + QStringLiteral(")   ") + rConstraint + QStringLiteral("  (")
            + deleteRule + QLatin1Char(')');
    case 'U':
        return head + QStringLiteral("  (") + columns + QLatin1Char(')');
    case 'C':
        return head + QStringLiteral("        ") + searchCondition;
    default:
        return std::nullopt;
    }
}

QString indexNode(const QString& owner, const QString& name, const QString& columns, const QString& uniqueness)
{
    return owner + QLatin1Char('.') + name + QStringLiteral("    (") + columns + QStringLiteral(")   ") + uniqueness;
}

TableConstructors readTableConstructors(
    db::Session& session, const QString& owner, const QString& table, const QString& linkSuffix)
{
    TableConstructors out;
    const auto query = [&](const QString& sql) {
        auto q = std::make_unique<db::Query>(&session);
        q->setSql(sql.arg(linkSuffix));
        q->setVariable(QStringLiteral("owner"), owner);
        q->setVariable(QStringLiteral("tab"), table);
        q->execute();
        return q;
    };
    {
        auto q = query(QStringLiteral("select owner, trigger_name from all_triggers%1 where table_owner = :owner and "
                                      "table_name = :tab order by trigger_name"));
        for (; !q->eof(); q->next())
            out[ConstructorGroup::Triggers] << q->field(0).toString() + QLatin1Char('.') + q->field(1).toString();
    }
    {
        auto cols = query(QStringLiteral("select constraint_name, column_name from all_cons_columns%1 where "
                                         "table_name = :tab and owner = :owner order by constraint_name, position"));
        const QHash<QString, QString> lists = columnLists(*cols);
        auto q = query(QStringLiteral("select * from all_constraints%1 where owner = :owner and table_name = :tab "
                                      "order by constraint_type, constraint_name"));
        for (; !q->eof(); q->next()) {
            const QString type = text(*q, "CONSTRAINT_TYPE");
            const QString name = text(*q, "CONSTRAINT_NAME");
            const std::optional<QString> node = constraintNode(type, text(*q, "OWNER"), name, lists.value(name),
                text(*q, "R_CONSTRAINT_NAME"), text(*q, "DELETE_RULE"), text(*q, "SEARCH_CONDITION"));
            if (!node)
                continue;
            const QChar t = type.at(0);
            const ConstructorGroup g = t == QLatin1Char('P') ? ConstructorGroup::PrimaryKey
                : t == QLatin1Char('R')                      ? ConstructorGroup::Referential
                : t == QLatin1Char('U')                      ? ConstructorGroup::Unique
                                                             : ConstructorGroup::Check;
            out[g] << *node;
        }
    }
    {
        auto cols = query(QStringLiteral("select index_name, column_name from all_ind_columns%1 where table_name = "
                                         ":tab and table_owner = :owner order by index_name, column_position"));
        const QHash<QString, QString> lists = columnLists(*cols);
        auto q = query(QStringLiteral("select owner, index_name, uniqueness from all_indexes%1 where table_owner = "
                                      ":owner and table_name = :tab order by index_name"));
        for (; !q->eof(); q->next())
            out[ConstructorGroup::Indices] << indexNode(q->field(0).toString(), q->field(1).toString(),
                lists.value(q->field(1).toString()), q->field(2).toString());
    }
    return out;
}

} // namespace develop
