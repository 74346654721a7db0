// The cube job window on a fresh demo database, logged on as VOXA with the demo's cube company: the history read
// through the link KOCKA (four past processes, the last one done), the fill job started, run and stopped, and the
// job removed. Pictures of the window in both languages when DREMMOX_SHOTS_DIR is set.
#include "admin/Kocka.h"
#include "db/dataset.h"
#include "jobwindows_fixture.h"
#include "support/shots.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using jobwindows::JobDialogs;
using jobwindows::waitFor;

constexpr int kYes = 6;
constexpr int kNo = 7;

class CubeWindow : public jobwindows::JobWindowTest {
protected:
    TfmKocka* open(const QString& language = QStringLiteral("SLO"))
    {
        if (!main) {
            start("12.1", language);
            main->currCubeCompany = QStringLiteral("DEMO");
        }
        auto* w = qobject_cast<TfmKocka*>(admin::openCubeWindow(*main));
        EXPECT_TRUE(w);
        return w;
    }
    QString process(int id, const char* columns = "status || delnoizvedeno")
    {
        return value(QStringLiteral("select %1 from vexo_servis.zgodovina_log where proces_id = %2")
                         .arg(QLatin1String(columns))
                         .arg(id));
    }
    void addRunningProcess(int id)
    {
        run(QStringLiteral("insert into vexo_servis.zgodovina_log (proces_id, podjetje, status, delnoizvedeno, "
                           "trenutnostanjeprocesa, datumod, ustaviproces) values (%1, 'DEMO', 'I', 'N', 'PRODAJA', "
                           "sysdate - 1/24, 'N')")
                .arg(id));
        run(QStringLiteral("commit"));
    }
    QString jobs(const char* what = "count(*)")
    {
        return value(
            QStringLiteral("select %1 from dba_jobs where upper(what) like '%FILL_ETL_MDW%'").arg(QLatin1String(what)));
    }
    int historyRows(TfmKocka* w)
    {
        w->btRefreshZgod->click();
        w->dsZgod->fetchAll();
        return w->dsZgod->recordCount();
    }
};

