// The table utilities and the index cleanup: the row-count lines and the threshold as typed, then on the demo
// database the counts with thresholds 0, 1 and "abc", a table of a quoted name, a count stopped between tables, the
// total of VOXA and BILDOR, and a cleanup that lists the unneeded indexes but never one that enforces a key, and
// drops one.
#include "develop/sqlUtl.h"
#include "develop/tabUtil.h"
#include "develop/tableutil.h"
#include "tabletools_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::ModalAnswers;
using testsupport::waitFor;

namespace {

TEST(RowCountLines, TableNameThreeTabsAndTheCountRightAligned)
{
    struct Case {
        const char* table;
        qint64 count;
        const char* line;
    };
    const Case cases[] = {
        { "ITEMS", 0, "ITEMS\t\t\t         0" },
        { "ORDERS", 1234, "ORDERS\t\t\t      1234" },
        { "BIG", 12345678901LL, "BIG\t\t\t12345678901" }, // a longer number is not cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(develop::rowCountLine(QString::fromUtf8(c.table), c.count), QString::fromUtf8(c.line));
    EXPECT_EQ(develop::rowCountErrorLine(QStringLiteral("T"), QStringLiteral("ORA-00942: table or view does not exist")),
        QStringLiteral("T\t\t\tORA-00942: table or view does not exist"));
    EXPECT_EQ(develop::rowTotalLines(develop::RowTotal { 12, 3456, std::nullopt }),
        (QStringList { "Tabel   : 12", "Zapisov : 3456" }));
}

TEST(RowCountLines, ThresholdIsAnInteger)
{
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        { "0", 0 },
        { " 15 ", 15 },
        { "-1", -1 },
        { "abc", std::nullopt },
        { "", std::nullopt },
        { "1.5", std::nullopt },
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(develop::rowCountThreshold(QString::fromUtf8(typed)), expected) << typed;
}

class TableUtilWindow : public tabletools::TableToolsTest {
protected:
    TfmtableUtil* open()
    {
        QAction* entry = main->menuItem(QStringLiteral("mmTablesreccount"));
        EXPECT_TRUE(entry->isEnabled());
        entry->trigger();
        return newestWindow<TfmtableUtil>();
    }
    static QStringList lines(QPlainTextEdit* memo) { return memo->toPlainText().split(QLatin1Char('\n')); }
};

TEST_F(TableUtilWindow, CountsRowsAtOrAboveTheThreshold)
{
    runCommitted(QStringLiteral("create table voxa.cnt_empty (a number)"));
    runCommitted(QStringLiteral("create table voxa.\"cnt_Mixed\" (a number)"));
    runCommitted(QStringLiteral("insert into voxa.\"cnt_Mixed\" values (1)"));
    runCommitted(QStringLiteral("create table voxa.cnt_two (a number)"));
    runCommitted(QStringLiteral("insert into voxa.cnt_two select level from dual connect by level <= 2"));
    TfmtableUtil* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->edOwner->text(), QStringLiteral("VOXA"));
    w->edTable->setText(QStringLiteral("cnt"));
    EXPECT_EQ(w->edTable->text(), QStringLiteral("CNT")) << "typed in upper case";

    // Threshold 0: every table, the empty one too; the mixed-case name does not begin with CNT.
    ASSERT_TRUE(w->btRefreshClick());
    EXPECT_EQ(lines(w->meReccounts), (QStringList { "CNT_EMPTY\t\t\t         0", "CNT_TWO\t\t\t         2" }));
    // Threshold 1: the empty one is left out.
    w->edRecc->setText(QStringLiteral("1"));
    ASSERT_TRUE(w->btRefreshClick());
    EXPECT_EQ(lines(w->meReccounts), QStringList { "CNT_TWO\t\t\t         2" });
    // A table of a quoted name is counted under that name.
    w->edTable->setText(QString());
    w->edOwner->setText(QStringLiteral("VOXA"));
    ASSERT_TRUE(w->btRefreshClick());
    EXPECT_TRUE(lines(w->meReccounts).contains(QStringLiteral("cnt_Mixed\t\t\t         1")))
        << w->meReccounts->toPlainText().toStdString();

    // "abc" is no number: said, nothing is run, the focus goes to the threshold.
    w->edRecc->setText(QStringLiteral("abc"));
    const QString before = w->meReccounts->toPlainText();
    {
        ModalAnswers answers;
        EXPECT_FALSE(w->btRefreshClick());
        ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 1; }));
        EXPECT_EQ(answers.texts.first(), QStringLiteral("Number is incorrect"));
    }
    EXPECT_EQ(w->meReccounts->toPlainText(), before);

    // The total of VOXA and BILDOR goes below the counts.
    w->edRecc->setText(QStringLiteral("0"));
    w->edTable->setText(QStringLiteral("CNT_TWO"));
    ASSERT_TRUE(w->btRefreshClick());
    ASSERT_TRUE(w->btVsehClick());
    const QStringList shown = lines(w->meReccounts);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown.at(1).startsWith(QLatin1String("Tabel   : ")));
    EXPECT_TRUE(shown.at(2).startsWith(QLatin1String("Zapisov : ")));
    const QString tables = column(QStringLiteral(
        "select count(*) from dba_tables where owner in ('VOXA','BILDOR')")).value(0);
    EXPECT_EQ(shown.at(1), QStringLiteral("Tabel   : ") + tables);
    EXPECT_GT(shown.at(2).mid(10).toLongLong(), 3);

    // The last changes of definition, the newest first.
    w->edTable->setText(QStringLiteral("CNT"));
    w->pcPages->setCurrentWidget(w->tabLastUpdates);
    ASSERT_TRUE(w->btRefreshClick());
    const QStringList updates = lines(w->meLastUpdates);
    ASSERT_EQ(updates.size(), 2);
    EXPECT_TRUE(updates.at(0).startsWith(QLatin1String("CNT_TWO\t\t\t")) || updates.at(0).startsWith(QLatin1String("CNT_EMPTY\t\t\t")));

    // Closing only hides it.
    const QPointer<TfmtableUtil> kept(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TableUtilWindow, ACountStopsBetweenTablesOnRequest)
{
    TfmtableUtil* w = open();
    ASSERT_TRUE(w);
    int asked = 0;
    db::Session& session = *main->osOracle;
    const develop::RowCountRun run = develop::countRows(session, QStringLiteral("VOXA"), QString(), 0,
        [&asked](int done, int, const QString&) {
            ++asked;
            return done < 2;
        });
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.counted, 2);
    EXPECT_EQ(run.lines.size(), 2);
    EXPECT_EQ(asked, 3);
    EXPECT_GT(run.tables, 2);

    // The window's Stop button ends its count before the next table.
    bool clicked = false;
    QMetaObject::Connection c = QObject::connect(w->btStop, &QPushButton::clicked, w, [&clicked] { clicked = true; });
    QTimer::singleShot(0, w, [w] { w->btStop->click(); });
    ASSERT_TRUE(w->btRefreshClick());
    QObject::disconnect(c);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(w->laProgress->text().startsWith(QLatin1String("Stopped after"))) << w->laProgress->text().toStdString();
    EXPECT_FALSE(w->counting());
    EXPECT_FALSE(w->btStop->isEnabled());
}

