// Pictures of the structure windows in both languages (table structure with its pages, disabled references and
// triggers, validation, repair), for looking at their layout: written only when DREMMOX_SHOTS_DIR names a directory
// (skipped otherwise). Taken at the windows' designed sizes, so run them on a screen large enough for those.
#include "admin/napRef.h"
#include "admin/napTrigg.h"
#include "admin/repair.h"
#include "admin/tabStru.h"
#include "admin/valiStru.h"
#include "db/dataset.h"
#include "support/shots.h"
#include "windows_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class StructureShots : public admintest::WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        dir = testsupport::shotsDirectory();
        if (dir.isEmpty())
            GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
        WindowTest::SetUp();
        main->currLanguage = QString::fromLatin1(GetParam());
        main->setLanguageTexts(); // the texts the windows take from the main window
    }
    void save(QWidget* w, const QString& name)
    {
        testsupport::saveShot(w, dir, name + QLatin1Char('_') + QString::fromLatin1(GetParam()));
    }
    QString dir;
};

TEST_P(StructureShots, StructureWindows)
{
    testsupport::ModalAnswers answers(shell::mrOk);
    QPointer<TfmTableStru> stru = admin::openTableStru(*main);
    stru->edTabela->setText(QStringLiteral("ORDERS"));
    stru->btStru->click();
    save(stru, QStringLiteral("tabstru_0_tables"));
    for (QWidget* page : { stru->tabColumns, stru->tabConstraints, stru->tabData, stru->tabEnableDisable }) {
        stru->pcTable->setCurrentWidget(page);
        if (page == stru->tabEnableDisable)
            stru->btPrepare->click();
        save(stru, QStringLiteral("tabstru_") + page->objectName());
    }
    delete stru.data();

    auto* ref = new TfmDisRef(*main, main.get());
    ref->show();
    save(ref, QStringLiteral("napref"));
    auto* trigg = new TfmDisTrigg(*main, main.get());
    trigg->show();
    trigg->btRefreshClick();
    save(trigg, QStringLiteral("naptrigg"));
    QPointer<TfmValiStru> vali = new TfmValiStru(*main, main.get());
    vali->show();
    vali->edTabFilter->setText(QStringLiteral("O"));
    vali->btRefreshClick();
    save(vali, QStringLiteral("valistru_0_list"));
    vali->btAnalAllClick();
    save(vali, QStringLiteral("valistru_1_results"));
    delete vali.data();
    auto* repair = new TfmRepairTable(*main, main.get());
    repair->show();
    repair->edTabela->setText(QStringLiteral("REPAIR_T"));
    repair->btOsveziClick();
    save(repair, QStringLiteral("repair"));
}

INSTANTIATE_TEST_SUITE_P(Languages, StructureShots, ::testing::Values("ANG", "SLO"));

} // namespace
