// The PL/SQL source browser on the demo database: the tree by type, the name and text filters, a source shown without
// its stored line breaks, a unit and a trigger with a WHEN clause opened in the PL/SQL editor and compiled there.
#include "develop/editpl.h"
#include "develop/plStru.h"
#include "shell/sqleditor.h"
#include "sqltools_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testsupport::ModalAnswers;
using testsupport::waitFor;

namespace {

class SourceBrowser : public sqltools::SqlToolsTest {
protected:
    TfmplSQLStru* open()
    {
        EXPECT_TRUE(main->openWindow(QStringLiteral("tbPLBlocks")));
        auto* w = newestWindow<TfmplSQLStru>();
        EXPECT_TRUE(w);
        return w;
    }
    static QStringList children(QTreeWidgetItem* root)
    {
        QStringList out;
        for (int i = 0; i < root->childCount(); ++i)
            out << root->child(i)->text(0);
        return out;
    }
    static QTreeWidgetItem* find(QTreeWidgetItem* root, const QString& name)
    {
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == name)
                return root->child(i);
        return nullptr;
    }
};

TEST_F(SourceBrowser, TheMainWindowOffersTheFourWindows)
{
    for (const char* entry : { "mmScript", "tbWSPart", "mmMasterDetail", "tbMasterDetail", "mmPLSQLStru", "tbPLBlocks",
             "mmVersionCheck", "tbOpenProject" }) {
        SCOPED_TRACE(entry);
        const QString name = QString::fromLatin1(entry);
        if (name.startsWith(QLatin1String("mm"))) {
            ASSERT_TRUE(main->menuItem(name));
            EXPECT_TRUE(main->menuItem(name)->isEnabled());
        } else {
            ASSERT_TRUE(main->toolButton(name));
            EXPECT_TRUE(main->toolButton(name)->isEnabled());
        }
    }
}

TEST_F(SourceBrowser, TheTreeListsTheOwnersUnitsByTypeAndTheFiltersNarrowIt)
{
    runCommitted(QStringLiteral("CREATE OR REPLACE PROCEDURE VOXA.P_LOG_NOTE(p VARCHAR2) IS\nBEGIN\n  insert into "
                                "VOXA.VEXOLOG_NOTES values (p);\nEND;"));
    TfmplSQLStru* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cbUpor->currentText(), QStringLiteral("VOXA"));
    EXPECT_EQ(w->edFilter->text(), QStringLiteral("%"));
    EXPECT_TRUE(children(w->tnProc).contains(QStringLiteral("DODELIPRAVICE")));
    EXPECT_TRUE(children(w->tnProc).contains(QStringLiteral("P_LOG_NOTE")));
    EXPECT_TRUE(children(w->tnpack).contains(QStringLiteral("PCKAUDITKLIENT")));
    EXPECT_TRUE(children(w->tnTrigger).contains(QStringLiteral("AUDIT_CUSTOMERS")));

    // A text filter lists the units whose source holds the text in any case, and no trigger.
    w->edFilter->setText(QStringLiteral("%insert into%"));
    w->btRefresh->click();
    EXPECT_TRUE(children(w->tnProc).contains(QStringLiteral("P_LOG_NOTE")));
    EXPECT_FALSE(children(w->tnProc).contains(QStringLiteral("DODELIPRAVICE")));
    EXPECT_EQ(w->tnTrigger->childCount(), 0);
    // The name filter is typed in upper case.
    QTest::keyClicks(w->edObjekt, QStringLiteral("p_log"));
    EXPECT_EQ(w->edObjekt->text(), QStringLiteral("P_LOG"));
    w->edFilter->setText(QStringLiteral("%"));
    w->btRefresh->click();
    EXPECT_EQ(children(w->tnProc), QStringList { "P_LOG_NOTE" });
    EXPECT_EQ(w->tnpack->childCount(), 0);
}

