// Pictures of the PL/SQL editor (with its error list and its tools) and the object-status window in both languages,
// for looking at their layout: written only when DREMMOX_SHOTS_DIR names a directory (skipped otherwise).
#include "develop/editpl.h"
#include "develop/errors.h"
#include "plsql_fixture.h"
#include "shell/localmessagedlg.h"
#include "shell/sqleditor.h"
#include "support/shots.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class PlsqlShots : public plsqltest::PlsqlWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        dir = testsupport::shotsDirectory();
        if (dir.isEmpty())
            GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
        PlsqlWindowTest::SetUp();
        main->currLanguage = QString::fromLatin1(GetParam());
        main->setLanguageTexts(); // the texts the windows take from the main window
    }
    void save(QWidget* w, const QString& name)
    {
        testsupport::saveShot(w, dir, name + QLatin1Char('_') + QString::fromLatin1(GetParam()));
    }
    QString dir;
};

TEST_P(PlsqlShots, EditorAndObjectStatus)
{
    testsupport::ModalAnswers answers(shell::mrOk);
    TfmEditPL* ed = openEditPL(*main);
    ed->meEdit->setText(
        QStringLiteral("create or replace procedure voxa.p_shot is\r\nbegin\r\n  x := 1;\r\nend;\r\n/\r\n"));
    ed->spCompileClick();
    save(ed, QStringLiteral("editpl_0_errors"));
    ed->spDataBaseClick();
    save(ed, QStringLiteral("editpl_1_tools"));
    ed->spUtilTemplate->click();
    save(ed, QStringLiteral("editpl_2_template"));
    ed->meEdit->clear();

    TfmErrors* w = develop::openErrorsWindow(*main);
    save(w, QStringLiteral("errors_0_invalid"));
    w->tbSP->click();
    save(w, QStringLiteral("errors_1_status"));
    w->tbErrors->click();
    save(w, QStringLiteral("errors_2_errors"));
}

INSTANTIATE_TEST_SUITE_P(Languages, PlsqlShots, ::testing::Values("ANG", "SLO"));

} // namespace
