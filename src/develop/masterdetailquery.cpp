#include "develop/masterdetailquery.h"

#include "db/sqltext.h"

#include <QRegularExpression>

namespace develop {

namespace {

const QRegularExpression& lineBreaks()
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return breaks;
}

} // namespace

VariableScan scanMasterVariables(const QString& query)
{
    VariableScan scan;
    for (const db::sqltext::Token& t : db::sqltext::tokenize(query)) {
        if (t.kind != db::sqltext::Token::Kind::Bind)
            continue;
        const QString name = t.text.toUpper();
        bool known = false;
        for (const MasterVariable& v : scan.variables)
            known = known || v.name == name;
        if (known)
            continue;
        const QChar type = name.isEmpty() ? QChar() : name.at(0);
        if (type != QLatin1Char('I') && type != QLatin1Char('S')) {
            scan.problem = VariableScan::Problem::BadLetter;
            scan.offending = name;
            return scan;
        }
        if (int(scan.variables.size()) == maxMasterVariables) {
            scan.problem = VariableScan::Problem::TooMany;
            scan.offending = name;
            return scan;
        }
        MasterVariable v;
        v.name = name;
        v.integer = type == QLatin1Char('I');
        v.defaultValue = v.integer ? QStringLiteral("0") : QStringLiteral("%");
        v.label = name.mid(1) + QLatin1Char(':');
        scan.variables.push_back(v);
    }
    return scan;
}

QString toggleColumn(const QString& list, const QString& column)
{
    const QString name = column.trimmed();
    if (list.trimmed() == QLatin1String("*") || list.trimmed().isEmpty())
        return name;
    QStringList items = list.split(QLatin1Char(','));
    qsizetype found = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return list + QLatin1Char(',') + name;
    items.removeAt(found);
    const QString rest = items.join(QLatin1Char(','));
    return rest.trimmed().isEmpty() ? QStringLiteral("*") : rest;
}

QStringList startedQuery(const QString& owner, const QString& table, const QString& condition)
{
    QStringList lines { QStringLiteral("SELECT"), QStringLiteral("*"),
        QStringLiteral("FROM ") + owner + QLatin1Char('.') + table };
    if (!condition.isEmpty())
        lines << condition;
    return lines;
}

MasterLink masterLinkOf(const std::vector<KeyColumn>& keys)
{
    MasterLink link;
    QStringList fields;
    for (const KeyColumn& k : keys) {
        fields << k.name;
        link.condition += (link.condition.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" and ")) + k.name
            + QStringLiteral("=:") + k.name;
    }
    link.masterFields = fields.join(QLatin1Char(';'));
    return link;
}

QString linkConditionOf(const QString& query)
{
    const qsizetype where = query.toUpper().indexOf(QLatin1String("WHERE"));
    return where < 0 ? QString() : query.mid(where, 5000);
}

QStringList writeQuerySet(const QuerySet& set)
{
    QStringList lines;
    for (const LevelDefinition& level : set) {
        lines << level.owner << level.master << level.table;
        lines << level.query.split(lineBreaks());
        lines << QStringLiteral("#");
    }
    return lines;
}

QuerySetRead readQuerySet(const QStringList& lines, const QString& language)
{
    const bool slo = language == QLatin1String("SLO");
    QuerySetRead read;
    qsizetype at = 0;
    for (int level = 0; level < 3; ++level) {
        LevelDefinition& d = read.set[size_t(level)];
        if (at + 3 > lines.size()) {
            read.error = slo
                ? QStringLiteral("Datoteka se konča pred %1. nivojem (vrstic: %2).").arg(level + 1).arg(lines.size())
                : QStringLiteral("The file ends before level %1 (%2 lines).").arg(level + 1).arg(lines.size());
            return read;
        }
        d.owner = lines[at].trimmed();
        d.master = lines[at + 1].trimmed();
        d.table = lines[at + 2].trimmed();
        at += 3;
        QStringList query;
        while (at < lines.size() && lines[at] != QLatin1String("#"))
            query << lines[at++];
        if (at >= lines.size()) {
            read.error = slo ? QStringLiteral("Poizvedba %1. nivoja nima zaključne vrstice \"#\".").arg(level + 1)
                             : QStringLiteral("The query of level %1 has no closing line \"#\".").arg(level + 1);
            return read;
        }
        ++at; // the "#"
        d.query = query.join(QStringLiteral("\r\n"));
        if (d.query.trimmed().isEmpty())
            d.query.clear();
    }
    read.ok = true;
    return read;
}

bool queryHasSeparatorLine(const QString& query)
{
    return query.split(lineBreaks()).contains(QStringLiteral("#"));
}

} // namespace develop
