// The instance check report and the backup-history report.
#include "admin/syscheckreport.h"

#include "db/oracleerror.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace admin::syscheck {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString rule()
{
    return QString(74, QLatin1Char('_'));
}

QString heading(const QString& text)
{
    return text + kCrLf + rule();
}

void threeEmpty(QStringList& lines)
{
    lines << QString() << QString() << QString();
}

QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The value of an instance parameter; nullopt when the server has no such parameter.
std::optional<QString> parameter(const QueryRows& query, const QString& name)
{
    const QList<QVariantList> rows = query(QStringLiteral("select value from v$parameter where name='%1'").arg(name));
    if (rows.isEmpty())
        return std::nullopt;
    return text(rows.first().value(0));
}

QString failure(const db::OracleError& e)
{
    return QStringLiteral("NAPAKA: ") + e.message().simplified();
}

} // namespace

QList<TTableInfo> sortedByCount(QList<TTableInfo> tables)
{
    std::stable_sort(tables.begin(), tables.end(), [](const TTableInfo& a, const TTableInfo& b) { return a.Count > b.Count; });
    return tables;
}

DiskUse diskUse(const QStringList& dataFiles, const QString& oracleHome,
    const std::function<std::optional<FileSystem>(const QString& path)>& find)
{
    DiskUse use;
    auto add = [&](const FileSystem& fs) {
        for (const FileSystem& known : use.used)
            if (known.mount.compare(fs.mount, Qt::CaseInsensitive) == 0)
                return;
        use.used.append(fs);
    };
    for (const QString& file : dataFiles) {
        if (const auto fs = find(file))
            add(*fs);
        else
            use.notMeasured.append(file);
    }
    if (!oracleHome.isEmpty())
        if (const auto fs = find(oracleHome))
            add(*fs);
    return use;
}

QString megabytes(qint64 bytes, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(bytes / (1024LL * 1024LL));
}

QString fixedTwo(double value)
{
    // Grouped by ",", two decimals, right-aligned in the 11 characters of the mask (a place for the sign first).
    const QString digits = QLocale::c().toString(std::abs(value), 'f', 2);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += whole.at(i);
    }
    // As the mask writes it, a value below 1 has no digit before its point.
    if (grouped == QLatin1String("0"))
        grouped.clear();
    QString out = (value < 0 ? QStringLiteral("-") : QString()) + grouped + digits.mid(point);
    return out.rightJustified(11, QLatin1Char(' '));
}

QString dataFilesStatement()
{
    return QStringLiteral("select file_name from dba_data_files order by file_name");
}

QString tablespacesStatement()
{
    // Free space joins outward too: a tablespace without free space has no row in dba_free_space and stays in the
    // list with 0.
    return QStringLiteral(
        "select a.tablespace_name  tablespace,  df.bytes velikost,  nvl(f.freeSpace,0) prosto from dba_tablespaces "
        "a,(select tablespace_name,sum(bytes)/(1024*1024) freeSpace  from dba_free_space   group by tablespace_name) "
        "f,(select tablespace_name,sum(bytes)/(1024*1024) bytes from dba_data_files  group by tablespace_name) df  "
        "where a.tablespace_name like 'VOXA%' and a.tablespace_name=df.tablespace_name(+)  and  "
        "f.tablespace_name(+)=df.tablespace_name  order by prosto, a.tablespace_name");
}

QString disabledKeysStatement()
{
    return QStringLiteral(
        "select table_name,constraint_name,r_constraint_name from dba_constraints where owner in ('VOXA','BILDOR') "
        "and status='DISABLED' and  constraint_type='R' order by table_name");
}

QString scriptsStatement()
{
    return QStringLiteral("select script_name from vexo_util.vexo_exs  group by script_name order by script_name desc");
}

QString tablesStatement()
{
    return QStringLiteral("select owner,table_name from dba_tables where owner in ('VOXA','BILDOR')  order by table_name");
}

