// The table-size window.
#include "admin/fmDT.h"

#include "admin/jobpanel.h"
#include "admin/listedjobstop.h"
#include "admin/serverjobs.h"
#include "admin/windowsupport.h"
#include "db/oracleerror.h"
#include "db/session.h"
#include "shell/Main.h"
#include "shell/serverobjects.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

db::Session& mainSession()
{
    return *fmMain->osOracle;
}

bool validReportDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$"));
    return shape.match(text.trimmed()).hasMatch()
        && QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy")).isValid();
}

} // namespace

TFmDolTabel::TFmDolTabel(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FmDolTabel"));
    using admin::button;
    using admin::edit;
    using admin::label;
    laJob = label(this, "laJob", {});
    laUser = label(this, "laUser", {});
    laBroken = label(this, "laBroken", {});
    laLastDate = label(this, "laLastDate", {});
    laNextDate = label(this, "laNextDate", {});
    using F = Field;
    makeJobFields(this, { F::Job, F::User, F::Broken, F::LastDate, F::NextDate, F::What });
    btStart = button(this, "btStart", {});
    btStop = button(this, "btStop", {});
    btJobRefresh = button(this, "btJobRefresh", {});
    auto* jobGrid = new QGridLayout;
    jobGrid->addWidget(laJob, 0, 0);
    jobGrid->addWidget(dbeJob, 0, 1);
    jobGrid->addWidget(laUser, 0, 2);
    jobGrid->addWidget(dbeUser, 0, 3);
    jobGrid->addWidget(laBroken, 0, 4);
    jobGrid->addWidget(dbeBroken, 0, 5);
    jobGrid->addWidget(laLastDate, 1, 0);
    jobGrid->addWidget(dbeLastDate, 1, 1);
    jobGrid->addWidget(laNextDate, 1, 2);
    jobGrid->addWidget(dbeNextDate, 1, 3);
    jobGrid->addWidget(dbeWhat, 2, 0, 1, 6);
    auto* jobButtons = new QVBoxLayout;
    jobButtons->addWidget(btStart);
    jobButtons->addWidget(btStop);
    jobButtons->addWidget(btJobRefresh);
    auto* jobRow = new QHBoxLayout;
    jobRow->addLayout(jobGrid, 1);
    jobRow->addLayout(jobButtons);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsNastavitve = new QWidget(pcMain);
    tsNastavitve->setObjectName(QStringLiteral("tsNastavitve"));
    tsPregledi = new QWidget(pcMain);
    tsPregledi->setObjectName(QStringLiteral("tsPregledi"));
    pcMain->addTab(tsNastavitve, QStringLiteral("Nastavitve"));
    pcMain->addTab(tsPregledi, QStringLiteral("Pregledi"));
    laSetup = label(tsNastavitve, "laSetup", {});
    laSetup->setStyleSheet(QStringLiteral("font-weight: bold;"));
    laOwners = label(tsNastavitve, "laOwners", {});
    dbeOwners = edit(tsNastavitve, "dbeOwners", true);
    laDay = label(tsNastavitve, "laDay", {});
    dbcDay = new QComboBox(tsNastavitve);
    dbcDay->setObjectName(QStringLiteral("dbcDay"));
    dbcDay->addItems({ QStringLiteral("PONEDELJEK"), QStringLiteral("TOREK"), QStringLiteral("SREDA"),
        QStringLiteral("ČETRTEK"), QStringLiteral("PETEK"), QStringLiteral("SOBOTA"), QStringLiteral("NEDELJA") });
    laTimeFrom = label(tsNastavitve, "laTimeFrom", {});
    dbeTimeFrom = edit(tsNastavitve, "dbeTimeFrom");
    laTimeTo = label(tsNastavitve, "laTimeTo", {});
    dbeTimeTo = edit(tsNastavitve, "dbeTimeTo");
    laRecords = label(tsNastavitve, "laRecords", {});
    dbeRecords = edit(tsNastavitve, "dbeRecords");
    laViewTables = label(tsNastavitve, "laViewTables", {});
    dbmViewTables = new QPlainTextEdit(tsNastavitve);
    dbmViewTables->setObjectName(QStringLiteral("dbmViewTables"));
    btPost = button(tsNastavitve, "btPost", {});
    btCancel = button(tsNastavitve, "btCancel", {});
    btRefresh = button(tsNastavitve, "btRefresh", {});
    auto* settings = new QGridLayout(tsNastavitve);
    settings->addWidget(laSetup, 0, 0, 1, 2);
    settings->addWidget(laOwners, 1, 0);
    settings->addWidget(dbeOwners, 1, 1);
    settings->addWidget(laDay, 2, 0);
    settings->addWidget(dbcDay, 2, 1);
    settings->addWidget(laTimeFrom, 3, 0);
    settings->addWidget(dbeTimeFrom, 3, 1);
    settings->addWidget(laTimeTo, 4, 0);
    settings->addWidget(dbeTimeTo, 4, 1);
    settings->addWidget(laRecords, 5, 0);
    settings->addWidget(dbeRecords, 5, 1);
    settings->addWidget(laViewTables, 6, 0);
    settings->addWidget(dbmViewTables, 6, 1);
    auto* navigator = new QHBoxLayout;
    navigator->addWidget(btPost);
    navigator->addWidget(btCancel);
    navigator->addWidget(btRefresh);
    navigator->addStretch(1);
    settings->addLayout(navigator, 7, 1);
    settings->setColumnStretch(1, 1);
    settings->setRowStretch(6, 1);

    sgRez = new QTableWidget(1, 5, tsPregledi);
    sgRez->setObjectName(QStringLiteral("sgRez"));
    sgRez->verticalHeader()->hide();
    sgRez->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgRez->setHorizontalHeaderLabels({ QStringLiteral("Tabela"), QStringLiteral("Vseh zapisov"),
        QStringLiteral("Vseh tednov"), QStringLiteral("Novih zapisov"), QStringLiteral("Povprečno na teden") });
    auto* report = new QVBoxLayout(tsPregledi);
    report->addWidget(sgRez);

    laOd = label(this, "laOd", QStringLiteral("Od:"));
    edDatumOD = edit(this, "edDatumOD");
    edDatumOD->setText(QStringLiteral("1.5.2010"));
    laDo = label(this, "laDo", QStringLiteral("Do:"));
    edDatumDo = edit(this, "edDatumDo");
    edDatumDo->setText(QStringLiteral("1.6.2010"));
    laTabela = label(this, "laTabela", {});
    edTabela = edit(this, "edTabela", true);
    edTabela->setText(QStringLiteral("X"));
    laZapisov = label(this, "laZapisov", {});
    edZapisov = edit(this, "edZapisov");
    for (QLineEdit* e : { edDatumOD, edDatumDo, edZapisov })
        e->setMaximumWidth(100);
    btOsvezi = button(this, "btOsvezi", {});
    btExit = button(this, "btExit", {});
    auto* reportRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*> {
             laOd, edDatumOD, laDo, edDatumDo, laTabela, edTabela, laZapisov, edZapisov, btOsvezi })
        reportRow->addWidget(w);
    reportRow->addStretch(1);
    reportRow->addWidget(btExit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(jobRow);
    layout->addWidget(pcMain, 1);
    layout->addLayout(reportRow);

    connect(btStart, &QPushButton::clicked, this, [this] { btStartClick(); });
    connect(btStop, &QPushButton::clicked, this, [this] { btStopClick(); });
    connect(btJobRefresh, &QPushButton::clicked, this, [this] { RefreshJobs(); });
    connect(btPost, &QPushButton::clicked, this, [this] { btPostClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { btCancelClick(); });
    connect(btRefresh, &QPushButton::clicked, this, [this] { RefreshJobs(); });
    connect(btOsvezi, &QPushButton::clicked, this, [this] { btOsveziClick(); });
    connect(btExit, &QPushButton::clicked, this, [this] { hide(); });

    setLanguageTexts();
    resize(900, 600);
    if (fmMain && fmMain->osOracle && fmMain->osOracle->connected())
        RefreshJobs();
}

TFmDolTabel::~TFmDolTabel() = default;

void TFmDolTabel::setLanguageTexts()
{
    language = fmMain ? fmMain->currLanguage : QString();
    const bool slo = language == QLatin1String("SLO");
    auto t = [slo](const char* en, const char* sl) { return slo ? QString::fromUtf8(sl) : QString::fromUtf8(en); };
    setWindowTitle(t("Calculate Tables size", "Izračunaj dolžine tabel"));
    btStart->setText(t("&Start Job", "Vključi opravilo"));
    btStop->setText(t("&Stop Job", "Zaključi opravilo"));
    btJobRefresh->setText(t("Refresh", "Osveži"));
    laJob->setText(t("JOB : ", "Opravilo:"));
    laUser->setText(t("User : ", "Uporabnik :"));
    laBroken->setText(t("Broken :", "Ukinjen :"));
    laLastDate->setText(t("Last Date: ", "Zadnji datum:"));
    laNextDate->setText(t("Next Date: ", "Naslednji datum:"));
    laSetup->setText(t("SETUP", "NASTAVITVE"));
    laOwners->setText(t("Owners:", "Lastniki:"));
    laDay->setText(t("Day:", "Dan:"));
    laTimeFrom->setText(t("From  (hour): ", "OD  (ura):"));
    laTimeTo->setText(t("To  (hour) :", "DO  (ura):"));
    laRecords->setText(t("Records >:", "Zapisov> :"));
    laViewTables->setText(t("Predefined tables:", "Vnaprej izbrane tabele:"));
    pcMain->setTabText(0, t("Settings", "Nastavitve"));
    pcMain->setTabText(1, t("Reports", "Pregledi"));
    btPost->setText(t("Post", "Shrani"));
    btCancel->setText(t("Cancel", "Prekliči"));
    btRefresh->setText(t("Refresh", "Osveži"));
    laTabela->setText(t("Table (X predefined, * all):", "Tabela( X-predef, * vse ):"));
    laZapisov->setText(t("Greater than:", "Večje Od:"));
    laOd->setText(t("From:", "Od:"));
    laDo->setText(t("To:", "Do:"));
    btOsvezi->setText(t("&Refresh", "&Osveži"));
    btExit->setText(t("Exit", "Izhod"));
    if (!slo)
        sgRez->setHorizontalHeaderLabels({ QStringLiteral("Table"), QStringLiteral("All records"),
            QStringLiteral("All weeks"), QStringLiteral("New records"), QStringLiteral("Average per week") });
    const QString user = fmMain ? fmMain->connUser : QString();
    nizStartJobYN = t("Starting Job?", "POTRDI ZAGON OPRAVILA ZA DOLŽINE TABEL !");
    nizStartGrant = QStringLiteral("User ") + user + QStringLiteral(" need EXECUTE ANY PROCEDURE privilegee");
    if (slo)
        nizStartGrant
            = QStringLiteral("Uporabnik ") + user + QStringLiteral(" potrebuje pravico EXECUTE ANY PROCEDURE");
    nizStartError = t("Cannot start the table-size job !", "Opravila za dolžine tabel ni mogoče zagnati !");
    nizKillUser
        = t("JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !", "PROCESS LAHKO USTAVI SAMO UPORABNIK, KI GA JE KREIRAL !");
    nizKillMess = t("STOP THE JOB? ", "ALI ZARES USTAVLJAŠ PROCESS?");
    nizKillError = t("The job was not stopped.", "Opravilo ni ustavljeno.");
    nizNoHour = t("The setting From (hour) must be a whole hour from 0 to 23.",
        "Nastavitev OD (ura) mora biti cela ura od 0 do 23.");
    nizDate = t("The period's dates are written as DD.MM.YYYY.", "Datuma obdobja se pišeta kot DD.MM.YYYY.");
    nizThreshold = t("Greater than must be a whole number.", "Večje od mora biti celo število.");
    nizParamGone = t("The settings' row is gone: nothing was saved.", "Vrstice nastavitev ni več: nič ni shranjeno.");
}

void TFmDolTabel::notice(const QString& text, bool error)
{
    admin::ShowNotice(text, language, error);
}

void TFmDolTabel::RefreshJobs()
{
    try {
        job = admin::readListedJob(mainSession(), QStringLiteral("VEXO_DT"));
    } catch (const db::OracleError& e) {
        job = {};
        notice(e.message(), true);
    }
    p_jobIsRunning = job.found;
    btStart->setEnabled(!p_jobIsRunning);
    btStop->setEnabled(p_jobIsRunning);
    showJob(job);
    loadParams();
}

void TFmDolTabel::loadParams()
{
    try {
        params = admin::readDtParams(mainSession());
    } catch (const db::OracleError& e) {
        params = {};
        notice(e.message(), true);
    }
    dbeOwners->setText(params.owners);
    dbcDay->setCurrentText(params.day);
    dbeTimeFrom->setText(params.timeFrom);
    dbeTimeTo->setText(params.timeTo);
    dbeRecords->setText(params.records);
    dbmViewTables->setPlainText(params.viewTables);
}

void TFmDolTabel::btPostClick()
{
    if (!params.found)
        return;
    admin::DtParams p = params;
    p.owners = dbeOwners->text();
    p.day = dbcDay->currentText();
    p.timeFrom = dbeTimeFrom->text().trimmed();
    p.timeTo = dbeTimeTo->text().trimmed();
    p.records = dbeRecords->text().trimmed();
    p.viewTables = dbmViewTables->toPlainText();
    // A posted change is saved for the job: it is committed.
    if (!fmMain->confirmMainSessionEnd(this, btPost->text()))
        return;
    try {
        if (!admin::saveDtParams(mainSession(), p)) {
            notice(nizParamGone, true);
            return;
        }
        mainSession().commit();
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
        return;
    }
    RefreshJobs();
}

void TFmDolTabel::btCancelClick()
{
    loadParams();
    RefreshJobs();
}

void TFmDolTabel::btStartClick()
{
    try {
        if (!admin::mayStartServer(mainSession(), fmMain->connUser)) {
            notice(nizStartGrant);
            return;
        }
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
        return;
    }
    const std::optional<int> hour = admin::dtStartHour(params.timeFrom);
    if (!hour) {
        notice(nizNoHour);
        return;
    }
    if (!fmMain->sporocilo(nizStartJobYN))
        return;
    if (!fmMain->confirmMainSessionEnd(this, btStart->text().remove(QLatin1Char('&'))))
        return;
    try {
        shell::submitDtCount(mainSession(), *hour);
    } catch (const db::OracleError& e) {
        notice(nizStartError + QStringLiteral("\n") + e.message(), true);
    }
    RefreshJobs();
}

void TFmDolTabel::btStopClick()
{
    RefreshJobs();
    admin::stopListedJob(
        this, language, job, { nizKillUser, nizKillMess, nizKillError }, btStop->text().remove(QLatin1Char('&')));
    RefreshJobs();
}

void TFmDolTabel::btOsveziClick()
{
    if (!validReportDate(edDatumOD->text()) || !validReportDate(edDatumDo->text())) {
        notice(nizDate);
        return;
    }
    qint64 threshold = 0;
    if (!edZapisov->text().trimmed().isEmpty()) {
        bool ok = false;
        threshold = edZapisov->text().trimmed().toLongLong(&ok);
        if (!ok) {
            notice(nizThreshold);
            return;
        }
    }
    std::vector<admin::DtReportRow> rows;
    try {
        rows = admin::readDtReport(mainSession(),
            QDate::fromString(edDatumOD->text().trimmed(), QStringLiteral("d.M.yyyy"))
                .toString(QStringLiteral("dd.MM.yyyy")),
            QDate::fromString(edDatumDo->text().trimmed(), QStringLiteral("d.M.yyyy"))
                .toString(QStringLiteral("dd.MM.yyyy")),
            edTabela->text(), params.viewTables, threshold);
    } catch (const db::OracleError& e) {
        notice(e.message(), true);
        return;
    }
    sgRez->clearContents();
    sgRez->setRowCount(std::max<int>(1, int(rows.size())));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(rows[size_t(r)][size_t(c)]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgRez->setItem(r, c, item);
        }
    sgRez->resizeColumnsToContents();
    pcMain->setCurrentWidget(tsPregledi);
}

void TFmDolTabel::closeEvent(QCloseEvent* e)
{
    e->accept();
    hide();
}
