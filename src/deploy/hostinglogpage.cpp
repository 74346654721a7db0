#include "deploy/hostinglogpage.h"

#include "db/oracleerror.h"
#include "db/session.h"
#include "deploy/hostingpaths.h"
#include "deploy/hostingtexts.h"
#include "deploy/hostingwidgets.h"
#include "deploy/hostingwork.h"
#include "deploy/moreInstall.h"
#include "deploy/resultfiles.h"
#include "shell/Main.h"
#include "shell/commandline.h"
#include "shell/themedgrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace deploy {

namespace {

void keepAlive()
{
    QCoreApplication::processEvents();
}

} // namespace

HostingLogPage::HostingLogPage(TfmMoreUsers& window)
    : QWidget(&window)
    , w(window)
{
    setObjectName(QStringLiteral("tsLog"));
    const HostingPaths paths = hostingPaths(w.main.settingsFile, programDataDirectory());

    dbgLog = hostingui::dataGrid(this, "dbgLog", w.quInst);
    hostingui::hidePasswordColumns(dbgLog, { QStringLiteral("PASS_VOXA"), QStringLiteral("PASS_BILDOR") });
    laUpor = hostingui::label(this, "laUpor");
    QFont bold = laUpor->font();
    bold.setBold(true);
    laUpor->setFont(bold);
    edLogFile = hostingui::edit(this, "edLogFile");
    edLogFile->setText(QDir::toNativeSeparators(paths.importLogDirectory));
    Button1 = hostingui::button(this, "Button1");
    btIzvedi = hostingui::button(this, "btIzvedi");
    btPrevediSpecialneBloke = hostingui::button(this, "btPrevediSpecialneBloke");
    btVexoEXS = hostingui::button(this, "btVexoEXS");
    btKonec = hostingui::button(this, "btKonec4");
    meLogFile = new QPlainTextEdit(this);
    meLogFile->setObjectName(QStringLiteral("meLogFile"));
    meLogFile->setReadOnly(true);
    meLogFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    meTrigg = new QPlainTextEdit(this);
    meTrigg->setObjectName(QStringLiteral("meTrigg"));
    meTrigg->setReadOnly(true);
    meTrigg->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* top = new QHBoxLayout;
    QLabel* laLogFile = hostingui::label(this, "laLogFile");
    laLogFile->setBuddy(edLogFile);
    top->addWidget(laLogFile);
    top->addWidget(edLogFile, 1);
    top->addWidget(Button1);
    top->addSpacing(12);
    top->addWidget(laUpor);
    top->addStretch(1);
    top->addWidget(btKonec);

    auto* actions = new QHBoxLayout;
    actions->addWidget(btIzvedi);
    actions->addWidget(btPrevediSpecialneBloke);
    actions->addWidget(btVexoEXS);
    actions->addStretch(1);

    auto* texts = new QSplitter(Qt::Horizontal, this);
    texts->addWidget(meLogFile);
    texts->addWidget(meTrigg);
    texts->setStretchFactor(0, 3);
    texts->setStretchFactor(1, 2);
    auto* body = new QSplitter(Qt::Vertical, this);
    body->addWidget(dbgLog);
    body->addWidget(texts);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(body, 1);
    layout->addLayout(actions);

    connect(Button1, &QPushButton::clicked, this, &HostingLogPage::Button1Click);
    connect(btIzvedi, &QPushButton::clicked, this, &HostingLogPage::btIzvediClick);
    connect(btPrevediSpecialneBloke, &QPushButton::clicked, this, &HostingLogPage::btPrevediSpecialneBlokeClick);
    connect(btVexoEXS, &QPushButton::clicked, this, &HostingLogPage::btVexoEXSClick);
    connect(btKonec, &QPushButton::clicked, &w, &QWidget::close);
}

void HostingLogPage::showInstallation()
{
    const std::optional<InstallationRow> row = w.chosenInstallation();
    laUpor->setText(row ? row->userVoxa : QString());
}

QString HostingLogPage::logFile(bool second) const
{
    const std::optional<InstallationRow> row = w.chosenInstallation();
    if (!row)
        return {};
    const ImportLogNames names = importLogNames(row->userVoxa);
    return shell::resolveFileNameIgnoringCase(
        second ? names.second : names.first, QDir::fromNativeSeparators(edLogFile->text()));
}

