#include "deploy/hostingsettingspage.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "deploy/hostingqueries.h"
#include "deploy/hostingtexts.h"
#include "deploy/hostingwidgets.h"
#include "deploy/moreInstall.h"
#include "shell/Main.h"
#include "shell/themedgrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using Button = develop::DataSetNavigator::Button;

namespace deploy {

namespace {

bool isEditing(const db::DataSet* ds)
{
    return ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert;
}

} // namespace

HostingSettingsPage::HostingSettingsPage(TfmMoreUsers& window)
    : QWidget(&window)
    , w(window)
{
    setObjectName(QStringLiteral("tsNastavitev"));
    db::DataSet* ds = w.quInstal;
    dbgInstal = hostingui::dataGrid(this, "dbgInstal", ds);
    hostingui::hidePasswordColumns(dbgInstal, { QStringLiteral("PASS_VOXA"), QStringLiteral("PASS_BILDOR") });

    struct Field {
        QLineEdit** edit;
        const char* editName;
        const char* labelName;
        const char* field;
        bool upper;
    };
    const Field fields[] = {
        { &dbeUserIndex, "dbeUserIndex", "laUserIndex", "USERINDEX", false },
        { &dbeUserName, "dbeUserName", "laUserName", "USERNAME", true },
        { &dbeInstance, "dbeInstance", "laInstance", "INSTANCE", true },
        { &dbeFullName, "dbeFullName", "laFullName", "FULLNAME", false },
        { &dbeUserVoxa, "dbeUserVoxa", "laUserVoxa", "USER_VOXA", true },
        { &dbePassVoxa, "dbePassVoxa", "laPassVoxa", "PASS_VOXA", false },
        { &dbeUserBildor, "dbeUserBildor", "laUserBildor", "USER_BILDOR", true },
        { &dbePassBildor, "dbePassBildor", "laPassBildor", "PASS_BILDOR", false },
    };
    auto* form = new QGridLayout;
    int place = 0;
    for (const Field& f : fields) {
        *f.edit = hostingui::edit(this, f.editName, f.upper);
        QLabel* l = hostingui::label(this, f.labelName);
        l->setBuddy(*f.edit);
        const int row = place / 2;
        const int column = (place % 2) * 2;
        form->addWidget(l, row, column);
        form->addWidget(*f.edit, row, column + 1);
        hostingui::bindField(*f.edit, ds, f.field);
        ++place;
    }
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    dbePassVoxa->setEchoMode(QLineEdit::Password);
    dbePassBildor->setEchoMode(QLineEdit::Password);
    dbeUserIndex->setMaximumWidth(80);

    DBNavigator1 = new develop::DataSetNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons(
        { Button::Prior, Button::Next, Button::Insert, Button::Post, Button::Cancel, Button::Refresh });
    DBNavigator1->setDataSet(ds);
    DBNavigator1->setBeforeAction([this](Button b) { return DBNavigator1BeforeAction(b); });
    connect(DBNavigator1, &develop::DataSetNavigator::clicked, this, &HostingSettingsPage::DBNavigator1Click);
    connect(DBNavigator1, &develop::DataSetNavigator::failed, &w, &TfmMoreUsers::error);
    brBrisanje = hostingui::button(this, "brBrisanje");
    btKonec = hostingui::button(this, "btKonec3");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addSpacing(16);
    buttons->addWidget(brBrisanje);
    buttons->addStretch(1);
    buttons->addWidget(btKonec);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgInstal, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(brBrisanje, &QPushButton::clicked, this, &HostingSettingsPage::brBrisanjeClick);
    connect(btKonec, &QPushButton::clicked, &w, &QWidget::close);
    connect(ds, &db::DataSet::stateChanged, this, &HostingSettingsPage::followState);
}

void HostingSettingsPage::setTexts()
{
    DBNavigator1->setLanguage(w.main.currLanguage);
}

QString HostingSettingsPage::fieldCaption(const char* labelName) const
{
    QString caption = findChild<QLabel*>(QLatin1String(labelName))->text().trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

void HostingSettingsPage::followState()
{
    db::DataSet* ds = w.quInstal;
    const bool nowEditing = isEditing(ds);
    if (ds->state() == db::DataSet::State::Insert) {
        w.trenStateUser = QStringLiteral("INSERT");
    } else if (ds->state() == db::DataSet::State::Edit && !editing) {
        // The passwords as they were when the edit began: only a changed one is changed in Oracle.
        w.trenStateUser = QStringLiteral("EDIT");
        w.trenStaroGesloVoxa = ds->fieldValue(QStringLiteral("PASS_VOXA")).toString();
        w.trenStaroGesloBildor = ds->fieldValue(QStringLiteral("PASS_BILDOR")).toString();
    } else if (!nowEditing) {
        w.trenStateUser = QStringLiteral("NONE");
    }
    editing = nowEditing;
    // While a record is being edited it is posted or cancelled first: another row chosen in the grid would post it
    // without its checks.
    dbgInstal->setEnabled(!nowEditing);
    brBrisanje->setEnabled(!nowEditing);
}

std::optional<InstallationRow> HostingSettingsPage::checkedRecord()
{
    db::DataSet* ds = w.quInstal;
    const auto field = [ds](const char* name) { return ds->fieldValue(QLatin1String(name)).toString(); };
    InstallationRow row;
    bool indexOk = false;
    row.index = field("USERINDEX").trimmed().toInt(&indexOk);
    if (!indexOk) {
        w.message(w.text(hostingtext::requiredField, { fieldCaption("laUserIndex") }));
        return std::nullopt;
    }
    row.userName = field("USERNAME").trimmed().toUpper();
    if (row.userName.isEmpty()) {
        w.message(w.text(hostingtext::requiredField, { fieldCaption("laUserName") }));
        return std::nullopt;
    }
    row.fullName = field("FULLNAME");
    row.instance = field("INSTANCE").trimmed();
    row.userVoxa = field("USER_VOXA").trimmed().toUpper();
    row.passVoxa = field("PASS_VOXA");
    row.userBildor = field("USER_BILDOR").trimmed().toUpper();
    row.passBildor = field("PASS_BILDOR");

    const struct {
        const QString& value;
        const char* label;
        bool password;
    } checks[] = {
        { row.userVoxa, "laUserVoxa", false },
        { row.passVoxa, "laPassVoxa", true },
        { row.userBildor, "laUserBildor", false },
        { row.passBildor, "laPassBildor", true },
    };
    for (const auto& c : checks) {
        if (c.value.isEmpty())
            continue;
        const ValueProblem problem = c.password ? checkPassword(c.value) : checkUserName(c.value);
        const QString caption = fieldCaption(c.label);
        switch (problem) {
        case ValueProblem::Ok:
        case ValueProblem::Empty:
            continue;
        case ValueProblem::NotIdentifier:
            w.message(w.text(hostingtext::notIdentifier, { caption, c.value }));
            return std::nullopt;
        case ValueProblem::QuoteInPassword:
            w.message(w.text(hostingtext::quoteInPassword, { caption }));
            return std::nullopt;
        case ValueProblem::LineBreakInPassword:
            w.message(w.text(hostingtext::lineBreakInPassword, { caption }));
            return std::nullopt;
        }
    }
    ds->setFieldValue(QStringLiteral("USERNAME"), row.userName);
    ds->setFieldValue(QStringLiteral("USER_VOXA"), row.userVoxa.isEmpty() ? QVariant() : QVariant(row.userVoxa));
    ds->setFieldValue(QStringLiteral("USER_BILDOR"), row.userBildor.isEmpty() ? QVariant() : QVariant(row.userBildor));
    return row;
}

bool HostingSettingsPage::postInstallation()
{
    db::DataSet* ds = w.quInstal;
    if (!isEditing(ds))
        return true;
    const std::optional<InstallationRow> row = checkedRecord();
    if (!row)
        return false;
    const QString state = w.trenStateUser;
    if (!w.confirmMainSession(DBNavigator1->button(Button::Post)->toolTip()))
        return false;
    try {
        ds->post();
        w.osOracle->commit();
    } catch (const db::OracleError& e) {
        w.error(e.message());
        return false;
    }
    if (state == QLatin1String("INSERT")) {
        w.reportFailures(createInstallationUsers(*w.osOracle, *row));
        // The group rights go to the row just posted, whichever installation the lists show.
        const std::optional<int> failed = w.setGroupRights(QStringLiteral("GRUPE"), *row);
        if (failed && *failed > 0)
            w.message(w.text(hostingtext::rightsNotSet, { QString::number(*failed) }));
    } else if (state == QLatin1String("EDIT")) {
        w.reportFailures(changeInstallationPasswords(*w.osOracle, *row, w.trenStaroGesloVoxa, w.trenStaroGesloBildor));
    }
    w.trenStateUser = QStringLiteral("NONE");
    w.openInstallations();
    return true;
}

bool HostingSettingsPage::DBNavigator1BeforeAction(Button button)
{
    switch (button) {
    case Button::Post:
        postInstallation();
        return false;
    case Button::Prior:
    case Button::Next:
    case Button::Insert:
    case Button::Refresh:
        // Moving on posts the record being edited: with its checks and its users, or not at all.
        return postInstallation();
    default:
        return true;
    }
}

void HostingSettingsPage::DBNavigator1Click(Button button)
{
    if (button != Button::Insert)
        return;
    db::DataSet* ds = w.quInstal;
    std::optional<int> largest;
    QString instance;
    try {
        db::Query q(w.osOracle);
        q.setSql(QString::fromLatin1(installationMaximaSql));
        q.execute();
        if (!q.eof() && !q.fieldIsNull(0))
            largest = q.field(0).toInt();
        if (!q.eof() && !q.fieldIsNull(1))
            instance = q.field(1).toString();
    } catch (const db::OracleError& e) {
        w.error(e.message());
    }
    const NewInstallation n = newInstallationDefaults(largest, instance);
    ds->setFieldValue(QStringLiteral("USERINDEX"), n.index);
    ds->setFieldValue(QStringLiteral("INSTANCE"), n.instance.isEmpty() ? QVariant() : QVariant(n.instance));
    ds->setFieldValue(QStringLiteral("USERNAME"), n.userName);
    ds->setFieldValue(QStringLiteral("USER_VOXA"), n.userVoxa);
    ds->setFieldValue(QStringLiteral("USER_BILDOR"), n.userBildor);
    dbeUserName->setFocus();
}

void HostingSettingsPage::brBrisanjeClick()
{
    db::DataSet* ds = w.quInstal;
    if (!ds->active() || ds->recNo() == 0 || isEditing(ds))
        return;
    const int index = ds->fieldValue(QStringLiteral("USERINDEX")).toInt();
    const QString name = ds->fieldValue(QStringLiteral("USERNAME")).toString();
    if (!w.askWarning(w.text(hostingtext::deleteInstallationQuestion)))
        return;
    if (!w.confirmMainSession(brBrisanje->text().remove(QLatin1Char('&'))))
        return;
    InstallationDeletion deleted;
    try {
        deleted = deleteInstallation(*w.osOracle, index, name);
        w.osOracle->commit();
    } catch (const db::OracleError& e) {
        try {
            w.osOracle->rollback();
        } catch (const db::OracleError&) {
            // the session is gone; its transaction with it
        }
        w.error(e.message());
        return;
    }
    try {
        ds->refresh();
    } catch (const db::OracleError& e) {
        w.error(e.message());
    }
    w.openInstallations();
    if (deleted.kept.empty()) {
        w.message(w.text(hostingtext::installationDeleted,
            { name, QString::number(deleted.dropped.size()), QString::number(deleted.scriptRows) }));
        return;
    }
    QStringList lines;
    for (const DdlFailure& f : deleted.kept)
        lines << f.statement + QStringLiteral(": ") + f.error;
    w.message(w.text(hostingtext::installationKept, { name, lines.join(QLatin1Char('\n')) }));
}

} // namespace deploy
