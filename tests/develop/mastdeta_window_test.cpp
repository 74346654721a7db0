// The master-detail browser on the demo database: customers, their orders and the orders' items following their
// masters, a string variable of the master query, an edit of a detail committed, the set saved and reopened when
// the window is made again; a two-column key; and the links it refuses to make, with what it says.
#include "db/dataset.h"
#include "develop/mastDeta.h"
#include "shell/themedgrid.h"
#include "sqltools_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using testsupport::ModalAnswers;
using testsupport::waitFor;

namespace {

class MasterDetailWindow : public sqltools::SqlToolsTest {
protected:
    TfmMasterDetail* open()
    {
        EXPECT_TRUE(main->openWindow(QStringLiteral("tbMasterDetail")));
        auto* w = newestWindow<TfmMasterDetail>();
        EXPECT_TRUE(w);
        if (w) {
            EXPECT_TRUE(w->objectName().startsWith(QLatin1String("fmMasterDetail")));
        }
        return w;
    }
    // The table chosen in the table box and the query started by ".".
    static void startQuery(TfmMasterDetail* w, const QString& table)
    {
        w->cbTabela->setCurrentText(table);
        ASSERT_TRUE(w->BtKolone->isEnabled());
        w->BtKolone->click();
    }
    static void clickColumn(TfmMasterDetail* w, const QString& name)
    {
        const auto found = w->sgMastCol->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        w->columnClicked(found.front()->row());
    }
    static void chooseMaster(TfmMasterDetail* w, const QString& table)
    {
        const int index = w->cbMaster->findText(table);
        ASSERT_GE(index, 0) << table.toStdString();
        w->cbMaster->setCurrentIndex(index);
        emit w->cbMaster->activated(index);
    }
    static QStringList values(db::DataSet* ds, const QString& field)
    {
        QStringList out;
        ds->fetchAll();
        for (int row = 0; row < ds->recordCount(); ++row)
            out << ds->value(row, ds->fieldIndex(field)).toString();
        return out;
    }
    static QString memo(TfmMasterDetail* w) { return w->meMastQuery->toPlainText(); }
};

TEST_F(MasterDetailWindow, ThreeLevelsFollowTheirMastersAndTheSetIsReopenedFromItsFile)
{
    TfmMasterDetail* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pcGlavni->currentWidget(), w->TabNull);