TEST_F(CubeWindow, OpeningKeepsAFinishedProcessAndMarksOnlyAnAbandonedOne)
{
    JobDialogs dialogs;
    TfmKocka* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kocka strežnik  (VOXA@DEMO)"));
    EXPECT_EQ(w->edPodjetje->text(), QStringLiteral("DEMO"));
    EXPECT_EQ(
        w->edDatum->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 23:55"));
    EXPECT_EQ(w->edID->text(), QStringLiteral("4"));
    EXPECT_EQ(w->edStatus->text(), QStringLiteral("IZVEDENO"));
    EXPECT_EQ(process(4), QStringLiteral("ON"));
    EXPECT_FALSE(w->cbAutoOsvezi->isChecked());
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();

    // A process left "running" while no fill job runs did not end: the next window marks it, and only it.
    addRunningProcess(5);
    TfmKocka* second = open();
    EXPECT_NE(second, w);
    EXPECT_EQ(process(5, "status || delnoizvedeno || nvl(trenutnostanjeprocesa, '-') || nvl2(datumdo, 'E', '-')"),
        QStringLiteral("NP-E"));
    EXPECT_EQ(second->edStatus->text(), QStringLiteral("DELNO IZVEDENO Z NAPAKAMI"));
    EXPECT_EQ(process(4), QStringLiteral("ON"));
    // Closing only hides the window.
    second->close();
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(CubeWindow, StartListsTheJobAndASecondStartIsRefused)
{
    JobDialogs dialogs;
    TfmKocka* w = open();
    const QDate tomorrow = QDate::currentDate().addDays(1);
    w->edDatum->setText(QStringLiteral("31.02.2026 06:00"));
    w->btStart->click();
    EXPECT_EQ(dialogs.texts.value(0),
        QStringLiteral("Datum prvega zagona mora biti datum in ura v obliki DD.MM.YYYY HH24:MI."));
    EXPECT_EQ(jobs(), QStringLiteral("0"));

    w->edDatum->setText(tomorrow.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 06:00"));
    dialogs.reply(kNo);
    w->btStart->click();
    EXPECT_EQ(dialogs.texts.value(1), QStringLiteral("POTRDI ZAGON KOCKA STREŽNIKA !"));
    EXPECT_EQ(jobs(), QStringLiteral("0"));

    dialogs.reply(kYes);
    w->btStart->click();
    EXPECT_EQ(jobs("to_char(next_date, 'DD.MM.YYYY HH24:MI') || ' ' || interval || ' ' || log_user || ' ' || what"),
        tomorrow.toString(QStringLiteral("dd.MM.yyyy"))
            + QStringLiteral(" 06:00 TRUNC(SYSDATE+1) VOXA begin voxa.FILL_ETL_MDW('DEMO', 'TRUE'); end;"));
    EXPECT_FALSE(w->dbeJob->text().isEmpty());
    EXPECT_EQ(w->dbeUser->text(), QStringLiteral("VOXA"));

    dialogs.reply(kYes);
    w->btStart->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("NEUSPEŠEN ZAGON! KOCKA STREŽNIK JE ŽE V TEKU!"));
    EXPECT_EQ(jobs(), QStringLiteral("1"));
}

TEST_F(CubeWindow, CompanyWithAQuoteStaysALiteralOfTheJob)
{
    JobDialogs dialogs;
    TfmKocka* w = open();
    w->edPodjetje->setText(QStringLiteral("X'); voxa.p_archive_orders; --"));
    dialogs.reply(kYes);
    w->btStart->click();
    EXPECT_EQ(jobs("what"), QStringLiteral("begin voxa.FILL_ETL_MDW('X''); voxa.p_archive_orders; --', 'TRUE'); end;"));
}

TEST_F(CubeWindow, RunningFillShowsItsProgressAndStopsOnRequest)
{
    JobDialogs dialogs(kYes);
    TfmKocka* w = open();
    // Each step of the fill waits two seconds, so the run can be watched.
    run(QStringLiteral("update vexo_servis.kocka_param set pavza = 2"));
    run(QStringLiteral("commit"));
    w->btStart->click();
    const QString job = jobs("job");
    ASSERT_NE(job, QStringLiteral("0"));
    run(QStringLiteral("begin dbms_job.next_date(%1, sysdate); end;").arg(job));
    run(QStringLiteral("commit"));
    ASSERT_TRUE(waitFor(
        [&] {
            w->btRZadnjiClick();
            return w->edStatus->text() == QStringLiteral("V IZVAJANJU");
        },
        20000));
    EXPECT_EQ(w->edID->text(), QStringLiteral("5"));
    EXPECT_TRUE(w->cbAutoOsvezi->isChecked());
    EXPECT_TRUE(w->tiPipe->isActive());
    EXPECT_TRUE(w->tiOsvezi->isActive());
    EXPECT_TRUE(w->edAkcija->isVisible());
    EXPECT_TRUE(w->btUstaviProces->isVisible());
    // The pipe's counter arrives through the timer.
    ASSERT_TRUE(waitFor([&] { return w->edStevec->text().endsWith(QStringLiteral("/4")); }, 20000));

    // Hidden, the window sends nothing.
    w->hide();
    EXPECT_FALSE(w->tiPipe->isActive());
    EXPECT_FALSE(w->tiOsvezi->isActive());
    w->show();
    EXPECT_TRUE(w->tiPipe->isActive());

    w->btUstaviProces->click();
    EXPECT_EQ(process(5, "ustaviproces"), QStringLiteral("D"));
    ASSERT_TRUE(waitFor(
        [&] {
            // The window's own reading decides, so what it shows is the process's end.
            w->btRZadnjiClick();
            return !w->cbAutoOsvezi->isChecked();
        },
        20000));
    EXPECT_FALSE(w->cbAutoOsvezi->isChecked());
    EXPECT_FALSE(w->tiPipe->isActive());
    EXPECT_FALSE(w->btUstaviProces->isVisible());
    EXPECT_EQ(w->edStatus->text(), QString());
    EXPECT_EQ(process(5), QStringLiteral("UU"));
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from vexo_servis.zgodovina where proces_id = 5 and proces = 'LOGOUT'")),
        QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] { return value(QStringLiteral("select count(*) from dba_jobs_running")) == "0"; }, 20000));

    // The window's history lists the process's steps.
    w->cbZadnjiProces->setChecked(true);
    w->edCas->setText(QStringLiteral("0"));
    EXPECT_GE(historyRows(w), 1);
}