TEST_F(SourceBrowser, AUnitOpensInTheEditorWithItsOwnerOnce)
{
    TfmplSQLStru* w = open();
    ASSERT_TRUE(w);
    QTreeWidgetItem* unit = find(w->tnProc, QStringLiteral("DODELIPRAVICE"));
    ASSERT_TRUE(unit);
    w->tvSQLClick(unit);
    const QStringList lines = w->meSource->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("PROCEDURE VOXA.dodeliPravice(pStatement IN VARCHAR2) IS"));
    EXPECT_EQ(
        lines.value(1), QStringLiteral("  VEXO_VERSION CONSTANT VARCHAR2(10) := 'V03.00';")); // no empty lines between
    // Clicking a type empties the pane.
    w->tvSQLClick(w->tnProc);
    EXPECT_TRUE(w->meSource->toPlainText().isEmpty());
    EXPECT_EQ(w->SpeedButton1Click(), nullptr); // an empty pane opens nothing

    w->tvSQLClick(unit);
    TfmEditPL* editor = w->SpeedButton1Click();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->meEdit->textLines().value(0),
        QStringLiteral("CREATE OR REPLACE  PROCEDURE VOXA.dodeliPravice(pStatement IN VARCHAR2) IS"));
    editor->spCompileClick();
    EXPECT_EQ(editor->edStatus->text(), QStringLiteral("OK"));
    EXPECT_EQ(
        column(QStringLiteral("SELECT STATUS FROM ALL_OBJECTS WHERE OWNER = 'VOXA' AND OBJECT_NAME = 'DODELIPRAVICE'")),
        QStringList { "VALID" });
}

TEST_F(SourceBrowser, ATriggerKeepsItsWhenClauseThroughTheEditor)
{
    runCommitted(
        QStringLiteral("CREATE OR REPLACE TRIGGER VOXA.ORDERS_CANCEL_NOTE BEFORE UPDATE ON VOXA.ORDERS FOR EACH ROW "
                       "WHEN (new.status = 'S') BEGIN :new.note := 'cancelled'; END;"));
    const QStringList when
        = column(QStringLiteral("SELECT WHEN_CLAUSE FROM ALL_TRIGGERS WHERE TRIGGER_NAME = 'ORDERS_CANCEL_NOTE'"));
    ASSERT_EQ(when.size(), 1);
    TfmplSQLStru* w = open();
    ASSERT_TRUE(w);
    QTreeWidgetItem* trigger = find(w->tnTrigger, QStringLiteral("ORDERS_CANCEL_NOTE"));
    ASSERT_TRUE(trigger);
    w->tvSQLClick(trigger);
    const QStringList lines = w->meSource->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.value(0).startsWith(QLatin1String("CREATE OR REPLACE TRIGGER VOXA.ORDERS_CANCEL_NOTE")))
        << lines.value(0).toStdString();
    EXPECT_EQ(lines.value(1), QStringLiteral("WHEN (") + when[0] + QLatin1Char(')'));

    TfmEditPL* editor = w->SpeedButton1Click();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->meEdit->textLines().value(0), lines.value(0)); // its CREATE line stays as it is
    editor->spCompileClick();
    EXPECT_EQ(editor->edStatus->text(), QStringLiteral("OK"));
    EXPECT_EQ(
        column(QStringLiteral("SELECT WHEN_CLAUSE FROM ALL_TRIGGERS WHERE TRIGGER_NAME = 'ORDERS_CANCEL_NOTE'")), when);
    // The compiled trigger still fires only for cancelled orders.
    runCommitted(QStringLiteral("UPDATE VOXA.ORDERS SET STATUS = 'S' WHERE ORDER_ID = 1005"));
    runCommitted(QStringLiteral("UPDATE VOXA.ORDERS SET NOTE = NULL, STATUS = 'P' WHERE ORDER_ID = 1006"));
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT NVL(NOTE, '-') FROM VOXA.ORDERS WHERE ORDER_ID IN (1005, 1006) ORDER BY ORDER_ID")),
        (QStringList { "cancelled", "-" }));
}

TEST_F(SourceBrowser, TheSourceIsSavedToAFile)
{
    TfmplSQLStru* w = open();
    ASSERT_TRUE(w);
    QTreeWidgetItem* unit = find(w->tnProc, QStringLiteral("DODELIPRAVICE"));
    ASSERT_TRUE(unit);
    w->tvSQLClick(unit);
    ModalAnswers answers;
    answers.file(path(QStringLiteral("dodeli")));
    w->spButton->click();
    const QString saved = read(path(QStringLiteral("dodeli.sql")));
    EXPECT_TRUE(
        saved.startsWith(QLatin1String("PROCEDURE VOXA.dodeliPravice(pStatement IN VARCHAR2) IS\r\n  VEXO_VERSION")))
        << saved.toStdString();
}

} // namespace
