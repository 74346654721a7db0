// The main window on a fresh demo database, logged on as the administrator AKRALJ, with the system-parameter editor
// registered; another window's uncommitted work on the main session on demand; what the others see of a partner.
#pragma once

#include "admin/fmSistemskiParametri.h"
#include "admin/register_parameters.h"
#include "admin_fixture.h"
#include "db/dataset.h"
#include "shell/Main.h"
#include "shell/pendingwork.h"
#include "support/waitfor.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace sysparamstest {

using testsupport::waitFor;

class SysParamsTest : public admintest::DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        QDir().mkpath(path(QStringLiteral("bin")));
        TfmMain::Environment env;
        env.executableDir = path(QStringLiteral("bin")) + QLatin1Char('/');
        env.workingDir = tmp.path();
        env.loginDataKeyPath = QStringLiteral("Software\\Velmorant\\DremmoxTests\\SysParamsLogin");
        main = std::make_unique<TfmMain>(env);
        db::Session& s = *main->osOracle;
        s.setUserName(QStringLiteral("AKRALJ"));
        s.setPassword(QStringLiteral("AKRALJ"));
        s.setDatabase(QStringLiteral("DEMO"));
        s.logOn();
        main->connUser = QStringLiteral("AKRALJ");
        main->connServer = QStringLiteral("DEMO");
        main->changeDateFormat(s, main->currentDateFormat);
        main->enableConnectedActions(true);
        admin::registerParameterWindow();
        main->refreshMenuStates();
        logOn(engine::kit::kAdminUser); // the fixture's own session sees what was committed
    }
    void TearDown() override
    {
        delete window.data();
        main.reset();
        DemoTest::TearDown();
    }

    TfmSistemskiParametri* open()
    {
        window = new TfmSistemskiParametri(*main, main.get());
        window->show();
        EXPECT_TRUE(waitFor([this] { return window->isVisible(); }));
        return window;
    }
    // Makes the record of the parameter current.
    void select(const QString& name)
    {
        db::DataSet& ds = *window->quSisPar;
        ds.first();
        while (!ds.eof() && ds.fieldValue("PARAM_IME").toString() != name)
            ds.next();
        ASSERT_EQ(ds.fieldValue("PARAM_IME").toString(), name);
    }
    void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The partner's parameters as the others see them: name, type, list, definition and first value.
    QStringList partnerRows(const QString& partner)
    {
        return column("select param_ime || '|' || param_tip || '|' || param_nabor || '|' || param_vnos_vrednosti"
                      " || '|' || param_vred1 from vexo_util.sistemski_parametri where param_partner = '"
            + partner + "' order by param_ime");
    }
    // Another window's uncommitted change on the main session, and the line it reports for it.
    void otherWindowWork()
    {
        otherWindow.setObjectName("WorkSheet_3");
        shell::registerPendingWork(
            &otherWindow, [](const db::Session&) { return QStringLiteral("WorkSheet_3: changes"); });
        db::Query q(main->osOracle);
        q.setSql("update vexo_util.quandrelsys set sysOpis = 'pending' where sysSprem = 'OracleVersion'");
        q.execute();
    }
    bool otherWorkStillPending()
    {
        db::Query q(main->osOracle);
        q.setSql("select sysOpis from vexo_util.quandrelsys where sysSprem = 'OracleVersion'");
        q.execute();
        return q.field(0).toString() == "pending" && main->osOracle->inTransaction()
            && column("select sysOpis from vexo_util.quandrelsys where sysSprem = 'OracleVersion'")
            == QStringList({ "Release of the Oracle server" });
    }

    std::unique_ptr<TfmMain> main;
    QPointer<TfmSistemskiParametri> window;
    QObject otherWindow;
};

} // namespace sysparamstest
