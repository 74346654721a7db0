// The cube job window.
#include "admin/Kocka.h"

#include "admin/jobpanel.h"
#include "admin/serverjobs.h"
#include "admin/windowsupport.h"
#include "db/dataset.h"
#include "db/displaytext.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "shell/Main.h"
#include "shell/themedgrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

db::Session& mainSession()
{
    return *fmMain->osOracle;
}

} // namespace

TfmKocka::TfmKocka(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("fmKocka"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    using admin::button;
    using admin::edit;
    using admin::label;
    using admin::readOnly;

    auto* jobBox = new QGroupBox(this);
    jobBox->setObjectName(QStringLiteral("gbJob"));
    laPodjetje = label(jobBox, "laPodjetje", {});
    edPodjetje = edit(jobBox, "edPodjetje");
    laDatum = label(jobBox, "laDatum", {});
    edDatum = edit(jobBox, "edDatum");
    edDatum->setInputMask(QStringLiteral("99.99.9999 99:99"));
    btStart = button(jobBox, "btStart", {});
    btJobRefresh = button(jobBox, "btJobRefresh", {});
    btStopJob = button(jobBox, "btStopJob", {});
    laJob = label(jobBox, "laJob", {});
    laUser = label(jobBox, "laUser", {});
    laNextDate = label(jobBox, "laNextDate", {});
    laBroken = label(jobBox, "laBroken", {});
    laLastDate = label(jobBox, "laLastDate", {});
    laThisDate = label(jobBox, "laThisDate", {});
    laTotalTime = label(jobBox, "laTotalTime", {});
    laFailures = label(jobBox, "laFailures", {});
    using F = Field;
    makeJobFields(jobBox,
        { F::Job, F::User, F::NextDate, F::Broken, F::What, F::LastDate, F::ThisDate, F::TotalTime, F::Failures });
    auto* jobGrid = new QGridLayout(jobBox);
    jobGrid->addWidget(laPodjetje, 0, 0);
    jobGrid->addWidget(edPodjetje, 0, 1);
    jobGrid->addWidget(laDatum, 0, 2);
    jobGrid->addWidget(edDatum, 0, 3);
    auto* jobButtons = new QHBoxLayout;
    jobButtons->addWidget(btStart);
    jobButtons->addWidget(btJobRefresh);
    jobButtons->addWidget(btStopJob);
    jobButtons->addStretch(1);
    jobGrid->addLayout(jobButtons, 0, 4, 1, 2);
    jobGrid->addWidget(laJob, 1, 0);
    jobGrid->addWidget(dbeJob, 1, 1);
    jobGrid->addWidget(laUser, 1, 2);
    jobGrid->addWidget(dbeUser, 1, 3);
    jobGrid->addWidget(laNextDate, 1, 4);
    jobGrid->addWidget(dbeNextDate, 1, 5);
    jobGrid->addWidget(laBroken, 2, 0);
    jobGrid->addWidget(dbeBroken, 2, 1);
    jobGrid->addWidget(dbeWhat, 2, 2, 1, 4);
    jobGrid->addWidget(laLastDate, 3, 0);
    jobGrid->addWidget(dbeLastDate, 3, 1);
    jobGrid->addWidget(laThisDate, 3, 2);
    jobGrid->addWidget(dbeThisDate, 3, 3);
    jobGrid->addWidget(laTotalTime, 3, 4);
    jobGrid->addWidget(dbeTotalTime, 3, 5);
    jobGrid->addWidget(laFailures, 4, 0);
    jobGrid->addWidget(dbeFailures, 4, 1);
    jobGrid->setColumnStretch(1, 1);
    jobGrid->setColumnStretch(3, 1);
    jobGrid->setColumnStretch(5, 1);

    auto* processBox = new QGroupBox(this);
    processBox->setObjectName(QStringLiteral("gbProcess"));
    laZadnji = label(processBox, "laZadnji", {});
    edID = readOnly(edit(processBox, "edID"));
    edID->setMaximumWidth(80);
    edStatus = readOnly(edit(processBox, "edStatus"));
    edStatus->setMinimumWidth(190);
    edStatus->setMaximumWidth(230);
    btRZadnji = button(processBox, "btRZadnji", {});
    edAkcija = readOnly(edit(processBox, "edAkcija"));
    edStevec = readOnly(edit(processBox, "edStevec"));
    edAkcija->setMinimumWidth(110);
    edStevec->setMaximumWidth(60);
    btUstaviProces = button(processBox, "btUstaviProces", {});
    cbAutoOsvezi = new QCheckBox(processBox);
    cbAutoOsvezi->setObjectName(QStringLiteral("cbAutoOsvezi"));
    auto* processRow = new QHBoxLayout(processBox);
    processRow->addWidget(laZadnji);
    processRow->addWidget(edID);
    processRow->addWidget(edStatus);
    processRow->addWidget(btRZadnji);
    processRow->addWidget(edAkcija);
    processRow->addWidget(edStevec);
    processRow->addWidget(btUstaviProces);
    processRow->addStretch(1);
    processRow->addWidget(cbAutoOsvezi);
    edAkcija->hide();
    edStevec->hide();
    btUstaviProces->hide();

    auto* historyBox = new QGroupBox(this);
    historyBox->setObjectName(QStringLiteral("gbHistory"));
    laDatOD = label(historyBox, "laDatOD", {});
    edDatOD = edit(historyBox, "edDatOD");
    laDatDO = label(historyBox, "laDatDO", {});
    edDatDO = edit(historyBox, "edDatDO");
    laCas = label(historyBox, "laCas", {});
    edCas = edit(historyBox, "edCas");
    laMin = label(historyBox, "laMin", {});
    laAktivnost = label(historyBox, "laAktivnost", {});
    edAktivnost = edit(historyBox, "edAktivnost", true);
    cbStatus = new QCheckBox(historyBox);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbZadnjiProces = new QCheckBox(historyBox);
    cbZadnjiProces->setObjectName(QStringLiteral("cbZadnjiProces"));
    btRefreshZgod = button(historyBox, "btRefreshZgod", {});
    edDatOD->setText(QStringLiteral("%"));
    edDatDO->setText(QStringLiteral("%"));
    edCas->setText(QStringLiteral("60"));
    edAktivnost->setText(QStringLiteral("%"));
    for (QLineEdit* e : { edDatOD, edDatDO })
        e->setMaximumWidth(110);
    edCas->setMaximumWidth(60);
    dsZgod = new db::DataSet(fmMain ? fmMain->osOracle : nullptr, this);
    dsZgod->setReadOnly(true);
    dbgZgod = admin::dataGrid(historyBox, "dbgZgod", dsZgod);
    dbgZgod->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (fmMain)
        admin::setFieldTitles(dsZgod, *fmMain,
            { { "ZGODOVINA_ID", "ID", "ID" }, { "PROCES_ID", "Process", "Proces" }, { "PROCES", "Step", "Korak" },
                { "DATUM", "Date", "Datum" }, { "CAS", "Minutes", "Čas (min)" },
                { "AKTIVNOST", "Activity", "Aktivnost" }, { "STATUS", "Status", "Status" } });
    auto* filters = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*> { laDatOD, edDatOD, laDatDO, edDatDO, laCas, edCas, laMin,
             laAktivnost, edAktivnost, cbStatus, cbZadnjiProces })
        filters->addWidget(w);
    filters->addStretch(1);
    filters->addWidget(btRefreshZgod);
    auto* history = new QVBoxLayout(historyBox);
    history->addLayout(filters);
    history->addWidget(dbgZgod, 1);

    btKonec = button(this, "btKonec", {});
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btKonec);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(jobBox);
    layout->addWidget(processBox);
    layout->addWidget(historyBox, 1);
    layout->addLayout(bottom);

    tiOsvezi = new QTimer(this);
    tiOsvezi->setObjectName(QStringLiteral("tiOsvezi"));
    tiOsvezi->setInterval(10000);
    tiPipe = new QTimer(this);
    tiPipe->setObjectName(QStringLiteral("tiPipe"));
    tiPipe->setInterval(500);

    connect(btStart, &QPushButton::clicked, this, [this] { btStartClick(); });
    connect(btJobRefresh, &QPushButton::clicked, this, [this] { JobRefresh(); });
    connect(btStopJob, &QPushButton::clicked, this, [this] { btStopJobClick(); });
    connect(btRZadnji, &QPushButton::clicked, this, [this] { btRZadnjiClick(); });
    connect(btRefreshZgod, &QPushButton::clicked, this, [this] { btRefreshZgodClick(); });
    connect(btUstaviProces, &QPushButton::clicked, this, [this] { btUstaviProcesClick(); });
    connect(cbAutoOsvezi, &QCheckBox::toggled, this, [this] { cbAutoOsveziClick(); });
    connect(btKonec, &QPushButton::clicked, this, [this] { hide(); });
    connect(tiOsvezi, &QTimer::timeout, this, [this] { tiOsveziTimer(); });
    connect(tiPipe, &QTimer::timeout, this, [this] { tiPipeTimer(); });
    // Esc is the Stop job button's, as in the designed window.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, btStopJob, &QPushButton::click);

    setLanguageTexts();
    resize(1000, 640);
    creation();
}

