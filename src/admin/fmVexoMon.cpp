// The monitor window.
#include "admin/fmVexoMon.h"

#include "admin/jobpanel.h"
#include "admin/kockalogic.h"
#include "admin/listedjobstop.h"
#include "admin/serverjobs.h"
#include "admin/windowsupport.h"
#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "shell/Main.h"
#include "shell/serverobjects.h"
#include "shell/themedgrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

db::Session& mainSession()
{
    return *fmMain->osOracle;
}

QPlainTextEdit* memo(QWidget* parent, const char* name)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setMaximumHeight(90);
    return m;
}

} // namespace

TfmVexoMonitor::TfmVexoMonitor(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("fmVexoMonitor"));
    using admin::button;
    using admin::edit;
    using admin::label;
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsOpozorila = new QWidget(pcMain);
    tsOpozorila->setObjectName(QStringLiteral("tsOpozorila"));
    tsNastavitve = new QWidget(pcMain);
    tsNastavitve->setObjectName(QStringLiteral("tsNastavitve"));
    tsTrans = new QWidget(pcMain);
    tsTrans->setObjectName(QStringLiteral("tsTrans"));
    tsDolge = new QWidget(pcMain);
    tsDolge->setObjectName(QStringLiteral("tsDolge"));
    pcMain->addTab(tsOpozorila, QString());
    pcMain->addTab(tsNastavitve, QString());
    pcMain->addTab(tsTrans, QString());
    pcMain->addTab(tsDolge, QString());
    pcMain->setCurrentWidget(tsNastavitve);
    const auto session = fmMain ? fmMain->osOracle : nullptr;

    // Warnings.
    laTip = label(tsOpozorila, "laTip", QStringLiteral("Tip: "));
    cbTip = new QComboBox(tsOpozorila);
    cbTip->setObjectName(QStringLiteral("cbTip"));
    cbTip->addItems({ QStringLiteral("*"), QStringLiteral("TS_FREESPACE"), QStringLiteral("DOLGEPOIZVEDBE"),
        QStringLiteral("TRANSAKCIJE") });
    laDatumOD = label(tsOpozorila, "laDatumOD", {});
    edDatumOD = edit(tsOpozorila, "edDatumOD");
    edDatumOD->setMaximumWidth(110);
    cbBrisani = new QCheckBox(tsOpozorila);
    cbBrisani->setObjectName(QStringLiteral("cbBrisani"));
    btRFWarnings = button(tsOpozorila, "btRFWarnings", {});
    quWarnings = new db::DataSet(session, this);
    quWarnings->setReadOnly(true);
    dbgWarnings = admin::dataGrid(tsOpozorila, "dbgWarnings", quWarnings);
    auto* warningRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*> { laTip, cbTip, laDatumOD, edDatumOD, cbBrisani })
        warningRow->addWidget(w);
    warningRow->addStretch(1);
    warningRow->addWidget(btRFWarnings);
    auto* warnings = new QVBoxLayout(tsOpozorila);
    warnings->addLayout(warningRow);
    warnings->addWidget(dbgWarnings, 1);

    // Settings: the job and the limits.
    laJob = label(tsNastavitve, "laJob", QStringLiteral("JOB : "));
    laUser = label(tsNastavitve, "laUser", QStringLiteral("User : "));
    laBroken = label(tsNastavitve, "laBroken", QStringLiteral("Broken :"));
    laLastDate = label(tsNastavitve, "laLastDate", QStringLiteral("Last Date: "));
    laNextDate = label(tsNastavitve, "laNextDate", QStringLiteral("Next Date: "));
    laFailures = label(tsNastavitve, "laFailures", {});
    using F = Field;
    makeJobFields(tsNastavitve, { F::Job, F::User, F::Broken, F::LastDate, F::NextDate, F::Failures, F::What });
    btStart = button(tsNastavitve, "btStart", QStringLiteral("&Start Job"));
    btStop = button(tsNastavitve, "btStop", QStringLiteral("&Stop Job"));
    btJobRefresh = button(tsNastavitve, "btJobRefresh", {});
    laTablespaces = label(tsNastavitve, "laTablespaces", QStringLiteral("TableSpaces : "));
    dbeTablespaces = edit(tsNastavitve, "dbeTablespaces", true);
    laTsHint = label(tsNastavitve, "laTsHint", QStringLiteral("(  VOXA_INX; VOXA_KAT; VOXA_PR; .....  )"));
    laMala = label(tsNastavitve, "laMala", {});
    dbeMalaMeja = edit(tsNastavitve, "dbeMalaMeja");
    laMb1 = label(tsNastavitve, "laMb1", QStringLiteral("Mb"));
    laVelika = label(tsNastavitve, "laVelika", {});
    dbeVelikaMeja = edit(tsNastavitve, "dbeVelikaMeja");
    laMb2 = label(tsNastavitve, "laMb2", QStringLiteral("Mb"));
    btPost = button(tsNastavitve, "btPost", {});
    btCancel = button(tsNastavitve, "btCancel", {});
    btRefresh = button(tsNastavitve, "btRefresh", {});
    auto* settings = new QGridLayout(tsNastavitve);
    settings->addWidget(laJob, 0, 0);
    settings->addWidget(dbeJob, 0, 1);
    settings->addWidget(laUser, 0, 2);
    settings->addWidget(dbeUser, 0, 3);
    settings->addWidget(laBroken, 0, 4);
    settings->addWidget(dbeBroken, 0, 5);
    settings->addWidget(laLastDate, 1, 0);
    settings->addWidget(dbeLastDate, 1, 1);
    settings->addWidget(laNextDate, 1, 2);
    settings->addWidget(dbeNextDate, 1, 3);
    settings->addWidget(laFailures, 1, 4);
    settings->addWidget(dbeFailures, 1, 5);
    settings->addWidget(dbeWhat, 2, 0, 1, 6);
    auto* jobButtons = new QHBoxLayout;
    jobButtons->addWidget(btStart);
    jobButtons->addWidget(btStop);
    jobButtons->addWidget(btJobRefresh);
    jobButtons->addStretch(1);
    settings->addLayout(jobButtons, 3, 0, 1, 6);
    settings->addWidget(laTablespaces, 4, 0);
    settings->addWidget(dbeTablespaces, 4, 1, 1, 3);
    settings->addWidget(laTsHint, 4, 4, 1, 2);
    settings->addWidget(laMala, 5, 0);
    settings->addWidget(dbeMalaMeja, 5, 1);
    settings->addWidget(laMb1, 5, 2);
    settings->addWidget(laVelika, 6, 0);
    settings->addWidget(dbeVelikaMeja, 6, 1);
    settings->addWidget(laMb2, 6, 2);
    auto* navigator = new QHBoxLayout;
    navigator->addWidget(btPost);
    navigator->addWidget(btCancel);
    navigator->addWidget(btRefresh);
    navigator->addStretch(1);
    settings->addLayout(navigator, 7, 1, 1, 5);
    settings->setRowStretch(8, 1);
    settings->setColumnStretch(1, 1);
    settings->setColumnStretch(3, 1);
    settings->setColumnStretch(5, 1);

    // Long transactions.
    quTrans = new db::DataSet(session, this);
    quTrans->setReadOnly(true);
    dbgTrans = admin::dataGrid(tsTrans, "dbgTrans", quTrans);
    meTables = memo(tsTrans, "meTables");
    btRefreshTrans = button(tsTrans, "btRefreshTrans", {});
    auto* trans = new QVBoxLayout(tsTrans);
    auto* transRow = new QHBoxLayout;
    transRow->addStretch(1);
    transRow->addWidget(btRefreshTrans);
    trans->addLayout(transRow);
    trans->addWidget(dbgTrans, 1);
    trans->addWidget(meTables);

    // Expensive statements.
    laRazvrsceno = label(tsDolge, "laRazvrsceno", {});
    rbQU = new QRadioButton(QStringLiteral("QU"), tsDolge);
    rbQU->setObjectName(QStringLiteral("rbQU"));
    rbQU->setChecked(true);
    rbExecutions = new QRadioButton(QStringLiteral("executions"), tsDolge);
    rbExecutions->setObjectName(QStringLiteral("rbExecutions"));
    rbRowsperexec = new QRadioButton(QStringLiteral("rowsperexec"), tsDolge);
    rbRowsperexec->setObjectName(QStringLiteral("rbRowsperexec"));
    rbBufferGets = new QRadioButton(QStringLiteral("buffergets"), tsDolge);
    rbBufferGets->setObjectName(QStringLiteral("rbBufferGets"));
    rbRowsProcessed = new QRadioButton(QStringLiteral("rowsprocessed"), tsDolge);
    rbRowsProcessed->setObjectName(QStringLiteral("rbRowsProcessed"));
    laPogoj = label(tsDolge, "laPogoj", {});
    edPogoj = edit(tsDolge, "edPogoj");
    edPogoj->setText(QStringLiteral("%"));
    btOsveziDQ = button(tsDolge, "btOsveziDQ", {});
    quLongQU = new db::DataSet(session, this);
    quLongQU->setReadOnly(true);
    dbgLongQU = admin::dataGrid(tsDolge, "dbgLongQU", quLongQU);
    meQU = memo(tsDolge, "meQU");
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(laRazvrsceno);
    for (QRadioButton* r : { rbQU, rbExecutions, rbRowsperexec, rbBufferGets, rbRowsProcessed }) {
        orderRow->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { btOsveziDQClick(); });
    }
    orderRow->addWidget(laPogoj);
    orderRow->addWidget(edPogoj, 1);
    orderRow->addWidget(btOsveziDQ);
    auto* dolge = new QVBoxLayout(tsDolge);
    dolge->addLayout(orderRow);
    dolge->addWidget(dbgLongQU, 1);
    dolge->addWidget(meQU);

    btKonec = button(this, "btKonec", {});
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btKonec);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMain, 1);
    layout->addLayout(bottom);

    connect(btStart, &QPushButton::clicked, this, [this] { btStartClick(); });
    connect(btStop, &QPushButton::clicked, this, [this] { btStopClick(); });
    connect(btJobRefresh, &QPushButton::clicked, this, [this] { RefreshJobs(); });
    connect(btPost, &QPushButton::clicked, this, [this] { btPostClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { loadParams(); });
    connect(btRefresh, &QPushButton::clicked, this, [this] { RefreshJobs(); });
    connect(btRFWarnings, &QPushButton::clicked, this, [this] { btRFWarningsClick(); });
    connect(btRefreshTrans, &QPushButton::clicked, this, [this] { btRefreshTransClick(); });
    connect(btOsveziDQ, &QPushButton::clicked, this, [this] { btOsveziDQClick(); });
    connect(btKonec, &QPushButton::clicked, this, [this] { hide(); });
    connect(quTrans, &db::DataSet::currentChanged, this, [this] {
        meTables->setPlainText(quTrans->active() && quTrans->recNo() > 0
                ? quTrans->fieldValue(QStringLiteral("TABLES")).toString()
                : QString());
    });
    connect(quLongQU, &db::DataSet::currentChanged, this, [this] {
        meQU->setPlainText(quLongQU->active() && quLongQU->recNo() > 0
                ? quLongQU->fieldValue(QStringLiteral("QU")).toString()
                : QString());
    });

    setLanguageTexts();
    resize(900, 600);
    if (fmMain && fmMain->osOracle && fmMain->osOracle->connected())
        RefreshJobs();
}

