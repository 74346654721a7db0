// The PL/SQL editor's table windows: the constructors' node texts and link suffixes, the constructors of ITEMS
// (a two-column key, two foreign keys, NOT NULL checks, indexes) shown once however often the window is activated,
// and the references tree with a table that references itself and two tables of one name in two schemas.
#include "develop/editpl.h"
#include "develop/tabConte.h"
#include "develop/tableRef.h"
#include "develop/tableconstructors.h"
#include "tabletools_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testsupport::ModalAnswers;
using testsupport::waitFor;

namespace {

TEST(TableConstructorNodes, TextsOfEachKind)
{
    struct Case {
        const char* type;
        const char* node; // empty: not shown
    };
    const Case cases[] = {
        { "P", "VOXA.ITEMS_PK    (ORDER_ID,LINE_NO)" },
        { "R", "VOXA.ITEMS_PK      (ORDER_ID,LINE_NO)   ORDERS_PK  (CASCADE)" },
        { "U", "VOXA.ITEMS_PK  (ORDER_ID,LINE_NO)" },
        { "C", "VOXA.ITEMS_PK        \"ORDER_ID\" IS NOT NULL" },
        { "V", "" },
    };
    for (const Case& c : cases) {
        const std::optional<QString> node = develop::constraintNode(QString::fromLatin1(c.type), QStringLiteral("VOXA"),
            QStringLiteral("ITEMS_PK"), QStringLiteral("ORDER_ID,LINE_NO"), QStringLiteral("ORDERS_PK"),
            QStringLiteral("CASCADE"), QStringLiteral("\"ORDER_ID\" IS NOT NULL"));
        EXPECT_EQ(node.value_or(QString()), QString::fromLatin1(c.node)) << c.type;
    }
    EXPECT_EQ(develop::indexNode(QStringLiteral("VOXA"), QStringLiteral("ITEMS_PRODUCT_I"),
                  QStringLiteral("PRODUCT_ID"), QStringLiteral("NONUNIQUE")),
        QStringLiteral("VOXA.ITEMS_PRODUCT_I    (PRODUCT_ID)   NONUNIQUE"));

    for (const char* fine : { "", "@REMOTE", "@remote.world", "@L1$#_" })
        EXPECT_FALSE(develop::linkSuffixProblem(QString::fromLatin1(fine)).has_value()) << fine;
    for (const char* bad : { "REMOTE", "@", "@x where 1=1", "@a..b", "@1X", "' or 1=1 --" })
        EXPECT_TRUE(develop::linkSuffixProblem(QString::fromLatin1(bad)).has_value()) << bad;
}

class TableWindows : public tabletools::TableToolsTest {
protected:
    // A PL/SQL editor with owner.table chosen in its table browser.
    TfmEditPL* editorOn(const QString& owner, const QString& table)
    {
        TfmEditPL* e = openEditPL(*main);
        e->spDataBaseClick();
        e->lcbUsers->setCurrentIndex(e->lcbUsers->findText(owner));
        emit e->lcbUsers->textActivated(owner);
        e->lcbTables->setCurrentIndex(e->lcbTables->findText(table));
        EXPECT_EQ(e->lcbTables->currentText(), table);
        EXPECT_TRUE(e->btConstraints->isEnabled());
        EXPECT_TRUE(e->btRef->isEnabled());
        return e;
    }
    static QStringList children(QTreeWidgetItem* item)
    {
        QStringList out;
        for (int i = 0; i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }
    static QStringList tree(QTreeWidget* t)
    {
        QStringList out;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            out << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            walk(t->topLevelItem(i), 0);
        return out;
    }
};

TEST_F(TableWindows, ConstructorsOfItemsShownOnceWhateverTheActivations)
{
    TfmEditPL* editor = editorOn(QStringLiteral("VOXA"), QStringLiteral("ITEMS"));
    QList<QStringList> first;
    QList<QStringList> again;
    ModalAnswers answers;
    answers.handle([&](QDialog* d) {
        auto* w = qobject_cast<TfmTableContent*>(d);
        if (!w)
            return false;
        for (int g = 0; g < develop::constructorGroupCount; ++g)
            first << children(w->root(g));
        // Activated again (as after another window was in front): still each constructor once.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w, &activate);
        QCoreApplication::sendEvent(w, &activate);
        for (int g = 0; g < develop::constructorGroupCount; ++g)
            again << children(w->root(g));
        w->btShowExit->click();
        return true;
    });
    editor->btConstraints->click();
    ASSERT_EQ(first.size(), develop::constructorGroupCount);
    EXPECT_EQ(first, again);
    using G = develop::ConstructorGroup;
    EXPECT_EQ(first.at(int(G::PrimaryKey)), QStringList { "VOXA.ITEMS_PK    (ORDER_ID,LINE_NO)" });
    EXPECT_EQ(first.at(int(G::Referential)),
        (QStringList { "VOXA.ITEMS_ORDERS_FK      (ORDER_ID)   ORDERS_PK  (CASCADE)",
            "VOXA.ITEMS_PRODUCTS_FK      (PRODUCT_ID)   PRODUCTS_PK  (NO ACTION)" }))
        << first.at(int(G::Referential)).join('\n').toStdString();
    EXPECT_TRUE(first.at(int(G::Unique)).isEmpty());
    const QStringList checks = first.at(int(G::Check));
    EXPECT_TRUE(checks.contains(QStringLiteral("VOXA.ITEMS_QUANTITY_CK        QUANTITY > 0"))) << checks.join('\n').toStdString();
    EXPECT_EQ(checks.filter(QStringLiteral("IS NOT NULL")).size(), 5) << checks.join('\n').toStdString();
    const QStringList indexes = first.at(int(G::Indices));
    EXPECT_TRUE(indexes.contains(QStringLiteral("VOXA.ITEMS_PK    (ORDER_ID,LINE_NO)   UNIQUE")))
        << indexes.join('\n').toStdString();
    EXPECT_TRUE(indexes.contains(QStringLiteral("VOXA.ITEMS_PRODUCT_I    (PRODUCT_ID)   NONUNIQUE")));
    QStringList triggers;
    for (const QString& name : column(QStringLiteral(
             "select trigger_name from all_triggers where table_owner='VOXA' and table_name='ITEMS' order by 1")))
        triggers << QStringLiteral("VOXA.") + name;
    EXPECT_EQ(first.at(int(G::Triggers)), triggers);
}

TEST_F(TableWindows, ReferencesOfASelfReferenceAndOfTablesOfOneNameInTwoSchemas)
{
    runCommitted(QStringLiteral("create table voxa.ref_node (id number constraint ref_node_pk primary key, "
                                "parent_id number constraint ref_node_parent_fk references voxa.ref_node (id))"));
    runCommitted(QStringLiteral("create table bildor.ref_b (id number constraint ref_b_bildor_pk primary key)"));
    runCommitted(QStringLiteral("create table voxa.ref_b (id number constraint ref_b_voxa_pk primary key, "
                                "node_id number constraint ref_b_node_fk references voxa.ref_node (id))"));
    {
        // BILDOR lets VOXA's key point at its table.
        db::Session bildor;
        bildor.setUserName(QStringLiteral("BILDOR"));
        bildor.setPassword(QStringLiteral("BILDOR"));
        bildor.setDatabase(QStringLiteral("DEMO"));
        bildor.logOn();
        db::Query grant(&bildor);
        grant.setSql(QStringLiteral("grant references on bildor.ref_b to voxa"));
        grant.execute();
    }
    runCommitted(QStringLiteral("create table voxa.ref_a (id number, "
                                "b1 number constraint ref_a_bildor_fk references bildor.ref_b (id), "
                                "b2 number constraint ref_a_voxa_fk references voxa.ref_b (id))"));

    TfmEditPL* editor = editorOn(QStringLiteral("VOXA"), QStringLiteral("REF_A"));
    QStringList references;
    QStringList dependences;
    QString typed;
    ModalAnswers answers;
    answers.handle([&](QDialog* d) {
        auto* w = qobject_cast<TfmRef*>(d);
        if (!w)
            return false;
        EXPECT_EQ(w->edUser->text(), QStringLiteral("VOXA"));
        EXPECT_EQ(w->edTabela->text(), QStringLiteral("REF_A"));
        EXPECT_TRUE(w->btPrikaziClick());
        references = tree(w->tvRef);
        // What the user types stays when the window is shown again.
        w->edTabela->setText(QStringLiteral("ref_node"));
        w->hide();
        w->show();
        typed = w->edTabela->text();
        EXPECT_TRUE(w->btDepClick());
        dependences = tree(w->tvRef);
        w->btExit->click();
        return true;
    });
    editor->btRef->click();
    // BILDOR.REF_B and VOXA.REF_B are two tables: each is expanded; REF_NODE below VOXA.REF_B points at itself.
    EXPECT_EQ(references,
        (QStringList { "  REF_B_BILDOR_PK   REF_B (BILDOR)  ID", "  REF_B_VOXA_PK   REF_B (VOXA)  ID",
            "    REF_NODE_PK   REF_NODE (VOXA)  ID", "    * REF_NODE_PK   REF_NODE (VOXA)  ID" }))
        << references.join('\n').toStdString();
    EXPECT_EQ(typed, QStringLiteral("REF_NODE"));
    // REF_NODE's key is referenced by REF_B and by REF_NODE itself.
    ASSERT_FALSE(dependences.isEmpty());
    EXPECT_TRUE(dependences.first().startsWith(QLatin1String("REF_NODE_PK (VOXA)"))) << dependences.join('\n').toStdString();
    EXPECT_TRUE(dependences.contains(QStringLiteral("  REF_B"))) << dependences.join('\n').toStdString();
    EXPECT_TRUE(dependences.contains(QStringLiteral("  REF_NODE"))) << dependences.join('\n').toStdString();
}

} // namespace