QString countStatement(const QString& owner, const QString& table)
{
    auto quoted = [](QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    return QStringLiteral("select count(*) stevec from ") + quoted(owner) + QLatin1Char('.') + quoted(table);
}

Report buildReport(const CheckInputs& in, const QueryRows& query, const std::function<void(const Progress&)>& progress,
    const std::function<bool()>& stop)
{
    Report r;
    auto say = [&](Section s, bool running, const QString& status = {}, Tone tone = Tone::Normal) {
        if (progress)
            progress({ s, running, status, tone });
    };
    r.lines << in.header;

    // Oracle: the disks, archiving and its destination.
    say(Section::Oracle, true);
    r.lines << heading(QStringLiteral("ORACLE - SPLOŠNO   "));
    QStringList dataFiles;
    QStringList oracleFailures;
    try {
        for (const QVariantList& row : query(dataFilesStatement()))
            dataFiles << text(row.value(0));
    } catch (const db::OracleError& e) {
        oracleFailures << failure(e);
    }
    const DiskUse use = diskUse(dataFiles, in.oracleHome, in.fileSystem);
    QString disks = QStringLiteral("ORACLE UPORABLJA DISKE: ");
    for (const FileSystem& fs : use.used)
        disks += QStringLiteral("  ") + fs.mount;
    r.lines << disks;

    std::optional<QString> archiveStart;
    std::optional<QString> standbyDest;
    std::optional<QString> archiveDest;
    QString logMode;
    try {
        archiveStart = parameter(query, QStringLiteral("log_archive_start"));
        standbyDest = parameter(query, QStringLiteral("standby_archive_dest"));
        archiveDest = parameter(query, QStringLiteral("log_archive_dest"));
        if (!archiveStart) {
            const QList<QVariantList> rows = query(QStringLiteral("select log_mode from v$database"));
            if (!rows.isEmpty())
                logMode = text(rows.first().value(0)).trimmed().toUpper();
        }
    } catch (const db::OracleError& e) {
        oracleFailures << failure(e);
    }
    QString archiveValue;
    if (archiveStart) {
        archiveValue = *archiveStart;
        if (archiveStart->isEmpty())
            r.archiving = Archiving::Unknown;
        else
            r.archiving = *archiveStart == QLatin1String("FALSE") ? Archiving::Off : Archiving::On;
    } else if (logMode == QLatin1String("ARCHIVELOG")) {
        archiveValue = logMode;
        r.archiving = Archiving::On;
    } else if (logMode == QLatin1String("NOARCHIVELOG")) {
        archiveValue = logMode;
        r.archiving = Archiving::Off;
    } else {
        archiveValue = QStringLiteral("NEZNANO");
        r.archiving = Archiving::Unknown;
    }
    r.lines << QStringLiteral("ARHIVIRANJE : ") + archiveValue;
    // The destination: a standby destination names its place after a 13-character placeholder for the Oracle home.
    QString destination;
    if (standbyDest)
        destination = in.oracleHome + standbyDest->mid(13);
    else if (archiveDest)
        destination = *archiveDest;
    r.lines << QStringLiteral("POT ZA ARHIVIRANJE : ") + destination.toUpper();
    const qint64 archiveBytes =
        r.archiving == Archiving::On && !destination.isEmpty() && in.directoryBytes ? in.directoryBytes(destination) : 0;
    r.lines << QStringLiteral("ARHIVIRANJE ZASEDE : ") + megabytes(archiveBytes, in.locale) + QStringLiteral(" Mb");
    r.lines << oracleFailures;
    if (!oracleFailures.isEmpty())
        r.sectionFailed = true;
    threeEmpty(r.lines);
    say(Section::Oracle, false,
        r.archiving == Archiving::On ? QStringLiteral("VKLOPLJENO")
            : r.archiving == Archiving::Off ? QStringLiteral("ARHIVIRANJE NI VKLOPLJENO")
                                            : QStringLiteral("ARHIVIRANJE NEZNANO"),
        r.archiving == Archiving::On ? Tone::Good : Tone::Bad);

    // Disks.
    say(Section::Disks, true);
    r.lines << heading(QStringLiteral("ZASEDENOST (DISKI) "));
    for (const FileSystem& fs : use.used) {
        if (fs.freeBytes < kFullBelowBytes) {
            r.problem = true;
            r.fullDisks << fs.mount;
        }
        if (fs.totalBytes > 0)
            r.lines << QStringLiteral("DISK ") + fs.mount + QStringLiteral(" :  ") + QStringLiteral("  VELIKOST: ")
                    + megabytes(fs.totalBytes, in.locale) + QStringLiteral(" Mb") + QStringLiteral("    PROSTO: ")
                    + megabytes(fs.freeBytes, in.locale) + QStringLiteral(" Mb");
    }
    for (const QString& file : use.notMeasured)
        r.lines << QStringLiteral("DATOTEKA ") + file + QStringLiteral(" :  NI IZMERJENA (NI VIDNA S TEGA RAČUNALNIKA)");
    threeEmpty(r.lines);
    QString fullDisks;
    for (const QString& d : r.fullDisks)
        fullDisks += QStringLiteral("  ") + d;

    // Tablespaces.
    r.lines << heading(QStringLiteral("ZASEDENOST (TABLESPACE) ) "));
    bool tablespacesFailed = false;
    try {
        for (const QVariantList& row : query(tablespacesStatement())) {
            const QString size = row.value(1).isNull() ? QString() : fixedTwo(row.value(1).toDouble());
            r.lines << text(row.value(0)) + QStringLiteral("    \t") + size + QStringLiteral(" velikost(M)\t")
                    + fixedTwo(row.value(2).toDouble()) + QStringLiteral(" prosto(M)");
        }
    } catch (const db::OracleError& e) {
        r.lines << failure(e);
        tablespacesFailed = true;
        r.sectionFailed = true;
    }
    threeEmpty(r.lines);
    if (!r.fullDisks.isEmpty())
        say(Section::Disks, false, QStringLiteral("ZASEDENI DISKI ") + fullDisks, Tone::Bad);
    else if (tablespacesFailed)
        say(Section::Disks, false, QStringLiteral("NAPAKA"), Tone::Bad);
    else
        say(Section::Disks, false, QStringLiteral("OK"), Tone::Good);

    // Disabled foreign keys.
    say(Section::Constraints, true);
    r.lines << heading(QStringLiteral("IZKLOPLJENI KOSTRAINTI "));
    int disabled = 0;
    bool keysFailed = false;
    try {
        for (const QVariantList& row : query(disabledKeysStatement())) {
            r.lines << text(row.value(0)) + QStringLiteral("    \t") + text(row.value(1)) + QStringLiteral("    \t")
                    + text(row.value(2));
            ++disabled;
            r.problem = true;
        }
    } catch (const db::OracleError& e) {
        r.lines << failure(e);
        keysFailed = true;
        r.sectionFailed = true;
    }
    threeEmpty(r.lines);
    say(Section::Constraints, false, disabled > 0 || keysFailed ? QStringLiteral("NOK") : QStringLiteral("OK"),
        disabled > 0 || keysFailed ? Tone::Bad : Tone::Good);

    // Stored scripts.
    r.lines << heading(QStringLiteral("IZVEDENE SKRIPTE "));
    try {
        for (const QVariantList& row : query(scriptsStatement()))
            r.lines << text(row.value(0));
    } catch (const db::OracleError& e) {
        r.lines << failure(e);
        r.sectionFailed = true;
    }
    threeEmpty(r.lines);

    // Row counts.
    say(Section::Counts, true);
    r.lines << heading(QStringLiteral("ŠTEVILO ZAPISOV V TABELAH"));
    QList<TTableInfo> counted;
    QStringList failedCounts;
    try {
        for (const QVariantList& row : query(tablesStatement())) {
            if (stop && stop()) {
                failedCounts << QStringLiteral("NAPAKA: ustavljeno");
                r.sectionFailed = true;
                break;
            }
            const QString owner = text(row.value(0));
            const QString table = text(row.value(1));
            const QString name = owner + QLatin1Char('.') + table;
            say(Section::Counts, true, name, Tone::Good);
            try {
                const QList<QVariantList> c = query(countStatement(owner, table));
                counted.append({ name, c.isEmpty() ? 0 : c.first().value(0).toLongLong() });
            } catch (const db::OracleError& e) {
                failedCounts << name + QStringLiteral("     \t\t\t") + failure(e);
                r.sectionFailed = true;
            }
        }
    } catch (const db::OracleError& e) {
        failedCounts << failure(e);
        r.sectionFailed = true;
    }
    for (const TTableInfo& t : sortedByCount(counted))
        r.lines << t.Name + QStringLiteral("     \t\t\t") + QString::number(t.Count);
    r.lines << failedCounts;
    threeEmpty(r.lines);
    say(Section::Counts, false, failedCounts.isEmpty() ? QStringLiteral("OK") : QStringLiteral("NAPAKA"),
        failedCounts.isEmpty() ? Tone::Good : Tone::Bad);
    if (r.sectionFailed)
        r.problem = true;
    return r;
}

QString reportFileName(const QString& base, bool flagged)
{
    return base + (flagged ? QStringLiteral("!") : QString()) + QStringLiteral(".txt");
}

QList<HistoryFile> findHistoryFiles(const QStringList& dirs, const std::function<void()>& pump)
{
    namespace fs = std::filesystem;
    QList<HistoryFile> found;
    int visited = 0;
    std::function<void(const fs::path&)> walk = [&](const fs::path& dir) {
        if (pump && ++visited % 256 == 0)
            pump();
        std::error_code ec;
        fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
        if (ec)
            return;
        std::vector<fs::path> subdirs;
        std::vector<fs::path> matches;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            const fs::directory_entry& e = *it;
            std::error_code ignore;
            if (e.is_symlink(ignore))
                continue;
            if (e.is_directory(ignore)) {
                subdirs.push_back(e.path());
                continue;
            }
            const std::string name = e.path().filename().string();
            if (name.size() == 10 && QString::fromStdString(name).compare(QLatin1String("SHRANI.HST"), Qt::CaseInsensitive) == 0)
                matches.push_back(e.path());
        }
        std::sort(matches.begin(), matches.end());
        for (const fs::path& p : matches) {
            const QFileInfo info(QString::fromStdString(p.string()));
            found.append({ info.filePath(), info.lastModified() });
        }
        std::sort(subdirs.begin(), subdirs.end());
        for (const fs::path& d : subdirs)
            walk(d);
    };
    for (const QString& d : dirs)
        if (!d.trimmed().isEmpty())
            walk(fs::path(QDir::cleanPath(d.trimmed()).toStdString()));
    return found;
}

