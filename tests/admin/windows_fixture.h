// The main window logged on to a fresh demo database (with the damaged table VOXA.REPAIR_T beside the demo's own),
// the structure windows registered; their dialogs are answered by testsupport::ModalAnswers.
#pragma once

#include "admin/register_structure.h"
#include "admin_fixture.h"
#include "shell/Main.h"
#include "shell/localmessagedlg.h"
#include "support/modalanswers.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QDir>

namespace admintest {

class WindowTest : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        makeDamagedTable(demoDir());
        prepareDatabase();
        QDir().mkpath(path(QStringLiteral("bin")));
        TfmMain::Environment env;
        env.executableDir = path(QStringLiteral("bin")) + QLatin1Char('/');
        env.workingDir = tmp.path();
        env.loginDataKeyPath = QStringLiteral("Software\\Velmorant\\DremmoxTests\\StructureLogin");
        main = std::make_unique<TfmMain>(env);
        db::Session& s = *main->osOracle;
        s.setUserName(QStringLiteral("VOXA"));
        s.setPassword(QStringLiteral("VOXA"));
        s.setDatabase(QStringLiteral("DEMO"));
        s.logOn();
        main->connUser = QStringLiteral("VOXA");
        main->connServer = QStringLiteral("DEMO");
        main->currOwner = QStringLiteral("VOXA");
        main->currCommentsFile = tmp.path();
        main->ORACLEVersion = s.serverMajorVersion();
        admin::registerStructureWindows();
        logOn();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && w->parent() == nullptr && w->objectName().startsWith(QLatin1String("fm")))
                delete w;
        main.reset();
        DemoTest::TearDown();
    }
    // More to do to the database before anyone logs on.
    virtual void prepareDatabase() { }
    // What another session sees.
    QStringList committed(const QString& sql) { return column(sql); }

    std::unique_ptr<TfmMain> main;
};

} // namespace admintest
