// The main window logged on to a fresh demo database, for tests that drive the transfer windows by their controls;
// their dialogs are answered by testsupport::ModalAnswers.
#pragma once

#include "demo_fixture.h"
#include "deploy/register_transfer.h"
#include "shell/Main.h"
#include "support/modalanswers.h"
#include "support/waitfor.h"

#include <QApplication>

#include <memory>

namespace transfertest {

class MainWindowTest : public DemoDatabaseTest {
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        QDir().mkpath(path(QStringLiteral("bin")));
        TfmMain::Environment env;
        env.executableDir = path(QStringLiteral("bin")) + QLatin1Char('/');
        env.workingDir = tmp.path();
        env.loginDataKeyPath = QStringLiteral("Software\\Velmorant\\DremmoxTests\\TransferLogin");
        main = std::make_unique<TfmMain>(env);
        main->osOracle->setUserName(QStringLiteral("VOXA"));
        main->osOracle->setPassword(QStringLiteral("VOXA"));
        main->osOracle->setDatabase(QStringLiteral("DEMO"));
        main->osOracle->logOn();
        main->connUser = QStringLiteral("VOXA");
        main->connServer = QStringLiteral("DEMO");
        main->currOwner = QStringLiteral("VOXA");
        main->ORACLEVersion = main->osOracle->serverMajorVersion();
        deploy::registerTransferWindows();
        main->refreshMenuStates();
    }
    void TearDown() override
    {
        main.reset(); // the tool windows are its children

        DemoDatabaseTest::TearDown();
    }

    template <typename W>
    W* topLevel(const QString& name) const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                if (auto* t = qobject_cast<W*>(w))
                    return t;
        return nullptr;
    }

    std::unique_ptr<TfmMain> main;
};

} // namespace transfertest