    // The master: the customers whose names match a string variable.
    w->tbMaster->click();
    ASSERT_EQ(w->pcGlavni->currentWidget(), w->tabMakeQuery);
    EXPECT_EQ(w->cbUser->currentText(), QStringLiteral("VOXA"));
    EXPECT_FALSE(w->cbMaster->isVisible());
    startQuery(w, QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(memo(w), QStringLiteral("SELECT\n*\nFROM VOXA.CUSTOMERS"));
    EXPECT_GE(w->sgMastCol->rowCount(), 9);
    clickColumn(w, QStringLiteral("CUSTOMER_ID"));
    clickColumn(w, QStringLiteral("NAME"));
    EXPECT_EQ(memo(w), QStringLiteral("SELECT\nCUSTOMER_ID,NAME\nFROM VOXA.CUSTOMERS"));
    w->meMastQuery->setPlainText(memo(w) + QStringLiteral("\nWHERE NAME LIKE :SNAME\nORDER BY CUSTOMER_ID"));
    w->btMastExecute->click();
    EXPECT_EQ(w->pcGlavni->currentWidget(), w->tabGrid);
    ASSERT_TRUE(w->quD[0]->active());
    EXPECT_TRUE(w->paVariables->isVisible());
    EXPECT_EQ(w->laGet[0]->text(), QStringLiteral("NAME:"));
    EXPECT_EQ(w->edGet[0]->text(), QStringLiteral("%"));
    EXPECT_FALSE(w->edGet[1]->isVisible());
    EXPECT_EQ(values(w->quD[0], QStringLiteral("CUSTOMER_ID")).size(), 40);
    w->edGet[0]->setText(QStringLiteral("Alpina%"));
    w->btRefresh->click();
    EXPECT_EQ(values(w->quD[0], QStringLiteral("CUSTOMER_ID")), (QStringList { "10", "20", "30", "40" }));
    EXPECT_FALSE(w->paD23->isVisible());

    // Detail I.: the orders of the current customer, made editable.
    w->tbDetail1->click();
    EXPECT_TRUE(w->cbMaster->isVisible());
    EXPECT_EQ(w->cbMaster->currentText(), QString()); // a new level shows an empty master box
    chooseMaster(w, QStringLiteral("CUSTOMERS"));
    EXPECT_GE(w->cbTabela->findText(QStringLiteral("ORDERS")), 0); // the tables that have CUSTOMER_ID
    startQuery(w, QStringLiteral("ORDERS"));
    EXPECT_EQ(memo(w), QStringLiteral("SELECT\n*\nFROM VOXA.ORDERS\nWHERE CUSTOMER_ID=:CUSTOMER_ID"));
    w->meMastQuery->setPlainText(
        QStringLiteral("SELECT ROWID, O.*\nFROM VOXA.ORDERS O\nWHERE CUSTOMER_ID=:CUSTOMER_ID\nORDER BY ORDER_ID"));
    w->btMastExecute->click();
    ASSERT_TRUE(w->quD[1]->active());
    EXPECT_TRUE(w->levelGrid(2)->isVisible());
    QStringList customers = values(w->quD[1], QStringLiteral("CUSTOMER_ID"));
    EXPECT_FALSE(customers.isEmpty());
    customers.removeDuplicates();
    EXPECT_EQ(customers, QStringList { "10" });
    w->quD[0]->next(); // customer 20
    EXPECT_EQ(values(w->quD[1], QStringLiteral("CUSTOMER_ID")).value(0), QStringLiteral("20"));

    // Detail II: the items of the current order.
    w->tbDetail2->click();
    EXPECT_EQ(w->cbMaster->count(), 2);
    chooseMaster(w, QStringLiteral("ORDERS"));
    startQuery(w, QStringLiteral("ITEMS"));
    EXPECT_EQ(memo(w), QStringLiteral("SELECT\n*\nFROM VOXA.ITEMS\nWHERE ORDER_ID=:ORDER_ID"));
    w->btMastExecute->click();
    ASSERT_TRUE(w->quD[2]->active());
    const QString order = w->quD[1]->fieldValue(QStringLiteral("ORDER_ID")).toString();
    EXPECT_EQ(values(w->quD[2], QStringLiteral("ORDER_ID")).value(0), order);
    w->quD[1]->next();
    EXPECT_EQ(values(w->quD[2], QStringLiteral("ORDER_ID")).value(0),
        w->quD[1]->fieldValue(QStringLiteral("ORDER_ID")).toString());
    EXPECT_NE(w->quD[1]->fieldValue(QStringLiteral("ORDER_ID")).toString(), order);

    // An edit of an order: Commit keeps it for everyone.
    const QString edited = w->quD[1]->fieldValue(QStringLiteral("ORDER_ID")).toString();
    EXPECT_FALSE(w->spCommit->isEnabled());
    w->quD[1]->edit();
    w->quD[1]->setFieldValue(QStringLiteral("NOTE"), QStringLiteral("edited in the browser"));
    EXPECT_TRUE(w->spCommit->isEnabled());
    EXPECT_TRUE(w->holdsOpenWork());
    w->spCommit->click();
    EXPECT_FALSE(w->holdsOpenWork());
    EXPECT_EQ(column(QStringLiteral("SELECT NOTE FROM VOXA.ORDERS WHERE ORDER_ID = ") + edited),
        QStringList { "edited in the browser" });

    // Saved, closed and made again: the set comes back from its file, the master with its variable.
    const QString file = path(QStringLiteral("orders.mdq"));
    ASSERT_TRUE(w->saveQuerySet(file));
    EXPECT_EQ(main->CurrentMDQLast, QStringLiteral("orders.mdq"));
    w->close();
    ASSERT_TRUE(waitFor([] { return !newestWindow<TfmMasterDetail>(); }));
    TfmMasterDetail* again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pcGlavni->currentWidget(), again->tabGrid);
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(again->levelDataSet(level)->active());
    }
    EXPECT_TRUE(again->paVariables->isVisible());
    EXPECT_EQ(again->edGet[0]->text(), QStringLiteral("%"));
    EXPECT_EQ(again->aQuerry[1].master, QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(values(again->quD[1], QStringLiteral("CUSTOMER_ID")).value(0),
        again->quD[0]->fieldValue(QStringLiteral("CUSTOMER_ID")).toString());
    again->quD[0]->next();
    EXPECT_EQ(values(again->quD[1], QStringLiteral("CUSTOMER_ID")).value(0),
        again->quD[0]->fieldValue(QStringLiteral("CUSTOMER_ID")).toString());
    EXPECT_TRUE(again->quD[1]->cachedUpdates()); // ROWID: editable again
}

