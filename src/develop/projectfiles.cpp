#include "develop/projectfiles.h"

#include "db/oracleerror.h"
#include "db/query.h"
#include "develop/plsqlcompile.h"
#include "develop/sqlfile.h"
#include "shell/commandline.h"

#include <QRegularExpression>
#include <QSet>

#include <cstdlib>

namespace develop {

namespace {

// A directory for comparison: upper case, "/" as the separator, no final separator.
QString comparable(QString dir)
{
    dir = dir.toUpper();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

const shell::BilingualText noName = { "A file of a project needs a name.", "Datoteka projekta potrebuje ime." };
const shell::BilingualText noPosition = { "The file %1 needs a position in the project (a whole number).",
    "Datoteka %1 potrebuje mesto v projektu (celo število)." };

} // namespace

int desnaPozicija(const QString& niz)
{
    const qsizetype at = std::max(niz.lastIndexOf(QLatin1Char('\\')), niz.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? -1 : int(at) + 1;
}

DirectoryAliases::DirectoryAliases(const QList<QPair<QString, QString>>& rows)
{
    for (const auto& [name, path] : rows) {
        if (name.toUpper() == QLatin1String(driveAlias))
            driveText = path.toUpper();
        else
            dirBuf.append({ name.toUpper(), path.toUpper() });
    }
    const QString drive = QLatin1String(driveAlias);
    for (Alias& a : dirBuf)
        if (a.path.startsWith(drive))
            a.path = driveText + a.path.mid(drive.size());
}

DirectoryAliases DirectoryAliases::read(db::Session& session)
{
    db::Query quDir(&session);
    quDir.setSql(QStringLiteral("select * from vexo_util.vexo_pl\n   where position=-1000 and project='DIRECTORY'"));
    quDir.execute();
    QList<QPair<QString, QString>> rows;
    for (; !quDir.eof(); quDir.next())
        rows.append(
            { quDir.field(QStringLiteral("NAME")).toString(), quDir.field(QStringLiteral("FILE_DIR")).toString() });
    return DirectoryAliases(rows);
}

QString DirectoryAliases::pretvoriDirektorij(const QString& dirName) const
{
    const QString upper = dirName.toUpper();
    if (!upper.startsWith(QLatin1Char('#')))
        return upper;
    for (const Alias& a : dirBuf)
        if (a.name == upper)
            return a.path;
    return upper;
}

QString DirectoryAliases::aliasOfDirectory(const QString& dir) const
{
    const QString upper = dir.toUpper();
    const QString wanted = comparable(dir);
    if (wanted.isEmpty())
        return upper;
    for (const Alias& a : dirBuf)
        if (comparable(a.path) == wanted)
            return a.name;
    return upper;
}

QString projectFileName(const QString& name)
{
    if (!name.contains(QLatin1Char('.')))
        return name + QStringLiteral(".SQL");
    return name.endsWith(QLatin1Char('.')) ? name.chopped(1) : name;
}

QString projectRowName(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive)) {
        const QString base = fileName.chopped(4);
        if (!base.contains(QLatin1Char('.')))
            return base;
        return fileName;
    }
    return fileName.contains(QLatin1Char('.')) ? fileName : fileName + QLatin1Char('.');
}

QString projectFile(const DirectoryAliases& aliases, const QString& fileDir, const QString& name)
{
    const QString dir = aliases.pretvoriDirektorij(fileDir);
    return dir.isEmpty() ? projectFileName(name) : dir + QLatin1Char('\\') + projectFileName(name);
}

QString projectFileOnDisk(const QString& activeFile, const QString& baseDir)
{
    return shell::resolveFileNameIgnoringCase(activeFile, baseDir);
}

std::optional<shell::FilledText> prepareRowForPost(ProjectRow& row, const DirectoryAliases& aliases)
{
    row.name = row.name.trimmed();
    if (row.project.toUpper() == QLatin1String(directoryProject)) {
        if (row.name.isEmpty() || row.name == QLatin1String("#"))
            return shell::fill(noName);
        row.position = aliasPosition;
        row.fileDir = row.fileDir.toUpper();
        if (!row.name.startsWith(QLatin1Char('#')))
            row.name.prepend(QLatin1Char('#'));
        return std::nullopt;
    }
    if (row.name.isEmpty())
        return shell::fill(noName);
    bool whole = false;
    if (!row.position.isNull()) {
        const double p = row.position.toDouble(&whole);
        whole = whole && p == double(qint64(p));
    }
    if (!whole)
        return shell::fill(noPosition, { row.name });
    row.fileDir = aliases.aliasOfDirectory(row.fileDir);
    return std::nullopt;
}

QVector<int> compileAllRows(const QVector<int>& positions, int start)
{
    QVector<int> rows;
    for (int i = qMax(0, start); i < positions.size(); ++i)
        if (std::abs(positions.at(i)) < skippedPosition)
            rows.append(i);
    return rows;
}

QVector<int> runCompileAll(const QVector<int>& rows, const std::function<bool(int row)>& compileOne)
{
    QVector<int> failed;
    for (int row : rows) {
        if (failed.size() >= compileAllFailureLimit)
            break;
        if (!compileOne(row))
            failed.append(row);
    }
    return failed;
}

std::optional<QStringList> readFileLines(const QString& path, QString* error)
{
    const std::optional<TextFileContent> content = readTextFile(path, error);
    if (!content)
        return std::nullopt;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = content->text.split(lineEnd);
    // A final line end ends the last line; it opens no empty line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

FileCompileOutcome compileProjectFile(db::Session& session, const QString& path, const QString& currentSchema)
{
    FileCompileOutcome outcome;
    const std::optional<QStringList> lines = readFileLines(path, &outcome.readError);
    if (!lines)
        return outcome;
    outcome.found = true;
    CompileErrorList errors;
    CompileHooks hooks;
    hooks.refused = [&outcome](const CompileBlock&, const db::OracleError& e) {
        if (outcome.firstProblem.isEmpty())
            outcome.firstProblem = e.message().section(QLatin1Char('\n'), 0, 0);
    };
    const CompileOutcome run = compileLines(session, *lines, *lines, currentSchema, errors, hooks);
    outcome.blocks = run.sent;
    outcome.refused = run.refused;
    outcome.errors = errors.size();
    if (outcome.firstProblem.isEmpty() && errors.size() > 0) {
        const TNapake& e = errors.at(0);
        outcome.firstProblem = QStringLiteral("%1 %2/%3 %4").arg(e.objekt).arg(e.vrsta).arg(e.kolona).arg(e.napaka);
    }
    return outcome;
}

QStringList scriptPasses(const QString& type)
{
    if (!type.isEmpty())
        return { type };
    return { QStringLiteral("PACKAGE"), QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"),
        QStringLiteral("TRIGGER"), QStringLiteral("ALL") };
}

GeneratedScript generateScript(const QVector<QVector<ScriptPassFile>>& passes,
    const std::function<std::optional<QStringList>(const QString& file, QString* error)>& readLines)
{
    GeneratedScript script;
    QSet<QString> taken;
    for (const QVector<ScriptPassFile>& pass : passes) {
        for (const ScriptPassFile& f : pass) {
            if (std::abs(f.position) >= skippedPosition)
                continue;
            const QString key = comparable(f.file);
            if (taken.contains(key))
                continue;
            const std::optional<QStringList> lines = readLines(f.file, &script.readError);
            if (!lines) {
                script.missingFile = f.file;
                return script;
            }
            taken.insert(key);
            script.files.append(f.file);
            script.lines.append(*lines);
            script.lines.append(QStringLiteral("/"));
        }
    }
    return script;
}

std::optional<bool> fileHoldsText(const QString& path, const QString& searched)
{
    const std::optional<TextFileContent> content = readTextFile(path);
    if (!content)
        return std::nullopt;
    return content->text.toUpper().contains(searched.toUpper());
}

} // namespace develop
