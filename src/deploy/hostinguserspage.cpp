#include "deploy/hostinguserspage.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/session.h"
#include "deploy/hostingqueries.h"
#include "deploy/hostingtexts.h"
#include "deploy/hostingwidgets.h"
#include "deploy/moreInstall.h"
#include "deploy/scriptexec.h"
#include "shell/Main.h"
#include "shell/themedgrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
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

HostingUsersPage::HostingUsersPage(TfmMoreUsers& window)
    : QWidget(&window)
    , w(window)
{
    setObjectName(QStringLiteral("tsUporabniki"));
    quInstUpor = new db::DataSet(w.osOracle, this);
    quInstUpor->setObjectName(QStringLiteral("quInstUpor"));
    quInstUpor->setSql(QString::fromLatin1(endUsersSql));
    quInstUpor->declareVariable(QStringLiteral("userIndex"), db::BindType::Integer);

    edInst = hostingui::edit(this, "edInst", true);
    edInst->setText(QStringLiteral("%"));
    edInst->setMaximumWidth(160);
    btRfsUpor = hostingui::button(this, "btRfsUpor");
    QLabel* laInst = hostingui::label(this, "laInst");
    laInst->setBuddy(edInst);
    btKonec = hostingui::button(this, "btKonec6");
    auto* top = new QHBoxLayout;
    top->addWidget(laInst);
    top->addWidget(edInst);
    top->addWidget(btRfsUpor);
    top->addStretch(1);
    top->addWidget(btKonec);

    dbgInst = hostingui::dataGrid(this, "dbgInst", w.quInst);
    hostingui::hidePasswordColumns(dbgInst, { QStringLiteral("PASS_VOXA"), QStringLiteral("PASS_BILDOR") });
    dbgInstUpor = hostingui::dataGrid(this, "dbgInstUpor", quInstUpor);
    dbgInstUpor->setSelectionBehavior(QAbstractItemView::SelectItems);

    DBNavigator2 = new develop::DataSetNavigator(this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setVisibleButtons({ Button::Insert, Button::Delete, Button::Post, Button::Cancel });
    DBNavigator2->setDataSet(quInstUpor);
    DBNavigator2->setBeforeAction([this](Button b) { return DBNavigator2BeforeAction(b); });
    connect(DBNavigator2, &develop::DataSetNavigator::failed, &w, &TfmMoreUsers::error);
    connect(DBNavigator2, &develop::DataSetNavigator::clicked, this, [this](Button b) {
        if (b != Button::Insert)
            return;
        // A new end user belongs to the chosen installation.
        if (const auto row = w.chosenInstallation())
            quInstUpor->setFieldValue(QStringLiteral("USERINDEX"), row->index);
        dbgInstUpor->setFocus();
        const int name = quInstUpor->fieldIndex(QStringLiteral("USERNAME"));
        if (name >= 0)
            dbgInstUpor->setCurrentIndex(dbgInstUpor->model()->index(quInstUpor->currentRow(), name));
    });
    btNastaviPravice = hostingui::button(this, "btNastaviPravice");
    btPrepisi = hostingui::button(this, "btPrepisi");
    btBrisi = hostingui::button(this, "btBrisi");

    auto* userButtons = new QHBoxLayout;
    userButtons->addWidget(DBNavigator2);
    userButtons->addWidget(btBrisi);
    userButtons->addStretch(1);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(dbgInstUpor, 1);
    rightLayout->addLayout(userButtons);
    auto* body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(dbgInst);
    body->addWidget(right);
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btNastaviPravice);
    bottom->addWidget(btPrepisi);
    bottom->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(body, 1);
    layout->addLayout(bottom);

    connect(btRfsUpor, &QPushButton::clicked, this, &HostingUsersPage::btRfsUporClick);
    connect(edInst, &QLineEdit::returnPressed, this, &HostingUsersPage::btRfsUporClick);
    connect(btNastaviPravice, &QPushButton::clicked, this, &HostingUsersPage::btNastaviPraviceClick);
    connect(btPrepisi, &QPushButton::clicked, this, &HostingUsersPage::btPrepisiClick);
    connect(btBrisi, &QPushButton::clicked, this, [this] { deleteEndUser(); });
    connect(btKonec, &QPushButton::clicked, &w, &QWidget::close);
    connect(quInstUpor, &db::DataSet::stateChanged, this, &HostingUsersPage::followState);
    followState();
}

void HostingUsersPage::setTexts()
{
    DBNavigator2->setLanguage(w.main.currLanguage);
}

QString HostingUsersPage::installationFilter() const
{
    const QString filter = edInst->text().trimmed();
    return filter.isEmpty() ? QStringLiteral("%") : filter;
}

void HostingUsersPage::followState()
{
    const bool editing = isEditing(quInstUpor);
    // Only a new end user's name is typed: a registered one is an Oracle user, which a new name would not rename.
    dbgInstUpor->setEditTriggers(quInstUpor->state() == db::DataSet::State::Insert ? QAbstractItemView::AllEditTriggers
                                                                                   : QAbstractItemView::NoEditTriggers);
    dbgInst->setEnabled(!editing);
    btRfsUpor->setEnabled(!editing);
    btBrisi->setEnabled(!editing);
    btPrepisi->setEnabled(!editing);
    btNastaviPravice->setEnabled(!editing);
}

void HostingUsersPage::openInstallationUsers()
{
    if (isEditing(quInstUpor))
        quInstUpor->cancel();
    quInstUpor->close();
    const std::optional<InstallationRow> row = w.chosenInstallation();
    quInstUpor->setVariable(QStringLiteral("userIndex"), row ? row->index : -1);
    try {
        quInstUpor->open();
    } catch (const db::OracleError& e) {
        w.error(e.message());
        return;
    }
    hostingui::fitColumns(dbgInstUpor, 60);
}