TfmKocka::~TfmKocka() = default;

void TfmKocka::setLanguageTexts()
{
    language = fmMain ? fmMain->currLanguage : QString();
    const bool slo = language == QLatin1String("SLO");
    auto t = [slo](const char* sl, const char* en) { return slo ? QString::fromUtf8(sl) : QString::fromUtf8(en); };
    setWindowTitle(t("Kocka strežnik", "Cube server"));
    laPodjetje->setText(t("Podjetje : ", "Company : "));
    laDatum->setText(t("Datum:", "Date:"));
    btStart->setText(t("&Zagon procesa", "&Start process"));
    btJobRefresh->setText(t("Osveži", "Refresh"));
    btStopJob->setText(t("Prekini proces", "Stop process"));
    laJob->setText(QStringLiteral("JOB : "));
    laUser->setText(t("User : ", "User : "));
    laNextDate->setText(t("Naslednji dat.: ", "Next date: "));
    laBroken->setText(QStringLiteral("Broken :"));
    laLastDate->setText(t("Zadnji dat.:", "Last date:"));
    laThisDate->setText(t("Trenutni dat.:", "This date:"));
    laTotalTime->setText(t("Celotni čas:", "Total time:"));
    laFailures->setText(t("Napak:", "Failures:"));
    btRZadnji->setText(t("Osveži", "Refresh"));
    btRZadnji->setToolTip(t("Osvežitev zadnjega procesa", "Refresh the last process"));
    laZadnji->setText(t("Zadnji proces ", "Last process "));
    btUstaviProces->setText(t("&Ustavi izvajanje celotne kocke", "&Stop the whole cube's run"));
    cbAutoOsvezi->setText(t("Avtomatsko osveževanje", "Automatic refresh"));
    laDatOD->setText(t("Datum od :", "Date from :"));
    laDatDO->setText(t("do:", "to:"));
    laCas->setText(t("Čas>=", "Time>="));
    laMin->setText(QStringLiteral("min"));
    laAktivnost->setText(t("Aktivnost :", "Activity :"));
    cbStatus->setText(t("samo napake", "only errors"));
    cbZadnjiProces->setText(t("prikaz samo zadnjega procesa", "only the last process"));
    btRefreshZgod->setText(t("&Osveži zgodovino", "Refresh &history"));
    btKonec->setText(t("&Konec", "&Close"));

    nizNoRight = t("NIMATE DOVOLJENJA ZA ZAGON KOCKA STREŽNIKA", "YOU MAY NOT START THE CUBE SERVER");
    nizConfirmStart = t("POTRDI ZAGON KOCKA STREŽNIKA !", "CONFIRM THE START OF THE CUBE SERVER !");
    nizExists = t("NEUSPEŠEN ZAGON! KOCKA STREŽNIK JE ŽE V TEKU!", "START FAILED! THE CUBE SERVER IS RUNNING ALREADY!");
    nizStartFailed = t("NEUSPEŠEN ZAGON KOCKA STREŽNIKA", "THE CUBE SERVER COULD NOT BE STARTED");
    nizOwnerOnly = t("Proces lahko prekine samo lastnik!", "Only the job's owner may stop the process!");
    nizConfirmStop = t("Zaustavljate proces?", "Stop the process?");
    nizStopped = t("Uspešno ustavljen proces", "The process was stopped");
    nizNotStopped = t("Neuspešno ustavljen proces", "The process could not be stopped");
    nizStillRunning = t("Posel kocke je odstranjen, polnjenje kocke pa še teče. Naj se ustavi pred naslednjim korakom?",
        "The cube's job is removed, but the cube's fill is still running. Shall it stop before its next step?");
    nizFirstRun = t("Datum prvega zagona mora biti datum in ura v obliki DD.MM.YYYY HH24:MI.",
        "The first run must be a date and time in the form DD.MM.YYYY HH24:MI.");
    nizHistoryDate = t("Datum od in do sta % ali datum v obliki DD.MM.YYYY.",
        "The dates from and to are % or a date in the form DD.MM.YYYY.");
    nizMinutes = t("Čas je celo število minut.", "The time is a whole number of minutes.");
    nizLink = t(
        "Nastavitev CURR_CUBELINK ni ime povezave baze: %1", "The setting CURR_CUBELINK is no database link name: %1");
    nizAutoOff = t("Avtomatsko osveževanje je izklopljeno:\n%1", "The automatic refresh was switched off:\n%1");
}

