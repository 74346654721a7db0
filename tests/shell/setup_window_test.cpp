// The settings editor on the demo database: settings applied and saved reach the main window and MONITOR.INI, a
// refused date format or a bad value keeps the window open with nothing applied, the settings button saves and
// closes by itself, and the special page writes OracleVersion so that it stays.
#include "setup_fixture.h"
#include "shell/iKript.h"
#include "shell/lastver.h"
#include "shell/pendingwork.h"
#include "shell/programdate.h"
#include "shell/setup.h"
#include "shell/setupmacros.h"
#include "shell/setupparams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace setuptest;
using shell::TFmSetup;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class SetupWindowTest : public SetupTest {
protected:
    QPointer<TFmSetup> open()
    {
        auto* w = new TFmSetup(*main, main.get());
        return show(w);
    }
    static bool closed(const QPointer<TFmSetup>& w)
    {
        return waitFor([&w] { return w.isNull() || !w->isVisible(); });
    }
    // Stays open: events go round a few times and the window is still there.
    static bool staysOpen(const QPointer<TFmSetup>& w)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return !w.isNull() && w->isVisible();
    }
};

TEST_F(SetupWindowTest, SavedSettingsReachTheFileAndTheMainWindow)
{
    start();
    main->currLastVer = QStringLiteral("#PROD/AKRALJ/OLD1#");
    testsupport::ModalAnswers answers;
    QPointer<TFmSetup> w = open();
    shell::SetupParamsPage& p = *w->params;
    // What the window shows comes from the main window.
    EXPECT_EQ(p.edUser->text(), "AKRALJ");
    EXPECT_EQ(p.edServer->text(), "DEMO");
    EXPECT_EQ(p.edDateFormat->text(), "DD.MM.YYYY");
    EXPECT_EQ(p.cbCharSet->currentText(), "EASTEUROPE_CHARSET") << "a stored value outside the choices is shown";
    EXPECT_EQ(p.edLastVer->text(), QString()) << "nothing recorded for DEMO/AKRALJ yet";

    p.edDateFormat->setText("YYYY-MM-DD");
    p.edScriptDir->setText("/scripts/");
    p.edVerType->setText("PACKAGE,PACKAGE BODY");
    p.edLastVer->setText("UPG9");
    p.edComment->setText(path("notes"));
    p.edDesc->setText("#9");
    p.edTop->setText("-20");
    p.edLeft->setText("33");
    p.cbUnicode->setChecked(true);
    p.cbForceOCI->setCurrentText("Yes");
    p.btSaveToDisk->click();
    ASSERT_TRUE(closed(w));
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("\n").toStdString();

    // The main window holds the new values, and the session took the date format.
    EXPECT_EQ(main->currentDateFormat, "YYYY-MM-DD");
    EXPECT_EQ(shell::programDateSettings().shortDateFormat, "YYYY-MM-DD");
    EXPECT_EQ(rows(*main->osOracle, "select to_char(date '2024-03-05') from dual"), QStringList({ "2024-03-05" }));
    EXPECT_EQ(main->currentScriptDir, "/scripts/");
    EXPECT_EQ(main->currVerType, "PACKAGE,PACKAGE BODY");
    EXPECT_EQ(main->currCommentsFile, path("notes") + QDir::separator());
    EXPECT_EQ(main->currDescriptor, "#9");
    EXPECT_EQ(main->pretvoriDescriptor(), "\t");
    EXPECT_EQ(shell::GetLastVer(main->currLastVer, "DEMO", "AKRALJ"), "UPG9");
    EXPECT_EQ(shell::GetLastVer(main->currLastVer, "PROD", "AKRALJ"), "OLD1") << "other servers' entries stay";

    // The file holds them all, and no password.
    const struct {
        const char* key;
        QString value;
    } keys[] = {
        { "CURR_DATE_FORMAT", "YYYY-MM-DD" },
        { "CURR_SCRIPT_DIR", "/scripts/" },
        { "VER_TYPE", "PACKAGE,PACKAGE BODY" },
        { "VER_LAST", "#PROD/AKRALJ/OLD1##DEMO/AKRALJ/UPG9#" },
        { "CURR_COMMENT_DIR", path("notes") + QDir::separator() },
        { "CURR_DESCRIPTOR", "#9" },
        { "CURR_MIN_TOP", "-20" },
        { "CURR_MIN_LEFT", "33" },
        { "CURR_UNICODE", "Y" },
        { "CURR_FORCE_OCI", "Yes" },
        { "CURR_CHARSET", "EASTEUROPE_CHARSET" },
        { "CURR_USER", "AKRALJ" },
        { "CURR_SERVER", "DEMO" },
        { "CURR_PASSWORD", "xxxxx" },
        { "CURR_PASSWORDUTIL", "xxxxx" },
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(setting(k.key), k.value);
    }
    EXPECT_EQ(setting("CURR_SHRANI", "MONITOR"), "N");
    EXPECT_NE(main->currMinTop, -20) << "the minimised window's position goes only to the file";
}

