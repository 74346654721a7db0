// The lock and audit windows on a fresh demo database: the main window logged on as VOXA, the server's release
// chosen per test (the classic windows below release 19, the scheduler-job variants from 19 on), and the person who
// answers the windows' modal dialogs (the name-and-reason confirmation and the message dialog).
#pragma once

#include "admin/register_jobs.h"
#include "db/drivers.h"
#include "db/query.h"
#include "db/session.h"
#include "engine/engine.h"
#include "engine/kit/kit.h"
#include "shell/Main.h"
#include "shell/buttontexts.h"
#include "shell/confirm.h"
#include "shell/localmessagedlg.h"
#include "support/modalanswers.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <deque>
#include <memory>

namespace jobwindows {

using testsupport::waitFor;

// The windows' dialogs answered as a user would: the name-and-reason confirmation with the next queued name and
// reason (cancelled when nothing is queued or the entry says so), every other dialog as testsupport::ModalAnswers
// answers it (a message dialog with its default button or the next queued result).
class JobDialogs : public testsupport::ModalAnswers {
public:
    // `result` answers every message dialog without a queued reply (ModalAnswers).
    explicit JobDialogs(int result = -1)
        : ModalAnswers(result)
    {
        handle([this](QDialog* d) { return answerConfirmation(d); });
    }
    void confirm(const QString& name, const QString& reason = {}, bool ok = true)
    {
        confirmations.push_back({ name, reason, ok });
    }
    int confirmationsShown = 0;

private:
    struct Confirmation {
        QString name, reason;
        bool ok = true;
    };
    bool answerConfirmation(QDialog* d)
    {
        auto* c = qobject_cast<shell::TdlgConfirm*>(d);
        if (!c)
            return false;
        ++confirmationsShown;
        const Confirmation next = confirmations.empty() ? Confirmation { {}, {}, false } : confirmations.front();
        if (!confirmations.empty())
            confirmations.pop_front();
        c->edNameSurname->setText(next.name);
        c->edReason->setText(next.reason);
        if (next.ok && c->btOK->isEnabled())
            c->btOK->click();
        else
            c->btCancel->click();
        return true;
    }
    std::deque<Confirmation> confirmations;
};

class JobWindowTest : public testsupport::TempDirTest {
protected:
    // The server's release: "12.1" gives the classic windows, "19" the scheduler-job variants. Without the other
    // session the main session is the only one, as when the program has just started.
    void start(const std::string& release, const QString& language = QStringLiteral("ANG"), bool otherSession = true)
    {
        const std::string demo = path(QStringLiteral("DEMO")).toStdString();
        engine::kit::demoTemplate(demo);
        engine::Database::open(demo)->setServerVersion(release);
        db::setEmbeddedDataDirectory(tmp.path());
        QDir().mkpath(path(QStringLiteral("bin")));
        admin::registerJobWindows();
        startProgram(language);
        if (otherSession) {
            other = std::make_unique<db::Session>();
            logOn(*other);
        }
    }
    // The main window as the program makes it at its start, logged on as VOXA: its language read from its settings,
    // as the program reads it (the toolkit's standard buttons follow it from there).
    void startProgram(const QString& language = QStringLiteral("ANG"))
    {
        QFile settings(path(QStringLiteral("bin/MONITOR.INI")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[PL/SQL]\r\nCURR_LANGUAGE=" + language.toLatin1() + "\r\n");
        settings.close();
        TfmMain::Environment env;
        env.executableDir = path(QStringLiteral("bin")) + QLatin1Char('/');
        env.workingDir = tmp.path();
        env.loginDataKeyPath = QStringLiteral("Software\\Velmorant\\DremmoxTests\\JobWindows");
        main = std::make_unique<TfmMain>(env);
        main->currLanguage = language;
        logOn(*main->osOracle);
        main->connUser = QStringLiteral("VOXA");
        main->connServer = QStringLiteral("DEMO");
        main->ORACLEVersion = main->osOracle->serverMajorVersion();
        main->changeDateFormat(*main->osOracle, main->currentDateFormat);
    }
    // Ends the program: its windows and sessions go, and with the last session the database closes, ending the
    // server jobs' runs as the end of the process would.
    void endProgram()
    {
        other.reset();
        main.reset();
    }
    void TearDown() override
    {
        // Servers still running end with the database; the windows go with the main window.
        other.reset();
        main.reset();
        db::setEmbeddedDataDirectory({});
        // The standard buttons' language is the process's: the next test starts from English.
        shell::setStandardButtonLanguage(QStringLiteral("ANG"));
    }

    static void logOn(db::Session& s, const char* user = "VOXA")
    {
        s.setUserName(QString::fromLatin1(user));
        s.setPassword(QString::fromLatin1(user));
        s.setDatabase(QStringLiteral("DEMO"));
        s.logOn();
    }

    // The first value of a query on another session (committed work), "<none>" without a row.
    QString value(const QString& sql)
    {
        db::Query q(other.get());
        q.setSql(sql);
        q.execute();
        return q.eof() ? QStringLiteral("<none>") : q.field(0).toString();
    }
    void run(const QString& sql)
    {
        db::Query q(other.get());
        q.setSql(sql);
        q.execute();
    }

    std::unique_ptr<TfmMain> main;
    std::unique_ptr<db::Session> other;
};

} // namespace jobwindows