void TfmKocka::notice(const QString& text, bool error)
{
    admin::ShowNotice(text, language, error);
}

bool TfmKocka::ask(const QString& question)
{
    // The main window's question: Yes answers true.
    return fmMain->sporocilo(question);
}

bool TfmKocka::linkReady()
{
    if (!link.isEmpty())
        return true;
    const QString setting = fmMain ? fmMain->currCubeLink : QString();
    if (const auto name = admin::cubeLinkName(setting)) {
        link = *name;
        return true;
    }
    notice(nizLink.arg(setting), true);
    return false;
}

void TfmKocka::creation()
{
    if (!fmMain || !fmMain->osOracle || !fmMain->osOracle->connected())
        return;
    setWindowTitle(admin::captionWithLogon(*fmMain, windowTitle()));
    edPodjetje->setText(fmMain->currCubeCompany);
    try {
        db::Query q(&mainSession());
        q.setSql(QStringLiteral("select to_char(sysdate,'DD.MM.YYYY') datum from dual"));
        q.execute();
        edDatum->setText(q.field(0).toString() + QStringLiteral(" 23:55"));
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
    }
    JobRefresh();
    if (!linkReady())
        return;
    btRefreshZgodClick();
    btRZadnjiClick();
    markIfAbandoned();
}

void TfmKocka::markIfAbandoned()
{
    // Only a process still shown running while no fill job runs was left unfinished: it is marked partly done with
    // errors. A finished process keeps its status.
    bool ok = false;
    const qint64 id = edID->text().toLongLong(&ok);
    if (!ok || !linkReady())
        return;
    try {
        const admin::CubeProcess last = admin::readLastProcess(mainSession(), link);
        if (!last.found || last.id != id || last.status != QLatin1String("I")
            || admin::runningFillJobs(mainSession()) > 0)
            return;
        if (!fmMain->confirmMainSessionEnd(this, laZadnji->text().trimmed()))
            return;
        if (admin::markLastProcess(mainSession(), link, id))
            btRZadnjiClick();
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
    }
}