TEST_F(TableUtilWindow, ATotalTheUserMayNotReadIsSaid)
{
    // MNOVAK may not read DBA_TABLES: the total says so instead of a number.
    db::Session s;
    s.setUserName(QStringLiteral("MNOVAK"));
    s.setPassword(QStringLiteral("MNOVAK"));
    s.setDatabase(QStringLiteral("DEMO"));
    s.logOn();
    const develop::RowTotal total = develop::applicationRowTotal(s);
    ASSERT_TRUE(total.problem.has_value());
    EXPECT_TRUE(total.problem->en.contains(QLatin1String("DBA_TABLES"))) << total.problem->en.toStdString();
    EXPECT_TRUE(total.problem->en.contains(QLatin1String("ORA-"))) << total.problem->en.toStdString();
    EXPECT_NE(total.problem->sl, total.problem->en);
}

class IndexCleanupWindow : public tabletools::TableToolsTest {
protected:
    TfmSQLUtl* open()
    {
        QAction* entry = main->menuItem(QStringLiteral("mmSQLUtil"));
        EXPECT_TRUE(entry->isVisible());
        EXPECT_TRUE(entry->isEnabled());
        entry->trigger();
        return newestWindow<TfmSQLUtl>();
    }
};

TEST_F(IndexCleanupWindow, ListsIndexesThatEnforceNoConstraintAndDropsThem)
{
    // A key whose index has a name of its own, and a plain index beside it.
    runCommitted(QStringLiteral("create table voxa.cl_t (a number, b number)"));
    runCommitted(QStringLiteral("alter table voxa.cl_t add constraint cl_t_pk primary key (a)"));
    runCommitted(QStringLiteral("alter index voxa.cl_t_pk rename to cl_odd_name"));
    runCommitted(QStringLiteral("create index voxa.cl_t_b on voxa.cl_t (b)"));
    TfmSQLUtl* w = open();
    ASSERT_TRUE(w);
    w->miDropIndexes->trigger();
    EXPECT_TRUE(w->pgDropIndexes->isVisible());
    EXPECT_EQ(w->edOwner->text(), QStringLiteral("VOXA"));

    ASSERT_TRUE(w->btRefreshClick());
    const QStringList all = w->listedIndexes();
    EXPECT_TRUE(all.contains(QStringLiteral("ITEMS_PRODUCT_I")));
    EXPECT_TRUE(all.contains(QStringLiteral("CL_T_B")));
    EXPECT_FALSE(all.contains(QStringLiteral("CL_ODD_NAME"))) << "it enforces CL_T_PK";
    EXPECT_FALSE(all.contains(QStringLiteral("CUSTOMERS_PK")));

    // Filtered to the test table, the drop asks with the number, drops and lists again.
    w->edTabFilter->setText(QStringLiteral("cl_"));
    ASSERT_TRUE(w->btRefreshClick());
    ASSERT_EQ(w->listedIndexes(), QStringList { "CL_T_B" });
    {
        ModalAnswers answers(7); // No: nothing dropped
        EXPECT_FALSE(w->btDropClick());
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts.first().contains(QLatin1String("1 indexes of VOXA"))) << answers.texts.first().toStdString();
    }
    EXPECT_EQ(w->listedIndexes(), QStringList { "CL_T_B" });
    {
        ModalAnswers answers(6);
        EXPECT_TRUE(w->btDropClick());
    }
    EXPECT_TRUE(w->listedIndexes().isEmpty());
    EXPECT_TRUE(column(QStringLiteral("select index_name from all_indexes where owner='VOXA' and index_name='CL_T_B'"))
                    .isEmpty());

    // Without an owner nothing is listed, and why is said.
    w->edOwner->clear();
    ModalAnswers answers;
    EXPECT_FALSE(w->btRefreshClick());
    ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 1; }));
    EXPECT_TRUE(answers.texts.first().contains(QLatin1String("owner"))) << answers.texts.first().toStdString();
}

