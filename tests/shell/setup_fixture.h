// The main window on a fresh copy of the demo database in a temporary directory, its settings file in a program
// directory of its own, logged on as the administrator AKRALJ (who may write the tool's parameter tables); a second
// session of the same user to see what others see; and the settings windows opened as the menu opens them.
#pragma once

#include "db/drivers.h"
#include "db/query.h"
#include "db/session.h"
#include "engine/kit/kit.h"
#include "platform/inifile.h"
#include "shell/Main.h"
#include "support/modalanswers.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

#include <QDir>
#include <QPointer>

#include <memory>

namespace setuptest {

using testsupport::waitFor;

class SetupTest : public testsupport::TempDirTest {
protected:
    void SetUp() override
    {
        engine::kit::demoTemplate(tmp.filePath(QStringLiteral("DEMO")).toStdString());
        db::setEmbeddedDataDirectory(tmp.path());
        QDir().mkpath(path(QStringLiteral("bin")));
        QDir().mkpath(path(QStringLiteral("work")));
    }
    void TearDown() override
    {
        other.reset();
        main.reset();
        db::setEmbeddedDataDirectory({});
    }

    QString exeDir() const { return path(QStringLiteral("bin")) + QLatin1Char('/'); }
    QString settingsFile() const { return exeDir() + QStringLiteral("MONITOR.INI"); }

    // The main window, in the language given, logged on unless told otherwise.
    void start(const QString& language = QStringLiteral("ANG"), bool logOn = true)
    {
        if (language != QLatin1String("ANG")) {
            platform::IniFile ini(settingsFile());
            ini.writeString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_LANGUAGE"), language);
        }
        TfmMain::Environment env;
        env.executableDir = exeDir();
        env.workingDir = path(QStringLiteral("work"));
        env.loginDataKeyPath = QStringLiteral("Software\\Velmorant\\DremmoxTests\\SetupLogin");
        main = std::make_unique<TfmMain>(env);
        main->currCommentsFile = path(QStringLiteral("notes")) + QLatin1Char('/');
        if (!logOn)
            return;
        db::Session& s = *main->osOracle;
        s.setUserName(QStringLiteral("AKRALJ"));
        s.setPassword(QStringLiteral("AKRALJ"));
        s.setDatabase(QStringLiteral("DEMO"));
        s.logOn();
        main->connUser = QStringLiteral("AKRALJ");
        main->connPassword = QStringLiteral("AKRALJ");
        main->connServer = QStringLiteral("DEMO");
        main->enableConnectedActions(true);
        // As the logon leaves the session: in the date format of the settings.
        main->changeDateFormat(s, main->currentDateFormat);
    }

    // Another session of the administrator: what the others see once the main session committed.
    db::Session& otherSession()
    {
        if (!other) {
            other = std::make_unique<db::Session>();
            other->setUserName(QStringLiteral("AKRALJ"));
            other->setPassword(QStringLiteral("AKRALJ"));
            other->setDatabase(QStringLiteral("DEMO"));
            other->logOn();
        }
        return *other;
    }
    static QStringList rows(db::Session& session, const QString& sql)
    {
        db::Query q(&session);
        q.setSql(sql);
        q.execute();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList fields;
            for (int i = 0; i < q.fieldCount(); ++i)
                fields << (q.fieldIsNull(i) ? QStringLiteral("NULL") : q.field(i).toString());
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    static void run(db::Session& session, const QString& sql)
    {
        db::Query q(&session);
        q.setSql(sql);
        q.execute();
    }
    QString setting(const QString& key, const QString& section = QStringLiteral("PL/SQL")) const
    {
        const platform::IniFile ini(settingsFile());
        return ini.readString(section, key, QStringLiteral("<none>"));
    }

    // Shows a window made by the test (not modal) and waits until it is on screen and has done its first
    // activation.
    template <typename Window> Window* show(Window* w)
    {
        w->show();
        EXPECT_TRUE(waitFor([w] { return w->isVisible(); }));
        QCoreApplication::processEvents();
        return w;
    }

    std::unique_ptr<TfmMain> main;
    std::unique_ptr<db::Session> other;
};

} // namespace setuptest