TEST_F(SetupWindowTest, RememberedPasswordIsSavedWhenSwitchedOn)
{
    start();
    testsupport::ModalAnswers answers;
    QPointer<TFmSetup> w = open();
    w->params->cbSavePassword->setChecked(true);
    w->params->btSaveToDisk->click();
    ASSERT_TRUE(closed(w));
    EXPECT_EQ(setting("CURR_SHRANI", "MONITOR"), "NFX2");
    const platform::IniFile ini(settingsFile());
    EXPECT_EQ(TKript::vzemiGeslo(ini, "DEMO", "AKRALJ"), "AKRALJ");
}

TEST_F(SetupWindowTest, ApplyClosesAndWritesOnlyTheLastVersion)
{
    start();
    testsupport::ModalAnswers answers;
    QPointer<TFmSetup> w = open();
    w->params->edScriptFile->setText("UPGRADE");
    w->params->edLastVer->setText("UPG3");
    w->params->btChangeParam->click();
    ASSERT_TRUE(closed(w));
    EXPECT_EQ(main->currentScript, "UPGRADE");
    EXPECT_EQ(setting("VER_LAST"), "#DEMO/AKRALJ/UPG3#") << "the registry is written at once";
    EXPECT_EQ(setting("CURR_SCRIPT"), "<none>") << "the rest waits for Save";
}

// Nothing is applied or written while a value is wrong; the user is told and the window stays with the edits.
TEST_F(SetupWindowTest, AValueThatIsRefusedKeepsTheWindowOpenWithNothingApplied)
{
    start();
    const struct {
        const char* name;
        void (*edit)(shell::SetupParamsPage&);
        const char* message;
    } cases[] = {
        { "date format the session refuses", [](shell::SetupParamsPage& p) { p.edDateFormat->setText("DD.QQQ.XYZ"); },
            "Wrong DATE FORMAT" },
        { "descriptor", [](shell::SetupParamsPage& p) { p.edDesc->setText("#tab"); },
            "After # there must be a valid number" },
        { "top", [](shell::SetupParamsPage& p) { p.edTop->setText("high"); }, "Top and Left must be whole numbers" },
        { "left", [](shell::SetupParamsPage& p) { p.edLeft->setText(""); }, "Top and Left must be whole numbers" },
        { "last version with #", [](shell::SetupParamsPage& p) { p.edLastVer->setText("A#B"); }, "cannot hold" },
    };
    for (const auto& c : cases) {
        for (const bool save : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (save ? ", Save" : ", Change"));
            testsupport::ModalAnswers answers;
            QPointer<TFmSetup> w = open();
            w->params->edScriptDir->setText("/changed/");
            c.edit(*w->params);
            (save ? w->params->btSaveToDisk : w->params->btChangeParam)->click();
            ASSERT_TRUE(waitFor([&answers] { return !answers.texts.isEmpty(); }));
            EXPECT_TRUE(answers.texts.first().contains(QLatin1String(c.message)))
                << answers.texts.first().toStdString();
            EXPECT_TRUE(staysOpen(w));
            EXPECT_EQ(main->currentDateFormat, "DD.MM.YYYY");
            EXPECT_EQ(main->currentScriptDir, QString()) << "nothing of the form was applied";
            EXPECT_EQ(w->params->edScriptDir->text(), "/changed/") << "the edits stay in the window";
            EXPECT_FALSE(QFile::exists(settingsFile())) << "nothing was written";
            EXPECT_EQ(
                rows(*main->osOracle, "select to_char(date '2024-03-05') from dual"), QStringList({ "05.03.2024" }));
            delete w.data();
        }
    }
}

