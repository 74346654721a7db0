// The monitor window on a fresh demo database, logged on as VOXA: one monitor job at most, its removal by its owner,
// the warning and statement filters holding an apostrophe, and a posted change of the limits. Pictures in both
// languages when DREMMOX_SHOTS_DIR is set.
#include "admin/fmVexoMon.h"
#include "db/dataset.h"
#include "jobwindows_fixture.h"
#include "support/shots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <limits>

namespace {

using jobwindows::JobDialogs;

constexpr int kYes = 6;

class MonitorWindow : public jobwindows::JobWindowTest {
protected:
    TfmVexoMonitor* open(const QString& language = QStringLiteral("SLO"))
    {
        if (!main)
            start("12.1", language);
        auto* w = qobject_cast<TfmVexoMonitor*>(admin::openMonitorWindow(*main));
        EXPECT_TRUE(w);
        return w;
    }
    QString jobs(const char* what = "count(*)")
    {
        return value(
            QStringLiteral("select %1 from dba_jobs where upper(what) like '%VEXO_MON%'").arg(QLatin1String(what)));
    }
    static int rows(db::DataSet* set)
    {
        set->fetchAll();
        return set->recordCount();
    }
};

TEST_F(MonitorWindow, OneJobAtMostAndOnlyItsOwnerStopsIt)
{
    JobDialogs dialogs(kYes);
    TfmVexoMonitor* w = open();
    EXPECT_EQ(w->pcMain->currentWidget(), w->tsNastavitve);
    w->btStart->click();
    EXPECT_EQ(jobs(), QStringLiteral("1"));
    // The first run is a five-minute mark in the next five minutes; later runs every five minutes.
    EXPECT_EQ(
        jobs("to_char(next_date, 'MI') - 5 * trunc(to_char(next_date, 'MI') / 5) || ' ' || "
             "case when next_date > sysdate and next_date <= sysdate + 5/1440 then 'soon' end || ' ' || interval"),
        QStringLiteral("0 soon sysdate+1/(24*12)"));
    EXPECT_EQ(w->dbeUser->text(), QStringLiteral("VOXA"));
    w->btStart->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("Opravilo monitorja je že zagnano."));
    EXPECT_EQ(jobs(), QStringLiteral("1"));

    main->connUser = QStringLiteral("MNOVAK");
    w->btStop->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("Prijavite se kot uporabnik, ki je zagnal proces!"));
    EXPECT_EQ(jobs(), QStringLiteral("1"));
    main->connUser = QStringLiteral("VOXA");
    w->btStop->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("Ali res ustavljate opravilo?"));
    EXPECT_EQ(jobs(), QStringLiteral("0"));
    EXPECT_FALSE(main->osOracle->inTransaction());
}

TEST_F(MonitorWindow, FiltersHoldingAnApostropheAreValues)
{
    JobDialogs dialogs;
    TfmVexoMonitor* w = open();
    // Opening reads every list.
    EXPECT_GT(rows(w->quWarnings), 0);
    EXPECT_GT(rows(w->quTrans), 0);
    EXPECT_GT(rows(w->quLongQU), 0);
    const int notDeleted = rows(w->quWarnings);
    w->cbBrisani->setChecked(true);
    w->btRFWarnings->click();
    EXPECT_GT(rows(w->quWarnings), notDeleted);
    w->cbTip->setEditable(true);
    w->cbTip->setEditText(QStringLiteral("X' or 'a'='a"));
    w->btRFWarnings->click();
    EXPECT_EQ(rows(w->quWarnings), 0);
    w->edPogoj->setText(QStringLiteral("%' or 'a'='a"));
    w->btOsveziDQ->click();
    EXPECT_EQ(rows(w->quLongQU), 0);
    w->edPogoj->setText(QStringLiteral("%select%"));
    w->rbBufferGets->click();
    const int selects = rows(w->quLongQU);
    EXPECT_GT(selects, 0);
    qint64 previous = std::numeric_limits<qint64>::max();
    const int gets = w->quLongQU->fieldIndex(QStringLiteral("BUFFERGETS"));
    for (int r = 0; r < selects; ++r) {
        EXPECT_TRUE(w->quLongQU->value(r, w->quLongQU->fieldIndex(QStringLiteral("QU")))
                        .toString()
                        .toUpper()
                        .contains(QStringLiteral("SELECT")));
        EXPECT_LE(w->quLongQU->value(r, gets).toLongLong(), previous);
        previous = w->quLongQU->value(r, gets).toLongLong();
    }
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(MonitorWindow, PostedLimitsAreSaved)
{
    JobDialogs dialogs;
    TfmVexoMonitor* w = open(QStringLiteral("ANG"));
    EXPECT_EQ(w->btKonec->text(), QStringLiteral("&Close"));
    w->dbeMalaMeja->setText(QStringLiteral("150"));
    w->btPost->click();
    EXPECT_EQ(value(QStringLiteral("select ts_malameja from vexo_util.imon_param")), QStringLiteral("150"));
    w->dbeMalaMeja->setText(QStringLiteral("many"));
    w->btPost->click();
    EXPECT_TRUE(dialogs.texts.last().contains(QStringLiteral("ORA-01722"))) << dialogs.texts.last().toStdString();
    EXPECT_EQ(value(QStringLiteral("select ts_malameja from vexo_util.imon_param")), QStringLiteral("150"));
}

TEST_F(MonitorWindow, Pictures)
{
    const QString dir = testsupport::shotsDirectory();
    if (dir.isEmpty())
        GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
    for (const char* language : { "SLO", "ANG" }) {
        JobDialogs dialogs;
        TfmVexoMonitor* w = open(QString::fromLatin1(language));
        testsupport::saveShot(w, dir, QStringLiteral("monitor_settings_") + QLatin1String(language));
        w->pcMain->setCurrentWidget(w->tsOpozorila);
        testsupport::saveShot(w, dir, QStringLiteral("monitor_warnings_") + QLatin1String(language));
        w->pcMain->setCurrentWidget(w->tsDolge);
        testsupport::saveShot(w, dir, QStringLiteral("monitor_long_") + QLatin1String(language));
        TearDown();
        QDir(path(QStringLiteral("DEMO"))).removeRecursively();
    }
}

} // namespace