TfmVexoMonitor::~TfmVexoMonitor() = default;

void TfmVexoMonitor::setLanguageTexts()
{
    language = fmMain ? fmMain->currLanguage : QString();
    const bool slo = language == QLatin1String("SLO");
    auto t = [slo](const char* sl, const char* en) { return slo ? QString::fromUtf8(sl) : QString::fromUtf8(en); };
    setWindowTitle(QStringLiteral("VexoMon"));
    pcMain->setTabText(0, t("Opozorila", "Warnings"));
    pcMain->setTabText(1, t("Nastavitve", "Settings"));
    pcMain->setTabText(2, t("Pregled transakcij", "Transactions"));
    pcMain->setTabText(3, t("DolgePoizvedbe", "Long statements"));
    laFailures->setText(t("Napak:", "Failures:"));
    btJobRefresh->setText(t("Refresh", "Refresh"));
    laMala->setText(t("Meja za manjše TS:", "Limit of small TS:"));
    laVelika->setText(t("Meja za velike TS:", "Limit of large TS:"));
    btPost->setText(t("Shrani", "Post"));
    btCancel->setText(t("Prekliči", "Cancel"));
    btRefresh->setText(t("Osveži", "Refresh"));
    laDatumOD->setText(t("Od Datuma:", "From date:"));
    cbBrisani->setText(t("tudi brisani", "deleted too"));
    btRFWarnings->setText(t("&Osvezi", "&Refresh"));
    btRefreshTrans->setText(t("&Osveži", "&Refresh"));
    laRazvrsceno->setText(t("Razvrščeno:", "Sorted by:"));
    laPogoj->setText(t("Pogoj:", "Condition:"));
    btOsveziDQ->setText(t("&Osveži", "&Refresh"));
    btOsveziDQ->setDefault(true);
    btKonec->setText(t("&Konec", "&Close"));
    nizNoRight = t("Nimate pravice da zaženete opravilo: EXECUTE ANY PROCEDURE",
        "You may not start the job: EXECUTE ANY PROCEDURE is needed");
    nizStartFailed = t("Opravilo ni zagnano!", "The job was not started!");
    nizOwnerOnly = t("Prijavite se kot uporabnik, ki je zagnal proces!", "Log on as the user who started the job!");
    nizConfirmStop = t("Ali res ustavljate opravilo?", "Stop the job?");
    nizStopFailed = t("Opravilo ni ustavljeno.", "The job was not stopped.");
    nizRunning = t("Opravilo monitorja je že zagnano.", "The monitor's job is started already.");
    nizDate = t("Datum se piše kot DD.MM.YYYY.", "The date is written as DD.MM.YYYY.");
    nizParamGone = t("Vrstice nastavitev ni več: nič ni shranjeno.", "The settings' row is gone: nothing was saved.");
}

