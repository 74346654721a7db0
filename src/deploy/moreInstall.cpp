#include "deploy/moreInstall.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "deploy/execScr.h"
#include "deploy/hostingdeletepage.h"
#include "deploy/hostingerrorspage.h"
#include "deploy/hostinginvalidpage.h"
#include "deploy/hostinglogpage.h"
#include "deploy/hostingqueries.h"
#include "deploy/hostingscriptspage.h"
#include "deploy/hostingsettingspage.h"
#include "deploy/hostingtexts.h"
#include "deploy/hostinguserspage.h"
#include "deploy/hostingwidgets.h"
#include "deploy/register_scripts.h"
#include "shell/Main.h"
#include "shell/localmessagedlg.h"
#include "shell/themedgrid.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace deploy;

TfmMoreUsers::TfmMoreUsers(TfmMain& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , main(mainWindow)
    , osOracle(mainWindow.osOracle)
{
    setObjectName(QStringLiteral("fmMoreUsers"));
    osOracleTMP = new db::Session(this);
    osOracleTMP->setObjectName(QStringLiteral("osOracleTMP"));

    quInstal = new db::DataSet(osOracle, this);
    quInstal->setObjectName(QStringLiteral("quInstal"));
    quInstal->setSql(QString::fromLatin1(installationTableSql));
    quInst = new db::DataSet(osOracle, this);
    quInst->setObjectName(QStringLiteral("quInst"));
    quInst->setReadOnly(true);

    pcMU = new QTabWidget(this);
    pcMU->setObjectName(QStringLiteral("pcMU"));
    tsIzvedeneSkripte = new HostingScriptsPage(*this);
    tsNapake = new HostingErrorsPage(*this);
    tsNastavitev = new HostingSettingsPage(*this);
    tsLog = new HostingLogPage(*this);
    tsInvalidni = new HostingInvalidPage(*this);
    tsUporabniki = new HostingUsersPage(*this);
    tsBrisi = new HostingDeletePage(*this);
    for (QWidget* page : std::initializer_list<QWidget*> {
             tsIzvedeneSkripte, tsNapake, tsNastavitev, tsLog, tsInvalidni, tsUporabniki, tsBrisi })
        pcMU->addTab(page, QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcMU);
    resize(1180, 720);

    setLanguageTexts();
    connect(quInst, &db::DataSet::currentChanged, this, &TfmMoreUsers::installationChosen);
    FormCreate();
    connect(pcMU, &QTabWidget::currentChanged, this, &TfmMoreUsers::pcMUChange);
}

TfmMoreUsers::~TfmMoreUsers() = default;

bool TfmMoreUsers::slovenian() const
{
    return main.currLanguage == QLatin1String("SLO");
}

QString TfmMoreUsers::text(const shell::BilingualText& t, const std::vector<shell::FilledText>& args) const
{
    return shell::forWindow(shell::fill(t, args), main.currLanguage);
}

void TfmMoreUsers::setLanguageTexts()
{
    setWindowTitle(text(hostingtext::windowCaption));
    const shell::BilingualText pages[]
        = { hostingtext::pageScripts, hostingtext::pageErrors, hostingtext::pageInstallations, hostingtext::pageLog,
              hostingtext::pageInvalid, hostingtext::pageUsers, hostingtext::pageDelete };
    for (int i = 0; i < pcMU->count(); ++i)
        pcMU->setTabText(i, text(pages[i]));
    for (int i = 0; i < hostingtext::moreUsersCaptionCount; ++i) {
        const hostingtext::Caption& c = hostingtext::moreUsersCaptions[i];
        const QString name = QLatin1String(c.name);
        if (auto* l = findChild<QLabel*>(name))
            l->setText(text(c.text));
        else if (auto* b = findChild<QAbstractButton*>(name))
            b->setText(text(c.text));
    }
    for (int i = 0; i < hostingtext::moreUsersHintCount; ++i) {
        const hostingtext::Caption& c = hostingtext::moreUsersHints[i];
        if (auto* w = findChild<QWidget*>(QLatin1String(c.name)))
            w->setToolTip(text(c.text));
    }
    tsIzvedeneSkripte->setTexts();
    tsNastavitev->setTexts();
    tsUporabniki->setTexts();
}

void TfmMoreUsers::FormCreate()
{
    trenStateUser = QStringLiteral("NONE");
    tsLog->laUpor->clear();
    try {
        quInstal->open();
    } catch (const db::OracleError& e) {
        error(e.message());
    }
    hostingui::fitColumns(tsNastavitev->dbgInstal, 30);
    pcMU->setCurrentWidget(tsIzvedeneSkripte);
    pcMUChange();
    trenutniLastnik = main.currUserAsVoxa;
    openInstallations();
    trenStaroGesloVoxa.clear();
    trenStaroGesloBildor.clear();
}

void TfmMoreUsers::pcMUChange()
{
    QWidget* page = pcMU->currentWidget();
    if (page == tsIzvedeneSkripte)
        tsIzvedeneSkripte->enter();
    else if (page == tsUporabniki)
        tsUporabniki->openInstallationUsers();
    else if (page == tsBrisi)
        tsBrisi->btPrikazSkriptZaBrisanjeClick();
    else if (page == tsNapake)
        tsNapake->btErrorUporOsveziClick();
    lastPage = page;
}

void TfmMoreUsers::openInstallations()
{
    // The chosen installation stays chosen while the list still holds it.
    const std::optional<deploy::InstallationRow> chosen = chosenInstallation();
    quInst->close();
    if (tsInvalidni->onlyInvalid()) {
        quInst->setSql(QString::fromLatin1(installationsWithInvalidSql));
        quInst->deleteVariables();
    } else {
        quInst->setSql(QString::fromLatin1(installationListSql));
        quInst->setVariable(QStringLiteral("inst"), tsUporabniki->installationFilter());
    }
    try {
        quInst->open();
        if (chosen) {
            quInst->fetchAll();
            const int field = quInst->fieldIndex(QStringLiteral("USERINDEX"));
            for (int row = 0; row < quInst->recordCount(); ++row) {
                if (quInst->value(row, field).toInt() == chosen->index) {
                    if (row != quInst->currentRow())
                        quInst->setRecNo(row + 1);
                    break;
                }
            }
        }
    } catch (const db::OracleError& e) {
        error(e.message());
    }
    for (TThemedDBGrid* grid : { tsUporabniki->dbgInst, tsInvalidni->dbgPrevedi, tsLog->dbgLog })
        hostingui::fitColumns(grid, 30);
}

void TfmMoreUsers::installationChosen()
{
    selectOwner();
    tsLog->showInstallation();
    if (pcMU->currentWidget() == tsUporabniki)
        tsUporabniki->openInstallationUsers();
}

std::optional<InstallationRow> TfmMoreUsers::chosenInstallation() const
{
    if (!quInst->active() || quInst->recNo() == 0)
        return std::nullopt;
    const auto field = [this](const char* name) {
        const QVariant v = quInst->fieldValue(QLatin1String(name));
        return v.isNull() ? QString() : v.toString();
    };
    InstallationRow row;
    row.index = quInst->fieldValue(QStringLiteral("USERINDEX")).toInt();
    row.userName = field("USERNAME");
    row.fullName = field("FULLNAME");
    row.instance = field("INSTANCE");
    row.userVoxa = field("USER_VOXA");
    row.passVoxa = field("PASS_VOXA");
    row.userBildor = field("USER_BILDOR");
    row.passBildor = field("PASS_BILDOR");
    return row;
}

void TfmMoreUsers::useInstallation(const InstallationRow& row, bool both)
{
    main.currUserAsVoxa = row.userVoxa;
    main.currPassAsVoxa = row.passVoxa;
    if (both) {
        main.currUserAsBildor = row.userBildor;
        main.currPassAsBildor = row.passBildor;
    }
}

void TfmMoreUsers::selectOwner()
{
    const std::optional<InstallationRow> row = chosenInstallation();
    if (row) {
        useInstallation(*row, true);
        trenutniLastnik = tsInvalidni->voxaChosen() ? row->userVoxa : row->userBildor;
    }
    tsInvalidni->showOwner(trenutniLastnik);
}

bool TfmMoreUsers::logonInstance(const QString& kind, const QString& instance)
{
    logoffInstance();
    const bool first = kind == QLatin1String("VOXA");
    const QString user = first ? main.currUserAsVoxa : main.currUserAsBildor;
    osOracleTMP->setDatabase(instance);
    osOracleTMP->setUserName(user);
    osOracleTMP->setPassword(first ? main.currPassAsVoxa : main.currPassAsBildor);
    try {
        osOracleTMP->logOn();
    } catch (const db::OracleError& e) {
        message(text(hostingtext::logonFailed, { instance, user, e.message() }));
        return false;
    }
    if (first) {
        // The session's application user; an installation without it works as well.
        try {
            db::Query q(osOracleTMP);
            q.setSql(QStringLiteral("begin\n  pckLogParam.InitParam(:uporabnik);\nend;"));
            q.setVariable(QStringLiteral("uporabnik"), main.CurrentUserIpl);
            q.execute();
        } catch (const db::OracleError&) {
            // errors are of no interest here
        }
    }
    return true;
}

bool TfmMoreUsers::logonInstance(const QString& kind)
{
    const std::optional<InstallationRow> row = chosenInstallation();
    if (!row) {
        message(text(hostingtext::noInstallation));
        return false;
    }
    return logonInstance(kind, row->instance);
}

void TfmMoreUsers::logoffInstance()
{
    if (osOracleTMP->connected())
        osOracleTMP->logOff();
}

std::optional<int> TfmMoreUsers::setGroupRights(const QString& kind, const InstallationRow& row)
{
    // The users' names go into the block's statements: they must be names and nothing else.
    const auto refused = [this](const char* label, const QString& user) {
        const QString caption = tsNastavitev->findChild<QLabel*>(QLatin1String(label))->text().trimmed();
        message(text(hostingtext::notIdentifier, { caption, user }));
    };
    if (!isSimpleIdentifier(row.userVoxa)) {
        refused("laUserVoxa", row.userVoxa);
        return std::nullopt;
    }
    if (!row.userBildor.isEmpty() && !isSimpleIdentifier(row.userBildor)) {
        refused("laUserBildor", row.userBildor);
        return std::nullopt;
    }
    const bool groups = kind == QLatin1String("GRUPE");
    useInstallation(row, groups);
    if (!logonInstance(QStringLiteral("VOXA"), row.instance))
        return std::nullopt;
    int failed = 0;
    try {
        if (groups) {
            failed += runGroupRights(*osOracleTMP, QStringLiteral("GX"), row.userVoxa, row);
            // A second schema user without a password was never made: there is nobody to log on as.
            if (!row.userBildor.isEmpty() && !row.passBildor.isEmpty()) {
                if (logonInstance(QStringLiteral("BILDOR"), row.instance))
                    failed += runGroupRights(*osOracleTMP, QStringLiteral("X"), row.userBildor, row);
                else
                    ++failed;
            }
        } else {
            failed += runGroupRights(*osOracleTMP, QStringLiteral("U"), row.userVoxa, row);
        }
    } catch (const db::OracleError& e) {
        logoffInstance();
        error(e.message());
        return std::nullopt;
    }
    logoffInstance();
    return failed;
}

void TfmMoreUsers::message(const QString& t)
{
    shell::LocalMessageDlg(t, shell::MsgDlgType::mtInformation, shell::MsgDlgBtn::mbOK, 0, main.currLanguage);
}

void TfmMoreUsers::error(const QString& t)
{
    shell::LocalMessageDlg(t, shell::MsgDlgType::mtError, shell::MsgDlgBtn::mbOK, 0, main.currLanguage);
}

bool TfmMoreUsers::askWarning(const QString& t)
{
    return shell::LocalMessageDlg(t, shell::MsgDlgType::mtWarning, shell::MsgDlgBtn::mbYesNo, 0, main.currLanguage)
        == shell::mrYes;
}

bool TfmMoreUsers::confirmMainSession(const QString& action)
{
    return main.confirmMainSessionEnd(this, text(hostingtext::mainSessionAction, { action }));
}

void TfmMoreUsers::reportFailures(const DdlFailures& failures)
{
    if (failures.empty())
        return;
    QStringList lines;
    for (const DdlFailure& f : failures)
        lines << text(hostingtext::statementFailed, { f.statement, f.error });
    error(lines.join(QStringLiteral("\n\n")));
}

QString TfmMoreUsers::substitute(const QString& t) const
{
    return main.zamenjave(t, QStringLiteral("SKRIPTA"));
}

void TfmMoreUsers::openScript(const QString& scriptName)
{
    TfmScript* script = openScriptWindow(main);
    script->cbAllScripts->setEditText(scriptName);
    script->cbAllScriptsClick();
}

void TfmMoreUsers::closeEvent(QCloseEvent* event)
{
    // A record being edited is saved or dropped first: the window is only hidden, and a later post would surprise.
    const struct {
        db::DataSet* ds;
        std::function<bool()> post;
    } edited[] = {
        { quInstal, [this] { return tsNastavitev->postInstallation(); } },
        { tsUporabniki->quInstUpor, [this] { return tsUporabniki->postEndUser(); } },
    };
    for (const auto& e : edited) {
        const bool editing = e.ds->state() == db::DataSet::State::Edit || e.ds->state() == db::DataSet::State::Insert;
        if (!editing)
            continue;
        if (e.ds->editModified()) {
            const int answer = shell::LocalMessageDlg(text(hostingtext::saveRecordQuestion),
                shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNoCancel, 0, main.currLanguage);
            if (answer == shell::mrCancel || (answer == shell::mrYes && !e.post())) {
                event->ignore();
                return;
            }
        }
        if (e.ds->state() == db::DataSet::State::Edit || e.ds->state() == db::DataSet::State::Insert)
            e.ds->cancel();
    }
    logoffInstance();
    QWidget::closeEvent(event);
}
