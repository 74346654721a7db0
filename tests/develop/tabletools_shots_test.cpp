// Pictures of the projects, script generator, grants, table utilities, index cleanup, constructors and references
// windows in both languages, for looking at their layout: written only when DREMMOX_SHOTS_DIR names a directory
// (skipped otherwise).
#include "develop/allGrant.h"
#include "develop/crScript.h"
#include "develop/projects.h"
#include "develop/sqlUtl.h"
#include "develop/tabConte.h"
#include "develop/tabUtil.h"
#include "develop/tableRef.h"
#include "support/shots.h"
#include "tabletools_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class TableToolsShots : public tabletools::TableToolsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        dir = testsupport::shotsDirectory();
        if (dir.isEmpty())
            GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
        TableToolsTest::SetUp();
        main->currLanguage = QString::fromLatin1(GetParam());
        main->setLanguageTexts();
    }
    void save(QWidget* w, const QString& name)
    {
        testsupport::saveShot(w, dir, name + QLatin1Char('_') + QString::fromLatin1(GetParam()));
    }
    QString dir;
};

TEST_P(TableToolsShots, Windows)
{
    main->CurrentActiveProject = QStringLiteral("LOCKING");
    main->CurrentActiveType = QStringLiteral("ALL");
    ASSERT_TRUE(main->openWindow(QStringLiteral("Project1")));
    auto* projects = newestWindow<TfmProject>();
    ASSERT_TRUE(projects);
    save(projects, QStringLiteral("projects"));
    {
        TfmCreateScript generator(main.get(), projects);
        generator.show();
        save(&generator, QStringLiteral("projects_script"));
    }

    ASSERT_TRUE(main->openWindow(QStringLiteral("mmGrantRevokerights")));
    auto* grants = newestWindow<TfmGrantAll>();
    ASSERT_TRUE(grants);
    save(grants, QStringLiteral("grants_0"));
    grants->rbRevoke->setChecked(true);
    grants->edFilter->setText(QStringLiteral("ITEMS"));
    grants->edUporabnik->setText(QStringLiteral("MNOVAK"));
    grants->btGranteeClick();
    save(grants, QStringLiteral("grants_1_errors"));

    ASSERT_TRUE(main->openWindow(QStringLiteral("mmTablesreccount")));
    auto* counts = newestWindow<TfmtableUtil>();
    ASSERT_TRUE(counts);
    counts->edTable->setText(QStringLiteral("I"));
    counts->btRefreshClick();
    counts->btVsehClick();
    save(counts, QStringLiteral("tableutil"));

    ASSERT_TRUE(main->openWindow(QStringLiteral("mmSQLUtil")));
    auto* cleanup = newestWindow<TfmSQLUtl>();
    ASSERT_TRUE(cleanup);
    cleanup->miDropIndexes->trigger();
    cleanup->btRefreshClick();
    save(cleanup, QStringLiteral("indexcleanup"));

    TfmTableContent constructors(main.get());
    constructors.cUpor = QStringLiteral("VOXA");
    constructors.cTabela = QStringLiteral("ITEMS");
    constructors.show();
    constructors.refresh();
    save(&constructors, QStringLiteral("constructors"));
    TfmRef references(main.get());
    references.currUser = QStringLiteral("VOXA");
    references.currTable = QStringLiteral("ITEMS");
    references.show();
    references.btPrikaziClick();
    save(&references, QStringLiteral("references"));
}

INSTANTIATE_TEST_SUITE_P(Languages, TableToolsShots, ::testing::Values("ANG", "SLO"));

} // namespace
