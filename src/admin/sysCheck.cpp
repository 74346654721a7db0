// The instance check window.
#include "admin/sysCheck.h"

#include "admin/windowsupport.h"
#include "db/drivers.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "develop/sqlfile.h"
#include "platform/inifile.h"
#include "shell/Main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using admin::syscheck::Tone;

namespace {

std::optional<admin::syscheck::FileSystem> fileSystemOf(const QString& path)
{
    // The file, or the directory it is named in (a data file of the embedded engine is a name in the database's
    // directory); a path of which neither can be seen here is on another machine.
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo file(path);
    const QString seen = file.exists() ? path : file.dir().exists() ? file.dir().path() : QString();
    if (seen.isEmpty())
        return std::nullopt;
    const QStorageInfo info(seen);
    if (!info.isValid() || !info.isReady())
        return std::nullopt;
    QString mount = QDir::toNativeSeparators(info.rootPath());
#ifdef Q_OS_WIN
    // A drive, "C:", compared and written in upper case.
    if (mount.size() >= 2 && mount.at(1) == QLatin1Char(':'))
        mount = mount.left(2).toUpper();
#endif
    return admin::syscheck::FileSystem { mount, info.bytesTotal(), info.bytesAvailable() };
}

qint64 directoryBytes(const QString& dir)
{
    qint64 total = 0;
    const QFileInfo info(dir);
    if (!info.isDir())
        return 0;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        total += f.size();
    return total;
}

} // namespace