void TfmKocka::JobRefresh()
{
    try {
        job = admin::readCubeJob(mainSession());
    } catch (const db::OracleError& e) {
        job = {};
        notice(e.message(), true);
    }
    showJob(job);
}

void TfmKocka::btStartClick()
{
    try {
        if (!admin::mayStartServer(mainSession(), fmMain->connUser)) {
            notice(nizNoRight);
            return;
        }
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
        return;
    }
    if (!admin::validFirstRun(edDatum->text())) {
        notice(nizFirstRun);
        edDatum->setFocus();
        return;
    }
    if (!ask(nizConfirmStart))
        return;
    // The start commits the main session.
    if (!fmMain->confirmMainSessionEnd(this, btStart->text().remove(QLatin1Char('&'))))
        return;
    try {
        if (!admin::startCubeJob(mainSession(), edPodjetje->text(), edDatum->text()))
            notice(nizExists);
    } catch (const db::OracleError& e) {
        notice(nizStartFailed + QStringLiteral("\n") + e.message(), true);
    }
    JobRefresh();
}

void TfmKocka::btStopJobClick()
{
    JobRefresh();
    if (!job.found)
        return;
    if (fmMain->connUser != job.user) {
        notice(nizOwnerOnly);
        return;
    }
    if (!ask(nizConfirmStop)) {
        JobRefresh();
        return;
    }
    if (!fmMain->confirmMainSessionEnd(this, btStopJob->text().remove(QLatin1Char('&')))) {
        JobRefresh();
        return;
    }
    bool fillRunning = false;
    try {
        fillRunning = admin::runningFillJobs(mainSession()) > 0;
        if (!admin::removeListedJob(mainSession(), job.job)) {
            notice(nizNotStopped, true);
            JobRefresh();
            return;
        }
    } catch (const db::OracleError& e) {
        notice(nizNotStopped + QStringLiteral("\n") + e.message(), true);
        JobRefresh();
        return;
    }
    notice(nizStopped);
    JobRefresh();
    if (!linkReady())
        return;
    if (fillRunning) {
        // Removing the job does not end a run: the fill is asked to stop between two steps, if the user wants.
        btRZadnjiClick();
        if (nJobZadnji > 0 && ask(nizStillRunning))
            btUstaviProcesClick();
        return;
    }
    btRZadnjiClick();
    markIfAbandoned();
}

