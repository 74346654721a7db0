// Pictures of the settings editor's pages and the comments window in both languages, for looking at their layout:
// written only when DREMMOX_SHOTS_DIR names a directory (skipped otherwise).
#include "setup_fixture.h"
#include "shell/setup.h"
#include "shell/setupmacros.h"
#include "shell/userComm.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class SetupShots : public setuptest::SetupTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(SetupShots, EveryPage)
{
    const QString dir = qEnvironmentVariable("DREMMOX_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
    QDir().mkpath(dir);
    const QString language = QString::fromLatin1(GetParam());
    start(language);
    QFile macros(path("shots.mcr"));
    ASSERT_TRUE(macros.open(QIODevice::WriteOnly));
    macros.write("#s\r\nselect * from \r\n#u\r\nupdate  set  where \r\n/Anonymous block\r\ndeclare\r\nbegin\r\n  "
                 "null;\r\nend;\r\n/Cursor loop\r\nfor r in (select * from dual) loop\r\n  null;\r\nend loop;\r\n");
    macros.close();
    main->currMacroFile = path("shots.mcr");
    main->currLastVer = QStringLiteral("#DEMO/AKRALJ/UPG_2024_11#");
    main->currentScriptDir = QStringLiteral("/home/akralj/scripts/");
    testsupport::ModalAnswers answers;
    auto* w = show(new shell::TFmSetup(*main, main.get()));
    ASSERT_TRUE(setuptest::waitFor([w] { return w->macros->grids().shortcuts().size() == 2; }));
    const auto save = [&](QWidget* widget, const QString& name) {
        QCoreApplication::processEvents();
        const QString file = QDir(dir).filePath(name + QLatin1Char('_') + language + QStringLiteral(".png"));
        ASSERT_TRUE(widget->grab().save(file)) << file.toStdString();
    };
    save(w, "setup_params");
    w->showShortcuts();
    save(w, "setup_shortcuts");
    w->showPopupMacros();
    save(w, "setup_popups");
    w->showSpecial();
    save(w, "setup_special");
    delete w;

    QDir().mkpath(path("notes"));
    auto* comments = show(new shell::TfmComments(*main, main.get()));
    comments->meComments->setPlainText("Preveri indekse na VOXA.PR107PAR\nPonovno prevedi neveljavne pakete");
    save(comments, "comments");
    delete comments;
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupShots, ::testing::Values("ANG", "SLO"));

} // namespace