void HostingUsersPage::btRfsUporClick()
{
    w.openInstallations();
    openInstallationUsers();
}

bool HostingUsersPage::postEndUser()
{
    if (!isEditing(quInstUpor))
        return true;
    const std::optional<InstallationRow> installation = w.chosenInstallation();
    if (!installation) {
        w.message(w.text(hostingtext::noInstallation));
        return false;
    }
    const QString name = quInstUpor->fieldValue(QStringLiteral("USERNAME")).toString().trimmed().toUpper();
    const QString caption = quInstUpor->displayLabel(quInstUpor->fieldIndex(QStringLiteral("USERNAME")));
    switch (checkUserName(name)) {
    case ValueProblem::Ok:
        break;
    case ValueProblem::Empty:
        w.message(w.text(hostingtext::emptyName, { caption }));
        return false;
    default:
        w.message(w.text(hostingtext::notIdentifier, { caption, name }));
        return false;
    }
    quInstUpor->setFieldValue(QStringLiteral("USERINDEX"), installation->index);
    quInstUpor->setFieldValue(QStringLiteral("USERNAME"), name);
    try {
        if (const std::optional<int> registered = endUserInstallation(*w.osOracle, name)) {
            w.message(w.text(hostingtext::endUserExists, { QString::number(*registered), name }));
            return false;
        }
        const bool exists = oracleUserExists(*w.osOracle, name);
        if (!w.confirmMainSession(DBNavigator2->button(Button::Post)->toolTip()))
            return false;
        if (!exists) {
            const DdlFailures created = runStatements(*w.osOracle, { createEndUser(name) });
            if (!created.empty()) {
                w.message(w.text(hostingtext::endUserNotCreated, { name, created.front().error }));
                return false;
            }
            w.reportFailures(runStatements(*w.osOracle, { grantConnect(name) }));
        }
        quInstUpor->post();
        w.osOracle->commit();
    } catch (const db::OracleError& e) {
        w.error(e.message());
        return false;
    }
    return true;
}

bool HostingUsersPage::deleteEndUser()
{
    if (!quInstUpor->active() || quInstUpor->recNo() == 0 || isEditing(quInstUpor))
        return false;
    const QString name = quInstUpor->fieldValue(QStringLiteral("USERNAME")).toString();
    if (!w.confirmMainSession(DBNavigator2->button(Button::Delete)->toolTip()))
        return false;
    const DdlFailures dropped = runStatements(*w.osOracle, { dropUser(sqlName(name)) });
    if (!dropped.empty()) {
        w.message(w.text(hostingtext::endUserNotDropped, { name, dropped.front().error }));
        return false;
    }
    try {
        quInstUpor->deleteRecord();
        w.osOracle->commit();
    } catch (const db::OracleError& e) {
        w.error(e.message());
        return false;
    }
    return true;
}

bool HostingUsersPage::DBNavigator2BeforeAction(Button button)
{
    switch (button) {
    case Button::Post:
        postEndUser();
        return false;
    case Button::Delete:
        deleteEndUser();
        return false;
    case Button::Insert:
        if (!w.chosenInstallation()) {
            w.message(w.text(hostingtext::noInstallation));
            return false;
        }
        return postEndUser();
    default:
        return true;
    }
}

void HostingUsersPage::btNastaviPraviceClick()
{
    const std::optional<InstallationRow> row = w.chosenInstallation();
    if (!row) {
        w.message(w.text(hostingtext::noInstallation));
        return;
    }
    const std::optional<int> groups = w.setGroupRights(QStringLiteral("GRUPE"), *row);
    if (!groups)
        return;
    const std::optional<int> users = w.setGroupRights(QStringLiteral("USERJI"), *row);
    if (!users)
        return;
    const int failed = *groups + *users;
    if (failed == 0)
        w.message(w.text(hostingtext::rightsSet));
    else
        w.message(w.text(hostingtext::rightsNotSet, { QString::number(failed) }));
}

void HostingUsersPage::btPrepisiClick()
{
    const std::optional<InstallationRow> row = w.chosenInstallation();
    if (!row) {
        w.message(w.text(hostingtext::noInstallation));
        return;
    }
    w.useInstallation(*row, true);
    if (!w.logonInstance(QStringLiteral("VOXA"), row->instance))
        return;
    if (!w.confirmMainSession(btPrepisi->text().remove(QLatin1Char('&')))) {
        w.logoffInstance();
        return;
    }
    TakeOver result;
    try {
        result = takeOverApplicationUsers(*w.osOracle, *w.osOracleTMP, *row);
    } catch (const db::OracleError& e) {
        w.logoffInstance();
        w.error(e.message());
        return;
    }
    w.logoffInstance();
    openInstallationUsers();
    QStringList lines;
    if (!result.takenOver.isEmpty())
        lines << w.text(hostingtext::takeOverDone, { result.takenOver.join(QStringLiteral(", ")) });
    if (!result.invalidNames.isEmpty())
        lines << w.text(hostingtext::takeOverInvalid, { result.invalidNames.join(QStringLiteral(", ")) });
    if (!result.failed.isEmpty())
        lines << w.text(hostingtext::takeOverFailed, { result.failed.join(QLatin1Char('\n')) });
    if (lines.isEmpty())
        lines << w.text(hostingtext::takeOverNothing);
    w.message(lines.join(QLatin1Char('\n')));
}

} // namespace deploy