void TfmVexoMonitor::notice(const QString& text, bool error)
{
    admin::ShowNotice(text, language, error);
}

void TfmVexoMonitor::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!fmMain || !fmMain->osOracle || !fmMain->osOracle->connected())
        return;
    btRefreshTransClick();
    btOsveziDQClick();
    btRFWarningsClick();
}

void TfmVexoMonitor::RefreshJobs()
{
    try {
        job = admin::readListedJob(mainSession(), QStringLiteral("VEXO_MON"));
    } catch (const db::OracleError& e) {
        job = {};
        notice(e.message(), true);
    }
    showJob(job);
    loadParams();
}

void TfmVexoMonitor::loadParams()
{
    try {
        params = admin::readMonParams(mainSession());
    } catch (const db::OracleError& e) {
        params = {};
        notice(e.message(), true);
    }
    dbeTablespaces->setText(params.tablespaces);
    dbeMalaMeja->setText(params.smallLimit);
    dbeVelikaMeja->setText(params.largeLimit);
}

void TfmVexoMonitor::btPostClick()
{
    if (!params.found)
        return;
    admin::MonParams p = params;
    p.tablespaces = dbeTablespaces->text();
    p.smallLimit = dbeMalaMeja->text().trimmed();
    p.largeLimit = dbeVelikaMeja->text().trimmed();
    if (!fmMain->confirmMainSessionEnd(this, btPost->text()))
        return;
    try {
        if (!admin::saveMonParams(mainSession(), p)) {
            notice(nizParamGone, true);
            return;
        }
        mainSession().commit();
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
        return;
    }
    loadParams();
}

