#include "develop/versionfile.h"

#include "db/query.h"
#include "db/session.h"
#include "develop/scriptoutput.h"

namespace develop {

QStringList checkedTypes(const QString& types)
{
    QStringList out;
    for (const QString& item : types.split(QLatin1Char(','))) {
        const QString t = item.simplified().toUpper();
        if (!t.isEmpty() && !out.contains(t))
            out << t;
    }
    if (out.isEmpty() || out == QStringList { QStringLiteral("ALL") })
        return QString::fromLatin1(defaultVersionTypes).split(QLatin1Char(','));
    return out;
}

std::optional<QString> versionInLine(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1String("'V"));
    if (at < 0)
        return std::nullopt;
    return text.mid(at + 1, 6);
}

std::optional<QString> versionInBody(const QString& body)
{
    std::optional<QString> version;
    for (const QString& line : textLines(body)) {
        const qsizetype word = line.indexOf(QLatin1String("VEXO_VERSION"));
        if (word < 0)
            continue;
        if (const std::optional<QString> v = versionInLine(line.mid(word)))
            version = v;
    }
    return version;
}

void DatabaseVersions::add(const QString& type, const QString& name, const QString& timestamp)
{
    index.insert({ type, name }, int(list.size()));
    list.push_back({ type, name, noVersion, timestamp, false });
}

UnitVersion* DatabaseVersions::find(const QString& type, const QString& name)
{
    const auto found = index.constFind({ type, name });
    return found == index.constEnd() ? nullptr : &list[size_t(*found)];
}

void DatabaseVersions::setVersion(const QString& type, const QString& name, const QString& version)
{
    if (UnitVersion* unit = find(type, name))
        unit->version = version;
}

DatabaseVersions readDatabaseVersions(db::Session& session, const QString& owner, const QStringList& types)
{
    DatabaseVersions units;
    db::Query q(&session);
    q.declareVariable(QStringLiteral("upor"), db::BindType::String);
    q.setVariable(QStringLiteral("upor"), owner);
    q.setSql(QString::fromLatin1(versionObjectsQuery));
    for (q.execute(); !q.eof(); q.next()) {
        const QString type = q.field(0).toString();
        if (types.contains(type))
            units.add(type, q.field(1).toString(), q.field(2).toString());
    }
    // A unit's lines come in line order: the last line with a version counts.
    q.setSql(QString::fromLatin1(versionLinesQuery));
    for (q.execute(); !q.eof(); q.next()) {
        if (const std::optional<QString> v = versionInLine(q.field(2).toString()))
            units.setVersion(q.field(1).toString(), q.field(0).toString(), *v);
    }
    if (types.contains(QLatin1String("TRIGGER"))) {
        q.setSql(QString::fromLatin1(versionTriggersQuery));
        for (q.execute(); !q.eof(); q.next()) {
            if (const std::optional<QString> v = versionInBody(q.field(1).toString()))
                units.setVersion(QStringLiteral("TRIGGER"), q.field(0).toString(), *v);
        }
    }
    q.close();
    return units;
}

QStringList versionFileLines(const DatabaseVersions& units)
{
    QStringList lines;
    lines.reserve(qsizetype(units.units().size()));
    for (const UnitVersion& u : units.units())
        lines << u.type + QLatin1Char('#') + u.name + QLatin1Char('#') + u.version + QLatin1Char('#') + u.timestamp
                + QLatin1Char('#');
    return lines;
}

VersionFileLine parseVersionLine(QStringView line)
{
    QStringView rest = line;
    QString fields[4];
    for (QString& field : fields) {
        const qsizetype hash = rest.indexOf(QLatin1Char('#'));
        if (hash < 0) {
            rest = {};
            continue; // no closing "#": the field is empty
        }
        field = rest.left(hash).toString();
        rest = rest.mid(hash + 1).left(100);
    }
    return { fields[0], fields[1], fields[2], fields[3] };
}

std::vector<VersionFileLine> parseVersionFile(const QString& text)
{
    std::vector<VersionFileLine> lines;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            lines.push_back(parseVersionLine(line));
    }
    return lines;
}

std::vector<VersionReport> compareVersions(DatabaseVersions& database, const std::vector<VersionFileLine>& file,
    const QStringList& types, bool compareTimestamp, const QString& notInFile)
{
    std::vector<VersionReport> reports;
    for (const VersionFileLine& line : file) {
        if (!types.contains(line.type))
            continue;
        UnitVersion* unit = database.find(line.type, line.name);
        if (!unit) {
            if (line.version != noVersion && line.version != QLatin1String(optionalVersion))
                reports.push_back({ line.type, line.name, line.version, QString::fromLatin1(notExist) });
            continue;
        }
        unit->matched = true;
        if (unit->version == noVersion)
            continue; // a unit without a version line is never reported
        if (unit->version != line.version)
            reports.push_back({ line.type, line.name, line.version, unit->version });
        else if (compareTimestamp && unit->timestamp < line.timestamp)
            reports.push_back({ line.type, line.name, line.timestamp, unit->timestamp });
    }
    // Every unit with a version that the file does not name, in type and name order.
    for (const UnitVersion& unit : database.units()) {
        if (!unit.matched && unit.version != noVersion && types.contains(unit.type))
            reports.push_back({ unit.type, unit.name, notInFile, unit.version });
    }
    return reports;
}

} // namespace develop
