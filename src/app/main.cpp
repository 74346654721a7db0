// The program block: creates the application and its one main window, and runs the message loop until the main
// window closes.
#include "shell/Main.h"

#include "admin/register_jobs.h"
#include "admin/register_parameters.h"
#include "admin/register_structure.h"
#include "admin/register_tools.h"
#include "db/drivers.h"
#include "db/oci/ociclient.h"
#include "db/oci/ocidriver.h"
#include "db/oci/tnsnames.h"
#include "deploy/commandcheck.h"
#include "deploy/demostart.h"
#include "deploy/mainrunner.h"
#include "deploy/register_hosting.h"
#include "deploy/register_scripts.h"
#include "deploy/register_transfer.h"
#include "deploy/resultfiles.h"
#include "develop/register_plsql.h"
#include "develop/register_sqltools.h"
#include "develop/register_tabletools.h"
#include "develop/registerwindows.h"
#include "platform/fileinfo.h"
#include "platform/inifile.h"
#include "shell/bilingual.h"
#include "shell/connect.h"
#include "shell/settings.h"
#include "shell/themedgrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>

// Whether windows can be shown: a platform chosen by the environment, or a display to show them on.
static bool displayAvailable()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// The language of messages before the main window exists: the command list's LANGUAGE, else the settings'.
static QString startLanguage(const deploy::CommandLineCheck& check, const QString& settingsFile)
{
    if (!check.language.isEmpty())
        return check.language;
    const platform::IniFile settings(settingsFile);
    return settings.readString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_LANGUAGE"), QStringLiteral("ANG"));
}

// An unattended run's standard error carries the run's own messages: what Qt says about the platform (a runtime
// directory, window hints the offscreen platform ignores) is nothing the run did. Critical messages still go out.
static void runMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (deploy::asksForHelp(arguments)) {
        std::fputs(deploy::usageText().toLocal8Bit().constData(), stdout);
        return deploy::exitSucceeded;
    }
    const shell::RunOptions options = shell::takeRunOptions(arguments);
    // Where the program keeps its files depends on these names, also before the application object exists.
    QApplication::setOrganizationName(QStringLiteral("Velmorant"));
    QApplication::setApplicationName(QStringLiteral("Dremmox"));
    // A run with a command line is unattended (also a logon alone, which ends when there is no display). It needs
    // no display, and says only its own messages.
    const bool unattended = !arguments.isEmpty();
    const bool headless = unattended && !displayAvailable();
    const deploy::CommandLineCheck check = deploy::checkCommandLine(arguments, QDir::currentPath());
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (unattended)
        qInstallMessageHandler(runMessageHandler);

    QApplication app(argc, argv);
    // Every data grid a window asks for is the themed grid, from before the first window until the last is gone.
    shell::installThemedGrid();
    QApplication::setApplicationVersion(platform::versionText());
    // The Oracle client is loaded only at the first logon to an Oracle alias: from DREMMOX_ORACLE_CLIENT when set (a
    // directory or the library file itself), else ORACLE_HOME, else the loader's search path.
    db::oci::setClientLocation(qEnvironmentVariable("DREMMOX_ORACLE_CLIENT"));
    db::setOracleClientDriver(db::oci::clientDriver());
    db::setOracleAliasProvider(&db::oci::clientAliases);

    // Every run starts without the error file of an earlier one, so that an error file found afterwards tells about
    // this run, whatever status it ends with.
    const QString errorFile = unattended
        ? deploy::runFiles(
            shell::settingsFileLocation(platform::executableDir(), false), deploy::programDataDirectory())
              .errorFile
        : QString();
    if (!errorFile.isEmpty() && QFileInfo::exists(errorFile))
        QFile::remove(errorFile);

    if (!check.ok()) {
        const QString message
            = check.message(startLanguage(check, shell::settingsFileLocation(platform::executableDir(), false)));
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        QString error;
        if (!deploy::writeErrorFile(errorFile, message.split(QLatin1Char('\n')), &error))
            std::fprintf(
                stderr, "The error file %s could not be written: %s\n", qPrintable(errorFile), qPrintable(error));
        return deploy::exitUsageOrLogon;
    }

    // The embedded demo database DEMO (with its audit database and its copy DEMO2) is made from the kit the first
    // time the program runs, and again when another version of the program or of the kit made it, so there is
    // always a database to log on to.
    {
        const QString language = startLanguage(check, shell::settingsFileLocation(platform::executableDir(), false));
        for (const shell::FilledText& message :
            deploy::ensureDemoDatabases(db::embeddedDataDirectory(), deploy::programDataDirectory()))
            std::fprintf(stderr, "%s\n", shell::forRun(message, language).toLocal8Bit().constData());
    }
    // Closing the main window ends the program even while tool windows are open; they go with it.
    develop::registerWindows();
    develop::registerPlsqlWindows();
    develop::registerSqlToolWindows();
    develop::registerTableToolWindows();
    deploy::registerScriptWindows();
    deploy::registerTransferWindows();
    deploy::registerHostingWindows();
    admin::registerJobWindows();
    admin::registerStructureWindows();
    admin::registerToolWindows();
    admin::registerParameterWindow();
    auto window = std::make_unique<TfmMain>();
    window->quietRun = options.quiet;
    shell::installConnectionSequence(*window);
    deploy::installCommandRunner(*window, headless);
    TfmMain* main = window.get();
    QObject::connect(
        main, &TfmMain::closed, &app, [main] { QCoreApplication::exit(main->exitStatus); }, Qt::QueuedConnection);
    window->show();
    window->activateWindow(); // a display without a window manager activates nothing by itself
    const int result = QApplication::exec();
    // The last window closing quits the loop with 0 before the queued exit with the run's status comes: a run that
    // failed says so whichever comes first. Failures the runner did not write (a logon that ended the run before it
    // began) go to the error file now.
    int status = main->exitStatus != 0 ? main->exitStatus : result;
    if (!deploy::writeRunErrorFile(*main))
        status = std::max(status, int(deploy::exitCommandFailed));
    window.reset();
    shell::removeThemedGrid();
    return status;
}