TEST_F(SetupWindowTest, DescriptorLeavingTheFieldGoesBackWhenItIsNoNumber)
{
    start();
    testsupport::ModalAnswers answers;
    QPointer<TFmSetup> w = open();
    w->params->edDesc->setText("#x");
    emit w->params->edDesc->editingFinished();
    ASSERT_TRUE(waitFor([&answers] { return !answers.texts.isEmpty(); }));
    EXPECT_EQ(w->params->edDesc->text(), ",");
    EXPECT_TRUE(answers.texts.first().contains("After # there must be a valid number"));
    delete w.data();
}

// Without a connection the date format cannot be tried: it is taken, and the next logon sets it.
TEST_F(SetupWindowTest, NotConnectedTakesTheDateFormatAsItIs)
{
    start(QStringLiteral("ANG"), false);
    testsupport::ModalAnswers answers;
    QPointer<TFmSetup> w = open();
    w->params->edDateFormat->setText("DD/MM/YYYY HH24:MI");
    w->params->btChangeParam->click();
    ASSERT_TRUE(closed(w));
    EXPECT_EQ(main->currentDateFormat, "DD/MM/YYYY HH24:MI");
}

TEST_F(SetupWindowTest, MinimisedStartIsSetAtOnceOnEveryClick)
{
    start();
    testsupport::ModalAnswers answers;
    QPointer<TFmSetup> w = open();
    w->params->cbSmall->click();
    EXPECT_EQ(main->currMinimizedMain, "D");
    w->params->cbSmall->click();
    EXPECT_EQ(main->currMinimizedMain, "N");
    w->params->cbSmall->click();
    w->params->btExit->click();
    ASSERT_TRUE(closed(w));
    EXPECT_EQ(main->currMinimizedMain, "D") << "kept although the window closed without applying";
}

// The tool button opens the editor to save: with no input it writes the file and closes half a second later.
TEST_F(SetupWindowTest, SettingsButtonSavesAndClosesByItself)
{
    start();
    main->currentScript = QStringLiteral("RUN1");
    testsupport::ModalAnswers answers;
    bool seen = false;
    answers.handle([&seen](QDialog* d) {
        if (d->objectName() != QLatin1String("FmSetup"))
            return false;
        seen = true;
        EXPECT_TRUE(static_cast<TFmSetup*>(d)->autoSave);
        return true; // nobody touches it
    });
    ASSERT_TRUE(main->toolButton("ToolButton4")->isEnabled());
    main->toolButton("ToolButton4")->click(); // returns when the window has closed
    EXPECT_TRUE(seen);
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("\n").toStdString();
    EXPECT_EQ(setting("CURR_SCRIPT"), "RUN1");
    EXPECT_EQ(setting("CURR_PASSWORD"), "xxxxx");
    EXPECT_TRUE(main->findChildren<TFmSetup*>().isEmpty() || waitFor([this] {
        return main->findChildren<TFmSetup*>().isEmpty();
    })) << "the window freed itself";
}

// The menu item opens the editor modally; what it applies reaches the main window.
TEST_F(SetupWindowTest, SetupMenuItemOpensTheEditorModally)
{
    start();
    testsupport::ModalAnswers answers;
    answers.handle([](QDialog* d) {
        auto* setup = qobject_cast<TFmSetup*>(d);
        if (!setup)
            return false;
        EXPECT_FALSE(setup->autoSave);
        setup->params->edLoader->setText("IMPDP");
        setup->params->btChangeParam->click();
        return true;
    });
    main->menuItem("mmSetup")->trigger();
    EXPECT_EQ(main->currLoader, "IMPDP");
}

class SpecialPageTest : public SetupWindowTest {
protected:
    QStringList oracleVersion()
    {
        return rows(otherSession(),
            "select sysSprem, sysVred, nvl(sysOpis, '-') from vexo_util.quandrelsys where sysSprem = 'OracleVersion'");
    }
    // Types the value on the special page and presses its Save; true when the window closed.
    bool save(const QString& value)
    {
        QPointer<TFmSetup> w = open();
        w->showSpecial();
        w->edSysVersion->setText(value);
        w->sysSysSave->click(); // returns once any question or message is answered; only the close is queued
        if (staysOpen(w)) {
            delete w.data();
            return false;
        }
        return true;
    }
};

