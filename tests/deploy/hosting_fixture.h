// The several-installations window on a fresh demo database: the main window logged on as VOXA, the window's audit
// files and import logs in the test's own directory (named by MONITOR.INI [HOSTING]), one person answering the
// dialogs, and helpers that choose an installation, read what reached the database and log on as another user.
#pragma once

#include "db/dataset.h"
#include "db/drivers.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "deploy/moreInstall.h"
#include "deploy/register_hosting.h"
#include "deploy/register_scripts.h"
#include "engine/kit/kit.h"
#include "shell/Main.h"
#include "support/modalanswers.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace hostingtest {

class HostingWindowTest : public testsupport::TempDirTest {
protected:
    void SetUp() override
    {
        engine::kit::demoTemplate(path(QStringLiteral("DEMO")).toStdString());
        db::setEmbeddedDataDirectory(tmp.path());
        engine::kit::writeHostingFiles(path(QStringLiteral("hosting")).toStdString());
        QDir().mkpath(path(QStringLiteral("bin")));
        QFile ini(path(QStringLiteral("bin/MONITOR.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[PL/SQL]\r\nCURR_LANGUAGE=" + language()
            + "\r\n[HOSTING]\r\nMU_PROC_DIR=" + path(QStringLiteral("hosting/MU_proc")).toUtf8()
            + "\r\nIMPORT_LOG_DIR=" + path(QStringLiteral("hosting/importlog")).toUtf8() + "\r\n"));
        ini.close();
        TfmMain::Environment env;
        env.executableDir = path(QStringLiteral("bin")) + QLatin1Char('/');
        env.workingDir = tmp.path();
        env.loginDataKeyPath = QStringLiteral("Software\\Velmorant\\DremmoxTests\\HostingLogin");
        main = std::make_unique<TfmMain>(env);
        logOn(*main->osOracle);
        main->connUser = QStringLiteral("VOXA");
        main->connServer = QStringLiteral("DEMO");
        main->CurrentUserIpl = QStringLiteral("VOX");
        main->ORACLEVersion = main->osOracle->serverMajorVersion();
        deploy::registerHostingWindows();
        deploy::registerScriptWindows();
        main->refreshMenuStates();
    }
    void TearDown() override
    {
        main.reset(); // the tool windows are its children
        db::setEmbeddedDataDirectory({});
    }

    virtual QByteArray language() const { return "ANG"; }

    static void logOn(db::Session& s, const QString& user = QStringLiteral("VOXA"), const QString& password = {})
    {
        s.setUserName(user);
        s.setPassword(password.isEmpty() ? user : password);
        s.setDatabase(QStringLiteral("DEMO"));
        s.logOn();
    }
    // Whether the user logs on with the password (the error's code otherwise, 0 when it logged on).
    static int logonError(const QString& user, const QString& password)
    {
        db::Session s;
        try {
            logOn(s, user, password);
        } catch (const db::OracleError& e) {
            return e.code();
        }
        return 0;
    }

    // Opens the window with the dialogs of its creation answered.
    TfmMoreUsers* open()
    {
        window = deploy::openMoreUsers(*main);
        return window;
    }

    // Makes the installation of the index the chosen one (the current row of the shared list).
    bool choose(int index)
    {
        db::DataSet* ds = window->quInst;
        ds->fetchAll();
        for (int recNo = 1; recNo <= ds->recordCount(); ++recNo) {
            ds->setRecNo(recNo);
            if (ds->fieldValue(QStringLiteral("USERINDEX")).toInt() == index)
                return true;
        }
        return false;
    }

    // Every row of a query on a session of its own, values joined by "|", NULL as "NULL".
    QStringList rows(const QString& sql)
    {
        db::Session s;
        logOn(s);
        db::Query q(&s);
        q.setSql(sql);
        q.execute();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values << (q.fieldIsNull(i) ? QStringLiteral("NULL") : q.field(i).toString());
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    QString value(const QString& sql)
    {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    void run(const QString& sql)
    {
        db::Session s;
        logOn(s);
        db::Query q(&s);
        q.setSql(sql);
        q.execute();
        s.commit();
    }

    std::unique_ptr<TfmMain> main;
    QPointer<TfmMoreUsers> window;
};

} // namespace hostingtest