TEST_F(CubeWindow, HistoryFilters)
{
    JobDialogs dialogs;
    TfmKocka* w = open();
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    struct Case {
        const char* name;
        QString from, to, minutes, activity;
        bool failed, last;
        int rows;
    };
    // The demo's processes 1, 2 and 4 went through four steps each (PRODAJA 75 minutes, KUPCI without an activity),
    // process 3 was stopped after PRIPRAVA, process 2 failed in PRODAJA; process 4's last two steps were today.
    const Case cases[] = {
        { "the window's defaults: steps of an hour or more", "%", "%", "60", "%", false, false, 3 },
        { "every step, also those without an activity", "%", "%", "0", "%", false, false, 13 },
        { "an activity pattern leaves out the steps without one", "%", "%", "0", "etl%", false, false, 10 },
        { "only failed steps", "%", "%", "0", "%", true, false, 1 },
        { "only the last process", "%", "%", "0", "%", false, true, 4 },
        { "from today", today, "%", "0", "%", false, false, 2 },
        { "up to today's midnight", "%", today, "0", "%", false, false, 11 },
        { "nothing that long", "%", "%", "1000", "%", false, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->edDatOD->setText(c.from);
        w->edDatDO->setText(c.to);
        w->edCas->setText(c.minutes);
        w->edAktivnost->setText(c.activity);
        w->cbStatus->setChecked(c.failed);
        w->cbZadnjiProces->setChecked(c.last);
        EXPECT_EQ(historyRows(w), c.rows);
    }
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    // Newest first.
    w->cbZadnjiProces->setChecked(false);
    w->edCas->setText(QStringLiteral("0"));
    ASSERT_EQ(historyRows(w), 13);
    EXPECT_EQ(w->dsZgod->value(0, w->dsZgod->fieldIndex(QStringLiteral("PROCES_ID"))).toInt(), 4);

    // Filter values the server would refuse are stopped in the window, and the grid keeps what it showed.
    const int shown = historyRows(w);
    const std::pair<const char*, const char*> refused[] = {
        { "edDatOD", "Datum od in do sta % ali datum v obliki DD.MM.YYYY." },
        { "edCas", "Čas je celo število minut." },
    };
    for (const auto& [field, message] : refused) {
        w->findChild<QLineEdit*>(QLatin1String(field))->setText(QStringLiteral("32.13.2026"));
        w->btRefreshZgod->click();
        EXPECT_EQ(dialogs.texts.last(), QString::fromUtf8(message));
        EXPECT_EQ(w->dsZgod->recordCount(), shown);
        w->findChild<QLineEdit*>(QLatin1String(field))
            ->setText(QLatin1String(field) == QLatin1String("edCas") ? QStringLiteral("0") : QStringLiteral("%"));
    }
}

TEST_F(CubeWindow, StopJobOnlyByTheOwnerAndCommitted)
{
    JobDialogs dialogs;
    TfmKocka* w = open();
    dialogs.reply(kYes);
    w->btStart->click();
    ASSERT_EQ(jobs(), QStringLiteral("1"));
    addRunningProcess(5);
    w->btRZadnjiClick();
    ASSERT_EQ(w->edStatus->text(), QStringLiteral("V IZVAJANJU"));

    // Another user: refused, nothing marked.
    main->connUser = QStringLiteral("KATJA");
    w->btStopJob->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("Proces lahko prekine samo lastnik!"));
    EXPECT_EQ(jobs(), QStringLiteral("1"));
    EXPECT_EQ(process(5), QStringLiteral("IN"));

    // The owner answering No: nothing changes.
    main->connUser = QStringLiteral("VOXA");
    dialogs.reply(kNo);
    w->btStopJob->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("Zaustavljate proces?"));
    EXPECT_EQ(jobs(), QStringLiteral("1"));
    EXPECT_EQ(process(5), QStringLiteral("IN"));

    // Yes: removed and committed (another session no longer sees it), and the abandoned process is marked.
    dialogs.reply(kYes);
    w->btStopJob->click();
    EXPECT_EQ(dialogs.texts.last(), QStringLiteral("Uspešno ustavljen proces"));
    EXPECT_EQ(jobs(), QStringLiteral("0"));
    EXPECT_FALSE(main->osOracle->inTransaction());
    EXPECT_TRUE(w->dbeJob->text().isEmpty());
    EXPECT_EQ(process(5), QStringLiteral("NP"));
    EXPECT_EQ(process(4), QStringLiteral("ON"));
}

TEST_F(CubeWindow, ALinkSettingThatIsNoNameIsRefused)
{
    JobDialogs dialogs;
    start("12.1", QStringLiteral("ANG"));
    main->currCubeCompany = QStringLiteral("DEMO");
    main->currCubeLink = QStringLiteral("KOCKA; drop table x");
    TfmKocka* w = open();
    EXPECT_EQ(dialogs.texts.value(0),
        QStringLiteral("The setting CURR_CUBELINK is no database link name: KOCKA; drop table x"));
    EXPECT_TRUE(w->edID->text().isEmpty());
    EXPECT_EQ(w->btStart->text(), QStringLiteral("&Start process"));
}

TEST_F(CubeWindow, Pictures)
{
    const QString dir = testsupport::shotsDirectory();
    if (dir.isEmpty())
        GTEST_SKIP() << "DREMMOX_SHOTS_DIR is not set";
    for (const char* language : { "SLO", "ANG" }) {
        JobDialogs dialogs(kYes);
        TfmKocka* w = open(QString::fromLatin1(language));
        w->btStart->click();
        addRunningProcess(5);
        w->edCas->setText(QStringLiteral("0"));
        w->btRefreshZgodClick();
        w->btRZadnjiClick();
        w->edStevec->setText(QStringLiteral("2/4"));
        testsupport::saveShot(w, dir, QStringLiteral("cube_") + QLatin1String(language));
        TearDown();
        QDir(path(QStringLiteral("DEMO"))).removeRecursively();
    }
}

} // namespace