TfmSysCheck::TfmSysCheck(TfmMain& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , main(mainWindow)
{
    setObjectName(QStringLiteral("fmSysCheck"));
    tiStart = new QTimer(this);
    tiStart->setObjectName(QStringLiteral("tiStart"));
    tiStart->setInterval(100);
    tiStart->setSingleShot(true);
    connect(tiStart, &QTimer::timeout, this, [this] {
        tiStart->stop();
        btSistemClick();
    });

    laNaslov = admin::label(this, "laNaslov", QString());
    QFont big = laNaslov->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    laNaslov->setFont(big);
    laNaslov->setAlignment(Qt::AlignCenter);

    auto* sections = new QGridLayout;
    auto row = [&](int r, QLabel*& caption, const char* captionName, QLabel*& status, const char* statusName) {
        caption = admin::label(this, captionName, QString());
        status = admin::label(this, statusName, QString());
        status->setMinimumWidth(260);
        status->setWordWrap(true);
        status->setAutoFillBackground(true);
        sections->addWidget(caption, r, 0);
        sections->addWidget(status, r, 1);
    };
    row(0, laDatotekaShr, "laDatotekaShr", laDatotekaShrOpoz, "laDatotekaShrOpoz");
    row(1, laOracle, "laOracle", laOracleOpoz, "laOracleOpoz");
    row(2, laZasedenost, "laZasedenost", laZasedenostOpoz, "laZasedenostOpoz");
    row(3, laUkinjeniKonstrainti, "laUkinjeniKonstrainti", laUkinjeniKonstraintiOpoz, "laUkinjeniKonstraintiOpoz");
    row(4, laZapisi, "laZapisi", laZapisiOpoz, "laZapisiOpoz");
    sections->setColumnStretch(1, 1);
    sections->setHorizontalSpacing(16);

    laKonec = admin::label(this, "laKonec", QString());
    laKonec->setFont(big);
    laKonec->setAlignment(Qt::AlignCenter);

    auto* names = new QGridLayout;
    laShrani = admin::label(this, "laShrani", QString());
    edShrani = admin::edit(this, "edShrani");
    laShraniSHR = admin::label(this, "laShraniSHR", QString());
    edShraniSHR = admin::edit(this, "edShraniSHR");
    names->addWidget(laShrani, 0, 0);
    names->addWidget(edShrani, 0, 1);
    names->addWidget(laShraniSHR, 1, 0);
    names->addWidget(edShraniSHR, 1, 1);
    names->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    btSistem = admin::button(this, "btSistem", QString());
    btKonec = admin::button(this, "btKonec", QString());
    buttons->addStretch();
    buttons->addWidget(btSistem);
    buttons->addWidget(btKonec);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(laNaslov);
    layout->addSpacing(8);
    layout->addLayout(sections);
    layout->addSpacing(8);
    layout->addWidget(laKonec);
    layout->addStretch();
    layout->addLayout(names);
    layout->addLayout(buttons);

    connect(btSistem, &QPushButton::clicked, this, &TfmSysCheck::btSistemClick);
    connect(btKonec, &QPushButton::clicked, this, &QWidget::close);

    setLanguageTexts();
    clearStatus();
    resize(640, 420);
}

void TfmSysCheck::setLanguageTexts()
{
    const bool slo = admin::slovenian(main);
    setWindowTitle(slo ? QStringLiteral("ORACLE - pregled") : QStringLiteral("Oracle check"));
    laNaslov->setText(slo ? QStringLiteral("PREGLED SISTEMA,ORACLE BAZE") : QStringLiteral("SISTEM,ORACLE VIEW"));
    laDatotekaShr->setText(slo ? QStringLiteral("Datoteka za iskanje (SHRANI.SHR)") : QStringLiteral("Backup file (SHRANI.SHR) "));
    laOracle->setText(QStringLiteral("ORACLE "));
    laZasedenost->setText(slo ? QStringLiteral("Zasedenost diskov") : QStringLiteral("Disk free space"));
    laUkinjeniKonstrainti->setText(slo ? QStringLiteral("Ukinjeni konstrainti") : QStringLiteral("Disabled constraints"));
    laZapisi->setText(slo ? QStringLiteral("Število zapisov v tabelah") : QStringLiteral("Nr.of records in tables"));
    laShrani->setText(slo ? QStringLiteral("Shrani v:") : QStringLiteral("Save to:"));
    laShraniSHR->setText(slo ? QStringLiteral("SHRANI.SHR kopiraj v:") : QStringLiteral("save SHRANI.SHR to:"));
    btSistem->setText(slo ? QStringLiteral("&Začni") : QStringLiteral("&Start"));
    btKonec->setText(slo ? QStringLiteral("&Konec") : QStringLiteral("Exit"));
}

void TfmSysCheck::clearStatus()
{
    for (QLabel* l : { laDatotekaShrOpoz, laOracleOpoz, laZasedenostOpoz, laUkinjeniKonstraintiOpoz, laZapisiOpoz, laKonec }) {
        l->clear();
        l->setStyleSheet(QString());
    }
}

QString TfmSysCheck::statusText(const QString& designed) const
{
    if (admin::slovenian(main))
        return designed;
    static const std::pair<const char*, const char*> english[] = {
        { "ARHIVIRANJE NI VKLOPLJENO", "ARCHIVING IS OFF" },
        { "ARHIVIRANJE NEZNANO", "ARCHIVING STATE UNKNOWN" },
        { "VKLOPLJENO", "ARCHIVING IS ON" },
        { "ZASEDENI DISKI ", "FULL DISKS " },
        { "NI NASEL", "NOT FOUND" },
        { "  NAPAKE pri shranjevanjih !", "  FAILED BACKUPS !" },
        { "NAPAKA", "ERROR" },
        { "KONČANO", "FINISHED" },
    };
    QString out = designed;
    for (const auto& [slo, eng] : english)
        if (out.contains(QString::fromUtf8(slo)))
            return out.replace(QString::fromUtf8(slo), QString::fromUtf8(eng));
    return out;
}

void TfmSysCheck::pump()
{
    QCoreApplication::processEvents();
}

void TfmSysCheck::sectionRunning(QLabel* label, bool on)
{
    label->setStyleSheet(on ? QStringLiteral("color: red") : QString());
    pump();
}

void TfmSysCheck::setStatus(QLabel* label, const QString& text, Tone tone)
{
    label->setText(statusText(text));
    label->setStyleSheet(tone == Tone::Good ? QStringLiteral("color: green; font-weight: bold")
            : tone == Tone::Bad              ? QStringLiteral("color: red; font-weight: bold")
                                             : QString());
    pump();
}

void TfmSysCheck::startUnattended(const QString& reportName, const QString& backupName)
{
    pAuto = true;
    edShrani->setText(reportName);
    edShraniSHR->setText(backupName);
    if (isVisible())
        tiStart->start();
}

void TfmSysCheck::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (pAuto && !running)
        tiStart->start();
}

void TfmSysCheck::closeEvent(QCloseEvent* event)
{
    // Closing during a check stops the row counts; the reports are written as far as they got.
    if (running)
        stopRequested = true;
    event->accept();
}

QStringList TfmSysCheck::historyDirectories() const
{
    if (!main.settingsFile.isEmpty()) {
        const platform::IniFile ini(main.settingsFile);
        const QString listed = ini.readString(QStringLiteral("MONITOR"), QStringLiteral("BACKUP_HISTORY_DIRS"));
        if (!listed.isEmpty()) {
            QStringList dirs;
            for (const QString& d : listed.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!d.trimmed().isEmpty())
                    dirs << d.trimmed();
            return dirs;
        }
    }
    const QString data = db::embeddedDataDirectory();
    const QString own = QDir(data).filePath(main.osOracle ? main.osOracle->database() + QStringLiteral("/backup") : QString());
    if (main.osOracle && QFileInfo(own).isDir())
        return { own };
    return { QDir(data).filePath(QStringLiteral("backup")) };
}