void TfmVexoMonitor::btStartClick()
{
    RefreshJobs();
    // One monitor job is enough: a second would run the monitor twice every five minutes.
    if (job.found) {
        notice(nizRunning);
        return;
    }
    QString firstRun;
    try {
        db::Query q(&mainSession());
        q.setSql(QStringLiteral("select to_char(sysdate,'DD.MM.YYYY HH24:MI:SS') from dual"));
        q.execute();
        firstRun = admin::monitorFirstRun(
            QDateTime::fromString(q.field(0).toString(), QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        if (!admin::mayStartServer(mainSession(), fmMain->connUser)) {
            notice(nizNoRight);
            return;
        }
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
        return;
    }
    if (!fmMain->confirmMainSessionEnd(this, btStart->text().remove(QLatin1Char('&'))))
        return;
    try {
        shell::submitMonitor(mainSession(), firstRun);
    } catch (const db::OracleError& e) {
        notice(nizStartFailed + QStringLiteral("\n") + e.message(), true);
    }
    RefreshJobs();
}

void TfmVexoMonitor::btStopClick()
{
    RefreshJobs();
    admin::stopListedJob(
        this, language, job, { nizOwnerOnly, nizConfirmStop, nizStopFailed }, btStop->text().remove(QLatin1Char('&')));
    RefreshJobs();
}

bool TfmVexoMonitor::openList(db::DataSet* set, const admin::BoundSql& query)
{
    try {
        set->close();
        set->setSession(fmMain->osOracle);
        admin::applyBinds(*set, query);
        set->open();
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
        return false;
    }
    return true;
}

void TfmVexoMonitor::btRFWarningsClick()
{
    const QString from = edDatumOD->text().trimmed();
    if (!from.isEmpty() && (from == QLatin1String("%") || !admin::validHistoryDate(from))) {
        notice(nizDate);
        return;
    }
    if (openList(quWarnings, admin::monitorWarningsQuery(cbTip->currentText(), cbBrisani->isChecked(), from)))
        admin::fitColumns(dbgWarnings, 60);
}

void TfmVexoMonitor::btRefreshTransClick()
{
    if (openList(quTrans, { QStringLiteral("select * from vexo_util.iMon_trans"), {} }))
        admin::fitColumns(dbgTrans, 30);
}

void TfmVexoMonitor::btOsveziDQClick()
{
    const QString order = rbExecutions->isChecked() ? QStringLiteral("executions")
        : rbRowsperexec->isChecked()                ? QStringLiteral("rowsperexec")
        : rbBufferGets->isChecked()                 ? QStringLiteral("buffergets")
        : rbRowsProcessed->isChecked()              ? QStringLiteral("rowsprocessed")
                                                    : QStringLiteral("QU");
    if (openList(quLongQU, admin::longStatementsQuery(edPogoj->text(), order)))
        admin::fitColumns(dbgLongQU, 40);
}

void TfmVexoMonitor::closeEvent(QCloseEvent* e)
{
    e->accept();
    hide();
}
