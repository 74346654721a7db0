// The Yes/No questions of the cube, table-size, monitor and login-log windows in a program started in Slovenian:
// their buttons say "Da" and "Ne", in English "Yes" and "No", whichever dialog the window uses for its question.
#include "admin/Kocka.h"
#include "admin/fmDT.h"
#include "admin/fmVexoMon.h"
#include "admin/showLog.h"
#include "jobwindows_fixture.h"
#include "shell/pendingwork.h"

#include <QAbstractButton>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using jobwindows::JobDialogs;

constexpr int kNo = 7;

class JobWindowQuestions : public jobwindows::JobWindowTest {
protected:
    // The texts of the visible buttons of every dialog answered while `ask` runs, one list per dialog; each
    // question is answered No.
    std::vector<QStringList> buttonsOf(const std::function<void()>& ask)
    {
        JobDialogs dialogs(kNo);
        std::vector<QStringList> seen;
        dialogs.handle([&seen](QDialog* d) {
            QStringList texts;
            for (auto* b : d->findChildren<QAbstractButton*>())
                if (b->isVisible() && !b->text().isEmpty())
                    texts << b->text();
            texts.sort();
            seen.push_back(texts);
            return false; // answered as usual
        });
        ask();
        return seen;
    }

    // Each window's question asked once in the program started in the language.
    void checkQuestions(const QString& language)
    {
        const bool slo = language == QLatin1String("SLO");
        start("12.1", language);
        main->currCubeCompany = QStringLiteral("DEMO");
        const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("dd.MM.yyyy"));
        QObject otherWindow; // a window holding work on the main session, so that Check logins asks first
        shell::registerPendingWork(
            &otherWindow, [](const db::Session&) { return QStringLiteral("WorkSheet_1: changes not yet committed"); });
        const struct {
            const char* question;
            std::function<void()> ask;
        } cases[] = {
            { "the cube's Start",
                [&] {
                    auto* w = qobject_cast<TfmKocka*>(admin::openCubeWindow(*main));
                    w->edDatum->setText(tomorrow + QStringLiteral(" 06:00"));
                    w->btStart->click();
                } },
            { "the table size's Start",
                [&] { qobject_cast<TFmDolTabel*>(admin::openTableSizeWindow(*main))->btStart->click(); } },
            { "the monitor's Stop",
                [&] {
                    run(QStringLiteral("declare j binary_integer; begin dbms_job.submit(j, "
                                       "'begin VEXO_UTIL.VEXO_MONITOR; end;', sysdate + 1); commit; end;"));
                    qobject_cast<TfmVexoMonitor*>(admin::openMonitorWindow(*main))->btStop->click();
                } },
            { "the login log's Check logins",
                [&] {
                    auto* w = qobject_cast<TfmShowLog*>(admin::openLoginLogWindow(*main));
                    w->edDatum->setText(QDate::currentDate().addDays(-40).toString(QStringLiteral("dd.MM.yyyy")));
                    w->btShowClick();
                    w->btCheck->click();
                } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.question);
            const std::vector<QStringList> dialogs = buttonsOf(c.ask);
            ASSERT_EQ(dialogs.size(), 1U);
            EXPECT_EQ(dialogs[0], slo ? QStringList({ "&Da", "&Ne" }) : QStringList({ "&No", "&Yes" }))
                << dialogs[0].join(QLatin1Char('|')).toStdString();
        }
        shell::unregisterPendingWork(&otherWindow);
    }
};

TEST_F(JobWindowQuestions, SlovenianButtonsInASlovenianRun)
{
    checkQuestions(QStringLiteral("SLO"));
}

TEST_F(JobWindowQuestions, EnglishButtonsInAnEnglishRun)
{
    checkQuestions(QStringLiteral("ANG"));
}

} // namespace