bool TfmSysCheck::writeReport(const QString& file, const QStringList& lines)
{
    QString error;
    develop::TextFileFormat format;
    if (develop::writeTextFile(file, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), format, &error))
        return true;
    if (outcome.error.isEmpty())
        outcome.error = (admin::slovenian(main) ? QStringLiteral("Poročila ni bilo mogoče zapisati: ")
                                                : QStringLiteral("The report could not be written: "))
            + (error.isEmpty() ? file : error);
    return false;
}

void TfmSysCheck::btSistemClick()
{
    if (running)
        return;
    CheckReport(edShrani->text(), edShraniSHR->text());
}

void TfmSysCheck::FindBackupHistory(const QString& backupName)
{
    using namespace admin::syscheck;
    const QList<HistoryFile> files = findHistoryFiles(historyDirectories(), [this] { pump(); });
    const std::optional<HistoryFile> newest = newestHistory(files);
    std::optional<QString> text;
    if (newest) {
        QFile f(newest->path);
        if (f.open(QIODevice::ReadOnly))
            text = decodeHistory(f.readAll());
    }
    const BackupReport b = buildBackupReport(main.userVhodniParametri(), newest, text);
    outcome.backupFile = reportFileName(backupName, b.flagged);
    writeReport(outcome.backupFile, b.lines);
    laDatotekaShrOpoz->setText(statusText(b.status));
    laDatotekaShrOpoz->setStyleSheet(b.flagged ? QStringLiteral("background: red; color: white; font-weight: bold") : QString());
    pump();
}

void TfmSysCheck::CheckReport(const QString& reportName, const QString& backupName)
{
    using namespace admin::syscheck;
    running = true;
    stopRequested = false;
    outcome = {};
    clearStatus();
    btSistem->setEnabled(false);

    sectionRunning(laDatotekaShr, true);
    FindBackupHistory(backupName);
    sectionRunning(laDatotekaShr, false);

    CheckInputs in;
    in.header = main.userVhodniParametri();
    in.oracleHome = qEnvironmentVariable("ORACLE_HOME").trimmed();
    in.locale = QLocale::system();
    in.fileSystem = fileSystemOf;
    in.directoryBytes = directoryBytes;

    auto query = [this](const QString& sql) {
        db::Query q(main.osOracle);
        q.setSql(sql);
        q.execute();
        QList<QVariantList> rows;
        for (; !q.eof(); q.next()) {
            QVariantList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << (q.fieldIsNull(i) ? QVariant() : q.field(i));
            rows << row;
        }
        return rows;
    };
    auto labels = [this](Section s) -> std::pair<QLabel*, QLabel*> {
        switch (s) {
        case Section::Backup:
            return { laDatotekaShr, laDatotekaShrOpoz };
        case Section::Oracle:
            return { laOracle, laOracleOpoz };
        case Section::Disks:
            return { laZasedenost, laZasedenostOpoz };
        case Section::Constraints:
            return { laUkinjeniKonstrainti, laUkinjeniKonstraintiOpoz };
        case Section::Counts:
            break;
        }
        return { laZapisi, laZapisiOpoz };
    };
    const Report r = buildReport(
        in, query,
        [&](const Progress& p) {
            auto [caption, status] = labels(p.section);
            if (p.running && p.status.isEmpty()) {
                sectionRunning(caption, true);
                return;
            }
            if (!p.status.isEmpty())
                setStatus(status, p.status, p.tone);
            if (!p.running)
                sectionRunning(caption, false);
        },
        [this] { return stopRequested; });
    meVhod = r.lines;
    outcome.problem = r.problem;
    outcome.sectionFailed = r.sectionFailed;
    setStatus(laKonec, QStringLiteral("KONČANO"), r.problem ? Tone::Bad : Tone::Good);
    outcome.reportFile = reportFileName(reportName, r.problem);
    writeReport(outcome.reportFile, meVhod);
    outcome.done = outcome.error.isEmpty();
    running = false;
    btSistem->setEnabled(true);

    if (!outcome.error.isEmpty())
        admin::showMessage(this, main, outcome.error, pAuto);
    const bool ok = outcome.done && !outcome.sectionFailed;
    emit checkFinished(ok);
    if (pAuto)
        close();
}
