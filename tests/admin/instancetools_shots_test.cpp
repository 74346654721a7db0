// Pictures of the instance check, server log, long-logins, pipes and server-file windows in both languages, for
// looking at their layout: written only when DREMMOX_SHOTS_DIR names a directory (skipped otherwise).
#include "admin/beriFile.h"
#include "admin/longLogins.h"
#include "admin/pipes.h"
#include "admin/register_tools.h"
#include "admin/sysCheck.h"
#include "admin/vexoLog.h"
#include "support/modalanswers.h"
#include "support/shots.h"
#include "windows_fixture.h"

#include <QDate>
#include <QLineEdit>
#include <QTableView>

namespace {

class ToolShots : public admintest::WindowTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(ToolShots, EveryWindow)
{
    const QString dir = testsupport::shotsDirectory();
    if (dir.isEmpty())
        GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
    const QString language = QString::fromLatin1(GetParam());
    main->currLanguage = language;
    main->nizExit = language == QLatin1String("SLO") ? QStringLiteral("Izhod") : QStringLiteral("Exit");
    testsupport::ModalAnswers answers;
    const auto save = [&](QWidget* w, const char* name) {
        testsupport::saveShot(w, dir, QLatin1String(name) + QLatin1Char('_') + language);
    };

    auto* check = new TfmSysCheck(*main, main.get());
    check->show();
    check->edShrani->setText(path(QStringLiteral("SI")));
    check->edShraniSHR->setText(path(QStringLiteral("SH")));
    check->btSistemClick();
    save(check, "syscheck");

    auto* log = new TfmVexoLog(*main, main.get());
    log->show();
    log->btRefreshClick();
    log->sgPrikaz->setCurrentIndex(log->sgPrikaz->model()->index(1, 0));
    save(log, "vexolog");

    auto* logins = new TfmLongLogins(*main, main.get());
    logins->show();
    logins->edDatum->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    logins->btRefreshClick();
    save(logins, "longlogins");

    auto* pipes = new TfmPipes(*main, main.get());
    pipes->show();
    save(pipes, "pipes");

    auto* file = new TfmBeriFile(*main, main.get());
    file->show();
    file->edFileName->setText(QStringLiteral("LONG_") + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral(".log"));
    file->btReadClick();
    save(file, "berifile");
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolShots, ::testing::Values("ANG", "SLO"));

} // namespace