void TfmKocka::btRZadnjiClick()
{
    if (!linkReady())
        return;
    admin::CubeProcess p;
    try {
        p = admin::readLastProcess(mainSession(), link);
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
        return;
    }
    nJobZadnji = p.found ? p.id : 0;
    edID->setText(p.found ? QString::number(p.id) : QString());
    edAkcija->hide();
    edStevec->hide();
    btUstaviProces->hide();
    const admin::CubeStatus s = admin::cubeStatus(p.status, p.partlyDone, language == QLatin1String("SLO"));
    if (p.status == QLatin1String("I")) {
        edAkcija->setText(p.step);
        edAkcija->show();
        edStevec->show();
        btUstaviProces->setVisible(p.stopRequested != QLatin1String("D"));
    }
    if (s.refresh == admin::CubeStatus::Refresh::On)
        setAutoRefresh(true);
    else if (s.refresh == admin::CubeStatus::Refresh::Off)
        setAutoRefresh(false);
    edStatus->setText(s.text);
}

void TfmKocka::btRefreshZgodClick()
{
    if (!linkReady())
        return;
    if (!admin::validHistoryDate(edDatOD->text()) || !admin::validHistoryDate(edDatDO->text())) {
        notice(nizHistoryDate);
        return;
    }
    bool minutesOk = false;
    edCas->text().trimmed().toLongLong(&minutesOk);
    if (!minutesOk) {
        notice(nizMinutes);
        edCas->setFocus();
        return;
    }
    admin::CubeHistoryFilter f;
    f.from = edDatOD->text();
    f.to = edDatDO->text();
    f.minutes = edCas->text();
    f.activity = edAktivnost->text();
    f.onlyFailed = cbStatus->isChecked();
    f.onlyProcess = cbZadnjiProces->isChecked() ? edID->text().toLongLong() : 0;
    try {
        dsZgod->close();
        dsZgod->setSession(fmMain->osOracle);
        dsZgod->setDisplayFormat(QStringLiteral("DATUM"), db::dateTimeFormat(mainSession().dateFormat()));
        admin::applyBinds(*dsZgod, admin::cubeHistoryQuery(link, f));
        dsZgod->open();
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
        return;
    }
    admin::fitColumns(dbgZgod, 40);
}

void TfmKocka::btUstaviProcesClick()
{
    if (nJobZadnji <= 0 || !linkReady())
        return;
    if (!fmMain->confirmMainSessionEnd(this, btUstaviProces->text().remove(QLatin1Char('&'))))
        return;
    try {
        admin::requestProcessStop(mainSession(), link, nJobZadnji);
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
    }
}

void TfmKocka::timedFailure(const QString& message)
{
    setAutoRefresh(false);
    notice(nizAutoOff.arg(message), true);
}

void TfmKocka::tiOsveziTimer()
{
    if (!isVisible() || !linkReady())
        return;
    try {
        admin::readLastProcess(mainSession(), link);
    } catch (const db::OracleError& e) {
        timedFailure(e.message());
        return;
    }
    btRZadnjiClick();
}

void TfmKocka::tiPipeTimer()
{
    if (!isVisible())
        return;
    try {
        const QString counter = admin::readProgress(mainSession());
        if (!counter.isEmpty())
            edStevec->setText(counter);
    } catch (const db::OracleError& e) {
        timedFailure(e.message());
    }
}

void TfmKocka::setAutoRefresh(bool on)
{
    if (cbAutoOsvezi->isChecked() != on)
        cbAutoOsvezi->setChecked(on); // runs cbAutoOsveziClick
    else
        followTimers();
}

void TfmKocka::cbAutoOsveziClick()
{
    followTimers();
}

void TfmKocka::followTimers()
{
    // The timers run only while the window is on screen: a hidden window sends no statement.
    const bool run = cbAutoOsvezi->isChecked() && isVisible();
    for (QTimer* t : { tiOsvezi, tiPipe }) {
        if (run && !t->isActive())
            t->start();
        else if (!run)
            t->stop();
    }
}

void TfmKocka::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    followTimers();
}

void TfmKocka::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    followTimers();
}

void TfmKocka::closeEvent(QCloseEvent* e)
{
    // Closing only hides the window.
    e->accept();
    hide();
}