TEST_F(MasterDetailWindow, ADetailOfATwoColumnKeyGetsBothColumns)
{
    runCommitted(
        QStringLiteral("CREATE TABLE VOXA.ITEM_NOTES (ORDER_ID NUMBER(10), LINE_NO NUMBER(4), NOTE VARCHAR2(40))"));
    runCommitted(
        QStringLiteral("INSERT INTO VOXA.ITEM_NOTES SELECT ORDER_ID, LINE_NO, 'note ' || LINE_NO FROM VOXA.ITEMS"));
    TfmMasterDetail* w = open();
    ASSERT_TRUE(w);
    w->tbMaster->click();
    startQuery(w, QStringLiteral("ITEMS"));
    w->meMastQuery->setPlainText(memo(w) + QStringLiteral("\nORDER BY ORDER_ID, LINE_NO"));
    w->btMastExecute->click();
    ASSERT_TRUE(w->quD[0]->active());
    EXPECT_FALSE(w->paVariables->isVisible()); // no ":" in the master query
    w->tbDetail1->click();
    chooseMaster(w, QStringLiteral("ITEMS"));
    EXPECT_EQ(w->quD[1]->masterFields(), QStringLiteral("ORDER_ID;LINE_NO"));
    startQuery(w, QStringLiteral("ITEM_NOTES"));
    EXPECT_EQ(
        memo(w), QStringLiteral("SELECT\n*\nFROM VOXA.ITEM_NOTES\nWHERE ORDER_ID=:ORDER_ID and LINE_NO=:LINE_NO"));
    w->btMastExecute->click();
    ASSERT_TRUE(w->quD[1]->active());
    for (int step = 0; step < 3; ++step, w->quD[0]->next()) {
        SCOPED_TRACE(step);
        EXPECT_EQ(values(w->quD[1], QStringLiteral("NOTE")),
            QStringList { QStringLiteral("note ") + w->quD[0]->fieldValue(QStringLiteral("LINE_NO")).toString() });
    }
}

TEST_F(MasterDetailWindow, LinksThatCannotBeMadeAreSaid)
{
    runCommitted(QStringLiteral("CREATE TABLE VOXA.NO_KEY (CUSTOMER_ID NUMBER, TEXT VARCHAR2(20))"));
    struct Case {
        const char* name;
        const char* table;
        const char* master; // the master query
        const char* says;
    };
    const std::vector<Case> cases = {
        { "a master without a primary key", "NO_KEY", "SELECT * FROM VOXA.NO_KEY", "has no primary key" },
        { "a master query that leaves out its key", "CUSTOMERS", "SELECT NAME FROM VOXA.CUSTOMERS",
            "does not select its key column CUSTOMER_ID" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmMasterDetail* w = open();
        ASSERT_TRUE(w);
        w->tbMaster->click();
        startQuery(w, QString::fromLatin1(c.table));
        w->meMastQuery->setPlainText(QString::fromLatin1(c.master));
        w->btMastExecute->click();
        ASSERT_TRUE(w->quD[0]->active());
        w->tbDetail1->click();
        ModalAnswers answers;
        chooseMaster(w, QString::fromLatin1(c.table));
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts[0].contains(QLatin1String(c.says))) << answers.texts[0].toStdString();
        EXPECT_EQ(w->quD[1]->master(), nullptr);
        closeToolWindows();
    }
}

