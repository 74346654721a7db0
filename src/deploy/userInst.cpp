#include "deploy/userInst.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/session.h"
#include "deploy/hostingtexts.h"
#include "deploy/hostingwidgets.h"
#include "develop/datafield.h"
#include "shell/Main.h"
#include "shell/localmessagedlg.h"
#include "shell/pendingwork.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using Button = develop::DataSetNavigator::Button;

namespace {

using T = shell::BilingualText;

// The texts of the window, by control name: laid out in English (misspellings corrected), in Slovenian for "SLO".
const struct {
    const char* name;
    T text;
} captions[] = {
    { "laUpor", { "Installation:", "Instalacija:" } },
    { "laInstDesc", { "Installation:", "Instalacija:" } },
    { "laOracle", { "ORACLE:", "ORACLE:" } },
    { "laInstVersion", { "Version:", "Verzija:" } },
    { "laInstInstance", { "Oracle Instance:", "Instanca:" } },
    { "laInstCurrent", { "Last Version:", "Zadnja verzija:" } },
    { "laInstLast", { "Last Installation:", "Zadnja instalacija:" } },
    { "btRefresh", { "&Refresh", "&Osveži" } },
};

const T pageTexts[] = {
    { "Parameters && Files", "Parametri" },
    { "Oracle Init File", "Init.ora datoteka" },
    { "Operating System", "Operacijski sistem" },
    { "Archiving", "Arhiviranje" },
    { "Installation Hints", "Instalacijski dodatki" },
};

const char* const osTemplate = "OS                   :   \r\nHARD DISK    :   \r\nMEMORY        :  \r\n";

const T deleteQuestion { "Delete the record?", "Brišem zapis?" };
const T closeQuestion { "The changes of the installation register are not committed. Commit them?",
    "Spremembe registra instalacij niso potrjene. Jih potrdim?" };
const T pendingLine { "%1: changes not yet committed", "%1: spremembe še niso potrjene" };

bool isEditing(const db::DataSet* ds)
{
    return ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert;
}

// A date typed as DD.MM.YYYY, with a time HH:MI or HH:MI:SS after it when wanted.
std::optional<QDateTime> typedDate(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString shownDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QDateTime when = value.toDateTime();
    return when.time() == QTime(0, 0) ? when.toString(QStringLiteral("dd.MM.yyyy"))
                                      : when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

} // namespace

TfmInstUsers::TfmInstUsers(TfmMain& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , main(mainWindow)
{
    setObjectName(QStringLiteral("fmInstUsers"));
    setAttribute(Qt::WA_DeleteOnClose);
    quInstUsers = new db::DataSet(main.osOracle, this);
    quInstUsers->setObjectName(QStringLiteral("quInstUsers"));
    quInstUsers->setSql(QStringLiteral("select xxx.*,xxx.rowid from vexo_util.vexo_inst xxx\n"
                                       "where inst_desc like :uporabnik"));
    quInstUsers->declareVariable(QStringLiteral("uporabnik"), db::BindType::String);
    quInstUsers->setRefreshAfterInsert(true);
    quInstUsers->setRefreshAfterUpdate(true);

    using namespace deploy;
    DBNavigator = new develop::DataSetNavigator(this);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    DBNavigator->setVisibleButtons({ Button::Prior, Button::Next, Button::Insert, Button::Delete, Button::Edit,
        Button::Post, Button::Cancel, Button::Refresh });
    DBNavigator->setDataSet(quInstUsers);
    DBNavigator->setBeforeAction([this](Button b) { return beforeAction(b); });
    connect(DBNavigator, &develop::DataSetNavigator::failed, this, &TfmInstUsers::message);
    edUpor = hostingui::edit(this, "edUpor", true);
    edUpor->setText(QStringLiteral("%"));
    edUpor->setMaximumWidth(200);
    btRefresh = hostingui::button(this, "btRefresh");
    btCommit = hostingui::button(this, "btCommit");
    btRollback = hostingui::button(this, "btRollback");
    auto* top = new QHBoxLayout;
    top->addWidget(DBNavigator);
    top->addSpacing(12);
    QLabel* laUpor = hostingui::label(this, "laUpor");
    laUpor->setBuddy(edUpor);
    top->addWidget(laUpor);
    top->addWidget(edUpor);
    top->addWidget(btRefresh);
    top->addStretch(1);
    top->addWidget(btCommit);
    top->addWidget(btRollback);

    dbeInstDesc = hostingui::edit(this, "dbeInstDesc", true);
    dbeInstDesc->setMaxLength(50);
    dbeInstInstance = hostingui::edit(this, "dbeInstInstance", true);
    dbeInstInstance->setMaxLength(4);
    dbeInstInstance->setMaximumWidth(80);
    dbeInstVersion = hostingui::edit(this, "dbeInstVersion");
    dbeInstVersion->setMaxLength(50);
    dbeInstCurrent = hostingui::edit(this, "dbeInstCurrent");
    dbeInstCurrent->setMaxLength(30);
    dbeInstLast = hostingui::edit(this, "dbeInstLast");
    dbeInstLast->setMaximumWidth(160);
    const struct {
        QLineEdit* edit;
        const char* field;
    } bound[] = {
        { dbeInstDesc, "INST_DESC" },
        { dbeInstInstance, "INST_INSTANCE" },
        { dbeInstVersion, "INST_VERSION" },
        { dbeInstCurrent, "INST_CURRENT" },
    };
    for (const auto& b : bound)
        hostingui::bindField(b.edit, quInstUsers, b.field);

    auto* form = new QGridLayout;
    const auto row = [this, form](int r, int c, const char* labelName, QWidget* field) {
        QLabel* l = hostingui::label(this, labelName);
        l->setBuddy(field);
        form->addWidget(l, r, c);
        form->addWidget(field, r, c + 1);
    };
    row(0, 0, "laInstDesc", dbeInstDesc);
    row(0, 2, "laInstCurrent", dbeInstCurrent);
    QLabel* laOracle = hostingui::label(this, "laOracle");
    QFont bold = laOracle->font();
    bold.setBold(true);
    laOracle->setFont(bold);
    form->addWidget(laOracle, 1, 0);
    row(2, 0, "laInstVersion", dbeInstVersion);
    row(2, 2, "laInstLast", dbeInstLast);
    row(3, 0, "laInstInstance", dbeInstInstance);
    form->setColumnStretch(1, 2);
    form->setColumnStretch(3, 1);

    pcInstalations = new QTabWidget(this);
    pcInstalations->setObjectName(QStringLiteral("pcInstalations"));
    const struct {
        QWidget** page;
        QPlainTextEdit** memo;
        const char* pageName;
        const char* memoName;
        const char* field;
    } pages[] = {
        { &tsParameters, &meFiles, "tsParameters", "meFiles", "INST_FILES" },
        { &tsInit, &meInit, "tsInit", "meInit", "INST_INIT" },
        { &tsOS, &meOS, "tsOS", "meOS", "INST_OS" },
        { &tsSave, &meSave, "tsSave", "meSave", "INST_SAVE" },
        { &tsHints, &meHints, "tsHints", "meHints", "INST_HINTS" },
    };
    for (const auto& p : pages) {
        *p.page = new QWidget(pcInstalations);
        (*p.page)->setObjectName(QLatin1String(p.pageName));
        *p.memo = new QPlainTextEdit(*p.page);
        (*p.memo)->setObjectName(QLatin1String(p.memoName));
        auto* l = new QVBoxLayout(*p.page);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(*p.memo);
        hostingui::bindField(*p.memo, quInstUsers, p.field);
        pcInstalations->addTab(*p.page, QString());
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(pcInstalations, 1);
    resize(820, 560);

    setLanguageTexts();
    connect(btRefresh, &QPushButton::clicked, this, &TfmInstUsers::btRefreshClick);
    connect(edUpor, &QLineEdit::returnPressed, this, &TfmInstUsers::btRefreshClick);
    connect(btCommit, &QPushButton::clicked, this, &TfmInstUsers::btCommitClick);
    connect(btRollback, &QPushButton::clicked, this, &TfmInstUsers::btRollbackClick);
    connect(pcInstalations, &QTabWidget::currentChanged, this, &TfmInstUsers::pcInstalationsChange);
    connect(quInstUsers, &db::DataSet::stateChanged, this, &TfmInstUsers::followState);
    connect(quInstUsers, &db::DataSet::currentChanged, this, &TfmInstUsers::showLastInstallation);
    connect(quInstUsers, &db::DataSet::reset, this, &TfmInstUsers::showLastInstallation);

    shell::registerPendingWork(this, [this](const db::Session& session) {
        if (&session != main.osOracle || !holdsPendingWork())
            return QString();
        return shell::forWindow(shell::fill(pendingLine, { windowTitle() }), main.currLanguage);
    });
    FormCreate();
}

TfmInstUsers::~TfmInstUsers()
{
    shell::unregisterPendingWork(this);
}

void TfmInstUsers::setLanguageTexts()
{
    const QString language = main.currLanguage;
    const bool slo = language == QLatin1String("SLO");
    // The caption is the same in both languages.
    setWindowTitle(QStringLiteral("Users Installation Parameters"));
    for (const auto& c : captions) {
        const QString text = shell::forWindow(shell::fill(c.text), language);
        if (auto* l = findChild<QLabel*>(QLatin1String(c.name)))
            l->setText(text);
        else if (auto* b = findChild<QPushButton*>(QLatin1String(c.name)))
            b->setText(text);
    }
    for (int i = 0; i < pcInstalations->count(); ++i)
        pcInstalations->setTabText(i, shell::forWindow(shell::fill(pageTexts[i]), language));
    btCommit->setText(slo && !main.nizCommit.isEmpty() ? main.nizCommit : QStringLiteral("&Commit"));
    btRollback->setText(slo && !main.nizRollback.isEmpty() ? main.nizRollback : QStringLiteral("&Rollback"));
    DBNavigator->setLanguage(language);
}

void TfmInstUsers::message(const QString& text)
{
    shell::LocalMessageDlg(text, shell::MsgDlgType::mtInformation, shell::MsgDlgBtn::mbOK, 0, main.currLanguage);
}

QString TfmInstUsers::caption(const char* labelName) const
{
    QString text = findChild<QLabel*>(QLatin1String(labelName))->text().trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

void TfmInstUsers::open(const QString& filter)
{
    quInstUsers->close();
    quInstUsers->setVariable(QStringLiteral("uporabnik"), filter);
    try {
        quInstUsers->open();
    } catch (const db::OracleError& e) {
        message(e.message());
    }
    followState();
}

void TfmInstUsers::FormCreate()
{
    open(QStringLiteral("%"));
    pcInstalations->setCurrentWidget(tsParameters);
}

bool TfmInstUsers::holdsPendingWork() const
{
    return posted && main.osOracle && main.osOracle->inTransaction();
}

bool TfmInstUsers::btRefreshClick()
{
    pcInstalations->setCurrentWidget(tsParameters);
    if (main.osOracle->inTransaction()) {
        message(shell::forWindow(shell::fill(deploy::hostingtext::finishTransaction), main.currLanguage));
        return false;
    }
    if (isEditing(quInstUsers))
        quInstUsers->cancel();
    const QString filter = edUpor->text().trimmed();
    open(filter.isEmpty() ? QStringLiteral("%") : filter + QLatin1Char('%'));
    return true;
}

void TfmInstUsers::pcInstalationsChange()
{
    // The template goes only into a record being edited: browsing a row never changes it.
    if (pcInstalations->currentWidget() != tsOS || !isEditing(quInstUsers))
        return;
    if (!quInstUsers->fieldValue(QStringLiteral("INST_OS")).toString().isEmpty())
        return;
    quInstUsers->setFieldValue(QStringLiteral("INST_OS"), QString::fromLatin1(osTemplate));
}

void TfmInstUsers::showLastInstallation()
{
    const bool record = quInstUsers->active() && quInstUsers->recNo() > 0;
    dbeInstLast->setText(record ? shownDate(quInstUsers->fieldValue(QStringLiteral("INST_LAST"))) : QString());
    dbeInstLast->setReadOnly(!isEditing(quInstUsers));
}

void TfmInstUsers::followState()
{
    // The record's fields take what is typed only once the navigator began an edit or an insert.
    const bool editing = isEditing(quInstUsers);
    for (auto* binding : findChildren<develop::DataAwareField*>())
        binding->setWrites(
            editing ? develop::DataAwareField::Writes::Editable : develop::DataAwareField::Writes::CachedOnly);
    dbeInstLast->setReadOnly(!editing);
    if (!editing)
        showLastInstallation();
    btRefresh->setEnabled(!editing);
    edUpor->setEnabled(!editing);
    const bool pending = holdsPendingWork();
    btCommit->setEnabled(pending || editing);
    btRollback->setEnabled(pending || editing);
}

bool TfmInstUsers::postRecord()
{
    if (!isEditing(quInstUsers))
        return true;
    const T required = deploy::hostingtext::requiredField;
    for (const auto& [field, label] :
        { std::pair { "INST_DESC", "laInstDesc" }, std::pair { "INST_INSTANCE", "laInstInstance" } }) {
        if (quInstUsers->fieldValue(QLatin1String(field)).toString().trimmed().isEmpty()) {
            message(shell::forWindow(shell::fill(required, { caption(label) }), main.currLanguage));
            return false;
        }
    }
    const QString last = dbeInstLast->text().trimmed();
    QVariant lastValue;
    if (!last.isEmpty()) {
        const std::optional<QDateTime> when = typedDate(last);
        if (!when) {
            message(shell::forWindow(
                shell::fill(deploy::hostingtext::notDate, { caption("laInstLast"), last }), main.currLanguage));
            return false;
        }
        lastValue = *when;
    }
    try {
        quInstUsers->setFieldValue(QStringLiteral("INST_LAST"), lastValue);
        quInstUsers->post();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    posted = true;
    followState();
    return true;
}

bool TfmInstUsers::deleteRecord()
{
    if (!quInstUsers->active() || quInstUsers->recNo() == 0)
        return false;
    if (shell::LocalMessageDlg(shell::forWindow(shell::fill(deleteQuestion), main.currLanguage),
            shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNo, 0, main.currLanguage)
        != shell::mrYes)
        return false;
    try {
        quInstUsers->deleteRecord();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    posted = true;
    followState();
    return true;
}

bool TfmInstUsers::beforeAction(Button button)
{
    switch (button) {
    case Button::Post:
        postRecord();
        return false;
    case Button::Delete:
        deleteRecord();
        return false;
    case Button::Refresh:
        btRefreshClick();
        return false;
    case Button::Prior:
    case Button::Next:
    case Button::Insert:
    case Button::Edit:
        return postRecord();
    default:
        return true;
    }
}

bool TfmInstUsers::btCommitClick()
{
    if (isEditing(quInstUsers) && !postRecord())
        return false;
    if (!main.confirmMainSessionEnd(this, btCommit->text().remove(QLatin1Char('&'))))
        return false;
    try {
        main.osOracle->commit();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    posted = false;
    followState();
    return true;
}

bool TfmInstUsers::btRollbackClick()
{
    if (isEditing(quInstUsers))
        quInstUsers->cancel();
    if (!posted) {
        followState();
        return true;
    }
    if (!main.confirmMainSessionEnd(this, btRollback->text().remove(QLatin1Char('&'))))
        return false;
    try {
        main.osOracle->rollback();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    posted = false;
    const QString filter = edUpor->text().trimmed();
    open(filter.isEmpty() ? QStringLiteral("%") : filter + QLatin1Char('%'));
    return true;
}

void TfmInstUsers::closeEvent(QCloseEvent* event)
{
    if (isEditing(quInstUsers) && quInstUsers->editModified()) {
        const int answer = shell::LocalMessageDlg(
            shell::forWindow(shell::fill(deploy::hostingtext::saveRecordQuestion), main.currLanguage),
            shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNoCancel, 0, main.currLanguage);
        if (answer == shell::mrCancel || (answer == shell::mrYes && !postRecord())) {
            event->ignore();
            return;
        }
    }
    if (isEditing(quInstUsers))
        quInstUsers->cancel();
    if (holdsPendingWork()) {
        const int answer = shell::LocalMessageDlg(shell::forWindow(shell::fill(closeQuestion), main.currLanguage),
            shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNoCancel, 0, main.currLanguage);
        const bool keepOpen = answer == shell::mrCancel || (answer == shell::mrYes && !btCommitClick())
            || (answer == shell::mrNo && !btRollbackClick());
        if (keepOpen) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}
