// Pictures of the script window, the master-detail browser, the source browser and the version check in both
// languages, for looking at their layout: written only when DREMMOX_SHOTS_DIR names a directory (skipped otherwise).
#include "develop/checkVer.h"
#include "develop/mastDeta.h"
#include "develop/partSQL.h"
#include "develop/plStru.h"
#include "shell/sqleditor.h"
#include "sqltools_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testsupport::ModalAnswers;
using testsupport::waitFor;

namespace {

class SqlToolsShots : public sqltools::SqlToolsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        dir = qEnvironmentVariable("DREMMOX_SHOTS_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
        QDir().mkpath(dir);
        SqlToolsTest::SetUp();
        main->currLanguage = QString::fromLatin1(GetParam());
        main->setLanguageTexts();
    }
    void save(QWidget* w, const QString& name)
    {
        QApplication::processEvents();
        const QString file
            = QDir(dir).filePath(name + QLatin1Char('_') + QString::fromLatin1(GetParam()) + QStringLiteral(".png"));
        ASSERT_TRUE(w->grab().save(file)) << file.toStdString();
    }
    QString dir;
};

TEST_P(SqlToolsShots, ScriptWindow)
{
    ASSERT_TRUE(main->openWindow(QStringLiteral("mmScript")));
    auto* w = newestWindow<TfmSQLPart>();
    ASSERT_TRUE(w);
    w->mePart->setText(QStringLiteral("SELECT CUSTOMER_ID, NAME, CITY FROM VOXA.CUSTOMERS WHERE CUSTOMER_ID <= 12\n/\n"
                                      "UPDATE VOXA.ORDERS SET NOTE = 'script' WHERE ORDER_ID = 1001\n/\n"
                                      "SELECT * FROM VOXA.NO_SUCH_TABLE\n/\n"
                                      "BEGIN\n  DBMS_OUTPUT.PUT_LINE('first');\nEND;\n/\n"));
    save(w, QStringLiteral("script_0_edit"));
    {
        ModalAnswers ok;
        w->spAll->click();
    }
    save(w, QStringLiteral("script_1_all"));
    w->spEdit->click();
    w->mePart->setCursorPosition(0, 0);
    w->spExe->click();
    save(w, QStringLiteral("script_2_rows"));
    w->btRollback->click();
}

TEST_P(SqlToolsShots, MasterDetail)
{
    ASSERT_TRUE(main->openWindow(QStringLiteral("mmMasterDetail")));
    auto* w = newestWindow<TfmMasterDetail>();
    ASSERT_TRUE(w);
    w->tbMaster->click();
    w->cbTabela->setCurrentText(QStringLiteral("CUSTOMERS"));
    w->BtKolone->click();
    w->meMastQuery->setPlainText(
        QStringLiteral("SELECT\nCUSTOMER_ID,NAME,CITY\nFROM VOXA.CUSTOMERS\nWHERE NAME LIKE :SNAME"));
    save(w, QStringLiteral("masterdetail_0_query"));
    w->btMastExecute->click();
    w->tbDetail1->click();
    w->cbMaster->setCurrentIndex(0);
    w->linkLevel(true);
    w->cbTabela->setCurrentText(QStringLiteral("ORDERS"));
    w->BtKolone->click();
    w->btMastExecute->click();
    w->tbDetail2->click();
    w->cbMaster->setCurrentIndex(1);
    w->linkLevel(true);
    w->cbTabela->setCurrentText(QStringLiteral("ITEMS"));
    w->BtKolone->click();
    save(w, QStringLiteral("masterdetail_1_detail"));
    w->btMastExecute->click();
    save(w, QStringLiteral("masterdetail_2_grids"));
    w->pcGlavni->setCurrentWidget(w->tabHelp);
    save(w, QStringLiteral("masterdetail_3_help"));
}

TEST_P(SqlToolsShots, SourceBrowser)
{
    ASSERT_TRUE(main->openWindow(QStringLiteral("mmPLSQLStru")));
    auto* w = newestWindow<TfmplSQLStru>();
    ASSERT_TRUE(w);
    w->tnProc->setExpanded(true);
    w->tnTrigger->setExpanded(true);
    if (w->tnTrigger->childCount() > 0)
        w->tvSQLClick(w->tnTrigger->child(0));
    save(w, QStringLiteral("sources_0_trigger"));
}

TEST_P(SqlToolsShots, VersionCheck)
{
    ASSERT_TRUE(main->openWindow(QStringLiteral("mmVersionCheck")));
    auto* w = newestWindow<TfmCheckVersion>();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([w] { return !w->firstTime; }));
    QCoreApplication::processEvents();
    save(w, QStringLiteral("version_0_empty"));
    w->edVerFile->setText(path(QStringLiteral("OSN.VER")));
    write(path(QStringLiteral("OSN.VER")),
        QStringLiteral("PROCEDURE#DODELIPRAVICE#V03.01#2024-01-01:00:00:00#\r\n"
                       "FUNCTION#F_GONE#V01.00#2024-01-01:00:00:00#\r\n"));
    w->edType->setText(QStringLiteral("PROCEDURE,FUNCTION"));
    w->btStartClick();
    save(w, QStringLiteral("version_1_differences"));
    w->brShowVersion->click();
    save(w, QStringLiteral("version_2_listing"));
}

INSTANTIATE_TEST_SUITE_P(Languages, SqlToolsShots, ::testing::Values("ANG", "SLO"));

} // namespace