TEST_F(MasterDetailWindow, AMastersKeyIsReadUnderItsOwnLevelsOwner)
{
    // Customers of VOXA with their postings in BILDOR's ledger.
    TfmMasterDetail* w = open();
    ASSERT_TRUE(w);
    w->tbMaster->click();
    startQuery(w, QStringLiteral("CUSTOMERS"));
    w->btMastExecute->click();
    ASSERT_TRUE(w->quD[0]->active());
    w->tbDetail1->click();
    w->cbUser->setCurrentText(QStringLiteral("BILDOR"));
    chooseMaster(w, QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(w->quD[1]->masterFields(), QStringLiteral("CUSTOMER_ID"));
    EXPECT_EQ(w->cbTabela->findText(QStringLiteral("POSTINGS")), 0); // BILDOR's tables with the key column
    startQuery(w, QStringLiteral("POSTINGS"));
    EXPECT_EQ(memo(w), QStringLiteral("SELECT\n*\nFROM BILDOR.POSTINGS\nWHERE CUSTOMER_ID=:CUSTOMER_ID"));
    w->btMastExecute->click();
    ASSERT_TRUE(w->quD[1]->active());
    for (const QString& customer : values(w->quD[1], QStringLiteral("CUSTOMER_ID")))
        EXPECT_EQ(customer, w->quD[0]->fieldValue(QStringLiteral("CUSTOMER_ID")).toString());
}

TEST_F(MasterDetailWindow, AFileWhoseDetailNamesAnotherMasterIsNotLinked)
{
    write(path(QStringLiteral("odd.mdq")),
        QStringLiteral("VOXA\r\n\r\nCUSTOMERS\r\nSELECT * FROM VOXA.CUSTOMERS\r\n#\r\n"
                       "VOXA\r\nPRODUCTS\r\nORDERS\r\nSELECT * FROM VOXA.ORDERS\r\n#\r\n\r\n\r\n\r\n\r\n#\r\n"));
    TfmMasterDetail* w = open();
    ASSERT_TRUE(w);
    ModalAnswers answers;
    EXPECT_TRUE(w->loadQuerySet(path(QStringLiteral("odd.mdq"))));
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains(QLatin1String("PRODUCTS is not a table of the levels above")))
        << answers.texts[0].toStdString();
    EXPECT_TRUE(w->quD[0]->active());
    EXPECT_EQ(w->quD[1]->master(), nullptr);
    // A file too short for three levels changes nothing.
    write(path(QStringLiteral("short.mdq")), QStringLiteral("VOXA\r\n\r\nITEMS\r\nSELECT * FROM VOXA.ITEMS\r\n#\r\n"));
    EXPECT_FALSE(w->loadQuerySet(path(QStringLiteral("short.mdq"))));
    ASSERT_EQ(answers.texts.size(), 2);
    EXPECT_TRUE(answers.texts[1].contains(QLatin1String("ends before level 2"))) << answers.texts[1].toStdString();
    EXPECT_EQ(w->aQuerry[0].table, QStringLiteral("CUSTOMERS"));
}

TEST_F(MasterDetailWindow, AVariableOfAnotherLetterIsRefusedAndTheLevelNotStored)
{
    TfmMasterDetail* w = open();
    ASSERT_TRUE(w);
    w->tbMaster->click();
    startQuery(w, QStringLiteral("CUSTOMERS"));
    w->meMastQuery->setPlainText(QStringLiteral("SELECT * FROM VOXA.CUSTOMERS WHERE CUSTOMER_ID = :XID"));
    ModalAnswers answers;
    w->btMastExecute->click();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains(QLatin1String("VARIABLE MUST BEGIN WITH I(integer),S(string)!")));
    EXPECT_FALSE(w->quD[0]->active());
    EXPECT_TRUE(w->aQuerry[0].query.isEmpty());
    // Detail I. does nothing while the master is not open.
    w->tbDetail1->click();
    EXPECT_EQ(w->currAction, 1);
}

TEST_F(MasterDetailWindow, ClosingWithCachedEditsAsks)
{
    TfmMasterDetail* w = open();
    ASSERT_TRUE(w);
    w->tbMaster->click();
    startQuery(w, QStringLiteral("CUSTOMERS"));
    w->meMastQuery->setPlainText(QStringLiteral("SELECT ROWID, C.* FROM VOXA.CUSTOMERS C WHERE CUSTOMER_ID = 5"));
    w->btMastExecute->click();
    ASSERT_TRUE(w->quD[0]->active());
    w->quD[0]->edit();
    w->quD[0]->setFieldValue(QStringLiteral("CITY"), QStringLiteral("Piran"));
    w->quD[0]->post();
    {
        ModalAnswers cancel(2);
        w->close();
        ASSERT_EQ(cancel.texts.size(), 1);
        EXPECT_TRUE(w->isVisible()); // Cancel keeps the window and its edit
    }
    ModalAnswers yes(6);
    w->close();
    ASSERT_TRUE(waitFor([] { return !newestWindow<TfmMasterDetail>(); }));
    EXPECT_EQ(column(QStringLiteral("SELECT CITY FROM VOXA.CUSTOMERS WHERE CUSTOMER_ID = 5")), QStringList { "Piran" });
}

TEST_F(MasterDetailWindow, OpenedWhileNotConnectedItSaysSo)
{
    main->osOracle->logOff();
    // The tool button is there before a logon.
    TfmMasterDetail* w = develop::openMasterDetail(*main);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pcGlavni->currentWidget(), w->TabNull);
    EXPECT_TRUE(w->laNull->text().contains(QLatin1String("Not connected"))) << w->laNull->text().toStdString();
    EXPECT_FALSE(w->tbMaster->isEnabled());
}

} // namespace