std::optional<HistoryFile> newestHistory(const QList<HistoryFile>& files)
{
    std::optional<HistoryFile> best;
    for (const HistoryFile& f : files)
        if (!best || f.modified > best->modified)
            best = f;
    return best;
}

QString decodeHistory(const QByteArray& bytes)
{
    if (platform::codepage::isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return platform::codepage::windows1250ToUnicode(bytes);
}

BackupReport buildBackupReport(const QStringList& header, const std::optional<HistoryFile>& file,
    const std::optional<QString>& text)
{
    BackupReport b;
    b.lines = header;
    if (!file) {
        b.lines << QStringLiteral("SHRANI.HST datoteke ni na C in D disku!");
        b.status = QStringLiteral("NI NASEL");
        b.flagged = true;
        return b;
    }
    b.status = QDir::toNativeSeparators(file->path);
    if (!text) {
        b.lines << QStringLiteral("NAPAKA: datoteke ") + QDir::toNativeSeparators(file->path)
                + QStringLiteral(" ni mogoče brati");
        b.flagged = true;
        return b;
    }
    QString content = *text;
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = content.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    b.lines << lines;
    if (content.contains(QStringLiteral("NEUSPEŠNO"))) {
        b.status += QStringLiteral("  NAPAKE pri shranjevanjih !");
        b.flagged = true;
    }
    return b;
}

} // namespace admin::syscheck