TEST_F(IndexCleanupWindow, ADropThatFailsStopsAndSaysWhichWereDropped)
{
    runCommitted(QStringLiteral("create table voxa.cl_u (a number, b number, c number)"));
    runCommitted(QStringLiteral("create index voxa.cl_u_a on voxa.cl_u (a)"));
    runCommitted(QStringLiteral("create index voxa.cl_u_b on voxa.cl_u (b)"));
    runCommitted(QStringLiteral("create index voxa.cl_u_c on voxa.cl_u (c)"));
    TfmSQLUtl* w = open();
    ASSERT_TRUE(w);
    w->edTabFilter->setText(QStringLiteral("CL_U"));
    ASSERT_TRUE(w->btRefreshClick());
    ASSERT_EQ(w->listedIndexes(), (QStringList { "CL_U_A", "CL_U_B", "CL_U_C" }));
    // Another session drops the second one meanwhile.
    runCommitted(QStringLiteral("drop index voxa.cl_u_b"));
    ModalAnswers answers(6);
    EXPECT_FALSE(w->btDropClick());
    ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 2; }));
    EXPECT_TRUE(answers.texts.last().contains(QLatin1String("ERROR ON DELETING INDEX :CL_U_B")))
        << answers.texts.last().toStdString();
    EXPECT_TRUE(answers.texts.last().contains(QLatin1String("Dropped: CL_U_A")));
    EXPECT_EQ(w->listedIndexes(), QStringList { "CL_U_C" }) << "the list is read again";
}

} // namespace