TEST_F(SpecialPageTest, ShowsAndUpdatesOracleVersionKeepingItsDescription)
{
    start();
    testsupport::ModalAnswers answers;
    QPointer<TFmSetup> w = open();
    w->showSpecial();
    EXPECT_EQ(w->edSysVersion->text(), "19.0.0.0.0");
    delete w.data();
    // A quote in the value is stored as typed: it is bound, never pasted into the statement.
    ASSERT_TRUE(save("12.2'c"));
    EXPECT_EQ(oracleVersion(), QStringList({ "OracleVersion|12.2'c|Release of the Oracle server" }));
    EXPECT_EQ(main->BeriParameter("OracleVersion").value, "12.2'c");
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("\n").toStdString();
}

TEST_F(SpecialPageTest, InsertsTheRowWhenItIsMissing)
{
    start();
    run(otherSession(), "delete from vexo_util.quandrelsys where sysSprem = 'OracleVersion'");
    run(otherSession(), "commit");
    testsupport::ModalAnswers answers;
    ASSERT_TRUE(save("21.3"));
    EXPECT_EQ(oracleVersion(), QStringList({ "OracleVersion|21.3|-" }));
}

// Committed at once: a rollback in any window on the main session no longer takes it away.
TEST_F(SpecialPageTest, TheValueSurvivesARollbackInAnotherWindow)
{
    start();
    testsupport::ModalAnswers answers;
    ASSERT_TRUE(save("18.4"));
    main->osOracle->rollback();
    EXPECT_EQ(oracleVersion(), QStringList({ "OracleVersion|18.4|Release of the Oracle server" }));
}

// Another window's uncommitted work on the main session would be committed with the parameter: the user is asked
// first, and No leaves both as they were.
TEST_F(SpecialPageTest, AsksBeforeCommittingAnotherWindowsWork)
{
    start();
    QObject otherWindow;
    otherWindow.setObjectName("WorkSheet_7");
    shell::registerPendingWork(&otherWindow, [](const db::Session&) { return QStringLiteral("WorkSheet_7: changes"); });
    run(*main->osOracle, "update vexo_util.quandrelsys set sysOpis = 'pending' where sysSprem = 'OracleVersion'");

    testsupport::ModalAnswers answers;
    answers.reply(7); // No
    EXPECT_FALSE(save("20.1"));
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts.first().contains("WorkSheet_7: changes"));
    EXPECT_EQ(oracleVersion(), QStringList({ "OracleVersion|19.0.0.0.0|Release of the Oracle server" }));
    EXPECT_EQ(rows(*main->osOracle, "select sysOpis from vexo_util.quandrelsys where sysSprem = 'OracleVersion'"),
        QStringList({ "pending" }))
        << "the other window's work is still there, uncommitted";

    answers.reply(6); // Yes: both are committed together
    EXPECT_TRUE(save("20.1"));
    EXPECT_EQ(oracleVersion(), QStringList({ "OracleVersion|20.1|pending" }));
    shell::unregisterPendingWork(&otherWindow);
}

TEST_F(SpecialPageTest, SaysSoWhenTheTableIsMissing)
{
    db::Session owner;
    owner.setUserName("VEXO_UTIL");
    owner.setPassword("VEXO_UTIL");
    owner.setDatabase("DEMO");
    owner.logOn();
    run(owner, "drop table vexo_util.quandrelsys");
    const struct {
        const char* language;
        const char* message;
    } cases[] = {
        { "ANG", "Parameter table VEXO_UTIL.QUANDRELSYS doesn't exist" },
        { "SLO", "Tabela parametrov VEXO_UTIL.QUANDRELSYS ne obstaja!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        start(QString::fromLatin1(c.language));
        testsupport::ModalAnswers answers;
        EXPECT_FALSE(save("19"));
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.texts.first(), QString::fromUtf8(c.message));
        main.reset();
    }
}

} // namespace
