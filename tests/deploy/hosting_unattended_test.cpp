// An installation registered in the several-installations window takes part in the unattended run over all
// installations: the program, run by a scheduler afterwards, deploys the script into its schema and records its status.
#include "db/drivers.h"
#include "db/session.h"
#include "deploy/hostingsettingspage.h"
#include "deploy/moreInstall.h"
#include "deploy/register_hosting.h"
#include "program_fixture.h"
#include "shell/Main.h"
#include "support/modalanswers.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using deploytest::Outcome;
using deploytest::RunnerProgram;
using Button = develop::DataSetNavigator::Button;

class HostingUnattended : public RunnerProgram { };

void type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

TEST_F(HostingUnattended, AnInstallationAddedInTheWindowTakesPartInTheRun)
{
    db::setEmbeddedDataDirectory(databases);
    {
        testsupport::ModalAnswers person;
        QDir().mkpath(path(QStringLiteral("bin")));
        TfmMain::Environment env;
        env.executableDir = path(QStringLiteral("bin")) + QLatin1Char('/');
        env.workingDir = work;
        env.loginDataKeyPath = QStringLiteral("Software\\Velmorant\\DremmoxTests\\HostingUnattended");
        TfmMain main(env);
        main.osOracle->setUserName(QStringLiteral("VOXA"));
        main.osOracle->setPassword(QStringLiteral("VOXA"));
        main.osOracle->setDatabase(QStringLiteral("DEMO"));
        main.osOracle->logOn();
        main.connUser = QStringLiteral("VOXA");
        main.connServer = QStringLiteral("DEMO");
        main.CurrentUserIpl = QStringLiteral("VOX");
        TfmMoreUsers* window = deploy::openMoreUsers(main);
        deploy::HostingSettingsPage* page = window->tsNastavitev;
        window->pcMU->setCurrentWidget(page);
        page->DBNavigator1->button(Button::Insert)->click();
        ASSERT_EQ(page->dbeUserName->text(), "VZAS4");
        type(page->dbePassVoxa, QStringLiteral("vzas4"));
        type(page->dbePassBildor, QStringLiteral("bzas4"));
        page->DBNavigator1->button(Button::Post)->click();
        EXPECT_TRUE(person.texts.isEmpty()) << person.texts.join('\n').toStdString();
        main.osOracle->logOff();
    }
    db::setEmbeddedDataDirectory({});
    // The run logs on as the installation's user, which the application must know as an administrator (as the
    // demo's installations are); the window leaves that to the application. Without it the run ends with status 2
    // and says so.
    write(work + QStringLiteral("/vecInstalacij"), QStringLiteral("DEMO TRUE several installations\n"));
    write(work + QStringLiteral("/MU_check.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nSISTEM\n"));
    Outcome refused = run({ "@MU_check.txt" });
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains(QLatin1String("could not log on to DEMO as VZAS4"))) << refused.err.toStdString();
    execute("DEMO",
        "INSERT INTO VOXA.ISEC_USERS SELECT MAX(USER__ID) + 1, 'VZAS4', NULL, 'VZ4', 'Zastopstvo 4', NULL, 0, 'D', 1 "
        "FROM VOXA.ISEC_USERS");


    write(scriptDir() + QStringLiteral("/v2005_hosted.sql"), QStringLiteral("CREATE TABLE VOXA.HOSTED (A NUMBER)\n/\n"));
    write(work + QStringLiteral("/MU_deploy.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V2005_HOSTED ") + scriptDir() + QLatin1Char('\n'));
    const Outcome o = run({ "@MU_deploy.txt" });
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(rows("DEMO", "select owner from all_tables where table_name = 'HOSTED' order by owner"),
        (std::vector<std::string> { "VZAS1", "VZAS2", "VZAS3", "VZAS4" }));
    EXPECT_EQ(rows("DEMO",
                  "select lastscriptstatus || ' ' || decode(sign(lastscriptdate - (sysdate - 1)), 1, 'new', 'old') "
                  "from vexo_util.vexo_instalations where userindex = 4"),
        (std::vector<std::string> { "X new" }));
    EXPECT_EQ(scriptRows("DEMO", "V2005_HOSTED").size(), 4u);
}

} // namespace
