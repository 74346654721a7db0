// TfmScript: the open-file page (loading, storing and saving a script file) and the unattended store-and-run.
#include "db/oracleerror.h"
#include "db/session.h"
#include "deploy/execScr.h"
#include "deploy/runnerqueries.h"
#include "deploy/scriptstore.h"
#include "deploy/scripttable.h"
#include "platform/inifile.h"
#include "shell/Main.h"
#include "shell/commandline.h"
#include "shell/lastver.h"
#include "shell/localmessagedlg.h"
#include "shell/sqleditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

// The audit location's rewrite of a PL/SQL file: f_venPodpicje on its text, written back in its own encoding.
void removePlainSemicolon(TfmMain& main, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const shell::DecodedText decoded = shell::decodeText(f.readAll());
    f.close();
    const QString changed = main.f_venPodpicje(decoded.text);
    if (changed == decoded.text)
        return;
    shell::TextEncoding encoding = decoded.encoding;
    const QByteArray bytes = shell::encodeText(changed, encoding);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

void TfmScript::tbOpenFClick()
{
    showPage(tabOpenFile, true);
}

bool TfmScript::loadScriptFile()
{
    btScriptPut->setEnabled(false);
    const QString dir = edDir->text().trimmed();
    const QString name = edSkripta->text().trimmed();
    currFile = QDir(dir).filePath(name + QStringLiteral(".sql"));
    if (!dir.isEmpty() && !name.isEmpty()) {
        // The name is shown in upper case; the file may be written in any case.
        const QString onDisk = shell::resolveFileNameIgnoringCase(currFile);
        if (QFileInfo(onDisk).isFile() && meVse->loadFile(onDisk)) {
            currFile = onDisk;
            btScriptPut->setEnabled(true);
            return true;
        }
    }
    // Unattended nobody answers a file dialog.
    if (p_auto)
        return false;
    const QString chosen = QFileDialog::getOpenFileName(
        this, texts.tbOpenF, dir, QStringLiteral("SQL (*.sql);;* (*)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return false;
    if (!meVse->loadFile(chosen)) {
        message(meVse->errorString(), int(shell::MsgDlgType::mtError));
        return false;
    }
    currFile = chosen;
    const QFileInfo info(chosen);
    if (mainWindow) {
        const shell::FileDirNameResult parts = mainWindow->FileDirName(chosen);
        mainWindow->currentScript = parts.fileName;
        mainWindow->currentScriptDir = parts.directory;
    }
    edDir->setText(QDir::toNativeSeparators(info.absolutePath()));
    edSkripta->setText(info.completeBaseName().toUpper());
    if (mainWindow)
        mainWindow->currentScript = edSkripta->text();
    btScriptPut->setEnabled(true);
    return true;
}

void TfmScript::btOpenFileClick()
{
    loadScriptFile();
    btSaveScript->setEnabled(false);
}

bool TfmScript::btScriptPutClick()
{
    if (!mainWindow || !osOracle)
        return false;
    // The name the rows get is the one whose rows are counted.
    QString name = edSkripta->text().trimmed().toUpper();
    if (name.isEmpty())
        name = mainWindow->currentScript.trimmed().toUpper();
    if (name.isEmpty()) {
        message(texts.nizEnterScript, int(shell::MsgDlgType::mtWarning));
        return false;
    }
    edSkripta->setText(name);
    mainWindow->currentScript = name;
    const QString owner = mainWindow->connUser.toUpper();
    qint64 count = 0;
    try {
        count = deploy::countScriptRows(*osOracle, name, mainWindow->currMoreInstall ? owner : QString());
    } catch (const db::OracleError& e) {
        noteAutoFailure(e.message());
        showDbError(e.message());
        return false;
    }
    if (count > 0) {
        const QString text = texts.nizNotEmpty + QString::number(count) + QLatin1Char(' ') + texts.nizRecords;
        noteAutoFailure(text);
        if (!p_auto)
            message(text, int(shell::MsgDlgType::mtWarning));
        return false;
    }
    // Condition queries and the insert commit the main session.
    if (!mayEndMainSession(btScriptPut->text().remove(QLatin1Char('&'))))
        return false;

    deploy::StoreRequest request;
    request.name = name;
    request.owner = owner;
    request.scriptDateOwner = p_scriptDateOwner;
    TfmMain* main = mainWindow;
    if (main->currMoreInstall)
        request.options.substitute
            = [main](const QString& text) { return main->zamenjave(text, QStringLiteral("SKRIPTA")); };
    // Every #PL/SQL# file must be there when the script is stored, found as its rows will find it when they run.
    // With the audit kept elsewhere, the file also loses the semicolon of a plain statement (errors are ignored).
    const bool rewrite = !main->p_hostAudit.isEmpty() && main->p_hostAudit != QLatin1String("N");
    const QString scriptDir = edDir->text().trimmed();
    request.options.plsqlStatement = [main, rewrite, scriptDir](const QString& statement) {
        const std::optional<QString> file = deploy::findPlSqlFile(statement.mid(8, 100).trimmed(), scriptDir);
        if (!file)
            return false;
        if (rewrite)
            removePlainSemicolon(*main, *file);
        return true;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const deploy::StoreOutcome outcome = deploy::storeScript(*osOracle, meVse->textLines(), request);
    QApplication::restoreOverrideCursor();
    // The store committed or rolled back the main session: a reset of this window is decided with it.
    setPendingReset(false);

    meOutput->clear();
    for (const deploy::ConditionNote& note : outcome.resolve.notes) {
        meOutput->appendPlainText(texts.nizConditionFailed.arg(note.line).arg(note.error));
        if (p_auto)
            std::fprintf(stderr, "%s\n", qPrintable(inRunLanguage([&note](const deploy::ScriptTexts& t) {
                return t.nizConditionFailed.arg(note.line).arg(note.error);
            })));
    }
    if (!outcome.resolve.ok()) {
        const deploy::ResolveResult& r = outcome.resolve;
        const auto why = [&r](const deploy::ScriptTexts& t) {
            switch (r.error) {
            case deploy::ResolveError::UnterminatedStatement:
                return t.nizUnterminated.arg(r.errorLine);
            case deploy::ResolveError::PlSqlFileMissing:
                return t.nizPlSqlMissing.arg(r.errorName).arg(r.errorLine);
            default:
                return t.nizNoEndif.arg(r.errorLine);
            }
        };
        meOutput->appendPlainText(why(texts));
        noteAutoFailure(inRunLanguage(why));
        message(inRunLanguage([&why](const deploy::ScriptTexts& t) {
            return why(t) + QStringLiteral("\r\n") + t.nizNothingStored;
        }),
            int(shell::MsgDlgType::mtError));
        return false;
    }
    if (!outcome.stored) {
        const QString statement = outcome.failedLines.join(QStringLiteral("\r\n"));
        const QString text = texts.nizErrorAdd + QString::number(outcome.failedCounter) + QStringLiteral("\r\n")
            + deploy::echoedStatement(statement, languageOf()) + QStringLiteral("\r\n") + outcome.serverError;
        noteAutoFailure(inRunLanguage([&outcome](const deploy::ScriptTexts& t) {
            return t.nizErrorAdd + QString::number(outcome.failedCounter) + QStringLiteral(": ") + outcome.serverError;
        }));
        meOutput->appendPlainText(text + QLatin1Char('\n') + texts.nizNothingStored);
        message(text + QStringLiteral("\r\n\r\n")
                + inRunLanguage([](const deploy::ScriptTexts& t) { return t.nizNothingStored; }),
            int(shell::MsgDlgType::mtError));
        return false;
    }
    meOutput->appendPlainText(texts.nizStored.arg(name).arg(outcome.resolve.rows.size()));
    fillScriptList();
    cbAllScripts->setEditText(name);
    zadnjaSkripta = QStringLiteral("\"#$%&/");
    tbRunClick();
    if (!main->settingsFile.isEmpty()) {
        platform::IniFile settings(main->settingsFile);
        // Another run or window may have recorded a version since the settings were read: theirs stays.
        main->currLastVer
            = settings.readString(QStringLiteral("PL/SQL"), QStringLiteral("VER_LAST"), main->currLastVer);
        const shell::ShraniLastVerResult saved
            = shell::ShraniLastVer(main->currLastVer, main->connServer, main->connUser, name, settings);
        if (!saved.ok)
            meOutput->appendPlainText(saved.error);
        laLastVer->setText(shell::GetLastVer(main->currLastVer, main->connServer, main->connUser));
    }
    return true;
}

void TfmScript::btSaveScriptClick()
{
    if (currFile.isEmpty()) {
        message(texts.nizNoFile, int(shell::MsgDlgType::mtWarning));
        return;
    }
    if (!meVse->saveFile(currFile)) {
        message(meVse->errorString(), int(shell::MsgDlgType::mtError));
        return;
    }
    message(mainWindow ? mainWindow->nizDone : QStringLiteral("Done"), int(shell::MsgDlgType::mtInformation));
    btSaveScript->setEnabled(false);
}

// ---- unattended

void TfmScript::autoRun()
{
    if (!mainWindow || !osOracle) {
        finishAutoRun(true);
        return;
    }
    const QString name = mainWindow->currentScript.trimmed().toUpper();
    deploy::ScriptState stored;
    try {
        stored = deploy::readScriptState(
            *osOracle, name, mainWindow->currMoreInstall ? mainWindow->connUser.toUpper() : QString());
    } catch (const db::OracleError& e) {
        noteAutoFailure(e.message());
        std::fprintf(stderr, "%s: %s\n", qPrintable(texts.caption), qPrintable(e.message()));
        finishAutoRun(true);
        return;
    }
    if (stored.rows() > 0) {
        // Stored before: nothing is stored or run again. One that did not run to its end is a failure, for a
        // person to finish here.
        napolniSkriptoIzTabele();
        if (runReport)
            runReport->left = stored.notExecuted + stored.failed;
        if (!stored.finished()) {
            const QString why = shell::forRun(deploy::unfinishedScript(name, stored), languageOf());
            noteAutoFailure(why);
            message(why, int(shell::MsgDlgType::mtError));
        }
        finishAutoRun(!stored.finished());
        return;
    }
    if (!loadScriptFile()) {
        const QString missing
            = inRunLanguage([this](const deploy::ScriptTexts& t) { return t.nizFileMissing.arg(currFile); });
        noteAutoFailure(missing);
        message(missing, int(shell::MsgDlgType::mtError));
        finishAutoRun(true);
        return;
    }
    if (!btScriptPutClick()) {
        finishAutoRun(true);
        return;
    }
    tbRunClick();
    spExecAllScriptClick();
    finishAutoRun(mainWindow && mainWindow->pExecuteScriptNapaka);
}

void TfmScript::noteAutoFailure(const QString& reason)
{
    if (!p_auto || !autoFailure.isEmpty())
        return;
    autoFailure = QString(reason)
                      .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                      .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void TfmScript::finishAutoRun(bool failed)
{
    if (failed && mainWindow)
        mainWindow->pExecuteScriptNapaka = true;
    if (runReport)
        runReport->failure = failed ? autoFailure : QString();
    // Nobody waits at an unattended window: it closes a second later, also after a failure, which the runner reads
    // from the main window's pExecuteScriptNapaka.
    tiClose->start();
}