QString HostingLogPage::auditDirectory() const
{
    return hostingPaths(w.main.settingsFile, programDataDirectory()).auditDirectory;
}

void HostingLogPage::Button1Click()
{
    meLogFile->clear();
    if (const std::optional<QString> text = readHostingFile(logFile(false)))
        meLogFile->setPlainText(*text);
}

void HostingLogPage::btIzvediClick()
{
    const std::optional<InstallationRow> row = w.chosenInstallation();
    if (!row) {
        w.message(w.text(hostingtext::noInstallation));
        return;
    }
    w.useInstallation(*row, true);
    meTrigg->clear();
    QStringList summary;
    for (const bool second : { false, true }) {
        const QString path = logFile(second);
        const std::optional<QString> text = readHostingFile(path);
        if (!text) {
            summary << w.text(hostingtext::logFileMissing, { QFileInfo(path).fileName() });
            continue;
        }
        meLogFile->setPlainText(*text);
        // The log's statements run as the schema user it was written for, so that the names it leaves unqualified
        // are that user's.
        if (!w.logonInstance(second ? QStringLiteral("BILDOR") : QStringLiteral("VOXA"), row->instance))
            continue;
        const LogRepair repair = runLogTriggers(
            *w.osOracleTMP, *text, [this](const QString& t) { return w.substitute(t); }, keepAlive);
        w.logoffInstance();
        for (const QString& line : repair.nok)
            meTrigg->appendPlainText(line);
        summary << w.text(hostingtext::logFileSummary,
            { QFileInfo(path).fileName(), QString::number(repair.triggers), QString::number(repair.nok.size()) });
    }
    w.message(w.text(hostingtext::logRepairEnd) + QLatin1Char('\n') + summary.join(QLatin1Char('\n')));
}

void HostingLogPage::btPrevediSpecialneBlokeClick()
{
    const std::optional<InstallationRow> row = w.chosenInstallation();
    if (!row) {
        w.message(w.text(hostingtext::noInstallation));
        return;
    }
    // Every file is read before anything is dropped: a missing one leaves the installation as it is.
    const QString dir = auditDirectory();
    const AuditFiles files = readAuditFiles(dir);
    if (!files.missing.isEmpty()) {
        w.message(w.text(hostingtext::auditFilesMissing,
            { QDir::toNativeSeparators(dir), files.missing.join(QStringLiteral(", ")) }));
        return;
    }
    w.useInstallation(*row, true);
    if (!w.logonInstance(QStringLiteral("VOXA"), row->instance))
        return;
    int failed = 0;
    QString failure;
    try {
        failed = compileAuditFiles(
            *w.osOracleTMP, w.main.currUserAsVoxa, files, [this](const QString& t) { return w.substitute(t); },
            keepAlive);
    } catch (const db::OracleError& e) {
        failure = e.message();
    }
    w.openInstallations();
    w.logoffInstance();
    if (!failure.isEmpty()) {
        w.error(failure);
        return;
    }
    QString text = w.text(hostingtext::auditCompiled);
    if (failed > 0)
        text += w.text(hostingtext::auditErrors, { QString::number(failed) });
    w.message(text);
}

void HostingLogPage::btVexoEXSClick()
{
    const std::optional<InstallationRow> row = w.chosenInstallation();
    if (!row) {
        w.message(w.text(hostingtext::noInstallation));
        return;
    }
    w.useInstallation(*row, true);
    if (!w.logonInstance(QStringLiteral("VOXA"), row->instance))
        return;
    ScriptTableCopy copy;
    QString failure;
    try {
        copy = copyScriptTable(*w.osOracleTMP, row->userName);
    } catch (const db::OracleError& e) {
        failure = e.message();
    }
    w.logoffInstance();
    if (!failure.isEmpty()) {
        w.error(failure);
        return;
    }
    switch (copy.outcome) {
    case ScriptTableCopy::Outcome::RowsExist:
        w.message(w.text(hostingtext::scriptRowsExist));
        break;
    case ScriptTableCopy::Outcome::NoImportedTable:
        w.message(w.text(hostingtext::noImportedTable, { row->userVoxa }));
        break;
    case ScriptTableCopy::Outcome::Copied:
        w.message(w.text(hostingtext::scriptTableCopied));
        break;
    }
}

} // namespace deploy
