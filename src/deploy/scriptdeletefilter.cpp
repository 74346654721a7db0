#include "deploy/scriptdeletefilter.h"

#include <QDate>
#include <QRegularExpression>

namespace deploy {

namespace {

bool sets(const QString& field)
{
    return !field.isEmpty() && field != QLatin1String("%");
}

} // namespace

std::optional<QString> normalisedDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

ScriptDeleteFilter scriptDeleteFilter(const ScriptDeleteFields& fields)
{
    ScriptDeleteFilter filter;
    QStringList conditions;
    if (sets(fields.below)) {
        conditions << QStringLiteral("script_name <= :manjse");
        filter.binds.emplace_back(QStringLiteral("manjse"), fields.below);
    }
    if (sets(fields.like)) {
        conditions << QStringLiteral("script_name like :enaka");
        filter.binds.emplace_back(QStringLiteral("enaka"), fields.like + QLatin1Char('%'));
    }
    if (sets(fields.until)) {
        const std::optional<QString> date = normalisedDate(fields.until);
        if (!date) {
            filter.dateInvalid = true;
            filter.binds.clear();
            return filter;
        }
        conditions << QStringLiteral("script_date <= to_date(:izvedeno, 'DD.MM.YYYY')");
        filter.binds.emplace_back(QStringLiteral("izvedeno"), *date);
    }
    if (!conditions.isEmpty())
        filter.where = QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return filter;
}

QString scriptDeleteListSql(const ScriptDeleteFilter& filter)
{
    return QStringLiteral(" select script_name from vexo_util.vexo_exs ") + filter.where
        + QStringLiteral(" group by script_name order by script_name");
}

QString scriptDeleteSql(const ScriptDeleteFilter& filter)
{
    return QStringLiteral(" delete vexo_util.vexo_exs ") + filter.where;
}

} // namespace deploy
