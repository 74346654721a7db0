// The login-log window.
#include "admin/showLog.h"

#include "admin/jobpanel.h"
#include "admin/windowsupport.h"
#include "db/oracleerror.h"
#include "db/session.h"
#include "shell/Main.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

// The grid's cells as plain rows: a hundred thousand entries fill it at once, where one item per cell would not.
// Cells can be edited, as in the designed string grid.
class LoginGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    std::vector<std::array<QString, kLogColumns>> rows = { {} };
    QStringList titles;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kLogColumns; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return rows[size_t(i.row())][size_t(i.column())];
    }
    bool setData(const QModelIndex& i, const QVariant& value, int role) override
    {
        if (!i.isValid() || role != Qt::EditRole)
            return false;
        rows[size_t(i.row())][size_t(i.column())] = value.toString();
        emit dataChanged(i, i);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        return QAbstractTableModel::flags(i) | Qt::ItemIsEditable;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return QAbstractTableModel::headerData(section, o, role);
    }
    void reset(std::vector<std::array<QString, kLogColumns>> newRows)
    {
        beginResetModel();
        rows = std::move(newRows);
        if (rows.empty())
            rows.emplace_back();
        endResetModel();
    }
};

} // namespace admin

namespace {

db::Session& mainSession()
{
    return *fmMain->osOracle;
}

QRadioButton* radio(QWidget* parent, const char* name)
{
    auto* r = new QRadioButton(parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QCheckBox* check(QWidget* parent, const char* name)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

TfmShowLog::TfmShowLog(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("fmShowLog"));
    using admin::button;
    using admin::edit;
    using admin::label;
    laIpl = label(this, "laIpl", {});
    edIpl = edit(this, "edIpl");
    laDatum = label(this, "laDatum", {});
    edDatum = edit(this, "edDatum");
    edDatum->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    laPostaja = label(this, "laPostaja", {});
    edPostaja = edit(this, "edPostaja");
    laModul = label(this, "laModul", {});
    edModul = edit(this, "edModul");
    cbUser = check(this, "cbUser");
    cbPostaja = check(this, "cbPostaja");
    cbEQ = check(this, "cbEQ");
    cbEQ->setText(QStringLiteral("#"));
    laSort = label(this, "laSort", {});
    cbSort = new QComboBox(this);
    cbSort->setObjectName(QStringLiteral("cbSort"));
    cbSort->addItems({ QStringLiteral("UPORABNIK"), QStringLiteral("POSTAJA"), QStringLiteral("DATUMOD"),
        QStringLiteral("DATUMDO"), QStringLiteral("MODUL") });
    laDolgo = label(this, "laDolgo", {});
    edDolgo = edit(this, "edDolgo");
    edDolgo->installEventFilter(this);
    gbStatus = new QGroupBox(this);
    gbStatus->setObjectName(QStringLiteral("gbStatus"));
    rbX = radio(gbStatus, "rbX");
    rbK = radio(gbStatus, "rbK");
    rbO = radio(gbStatus, "rbO");
    rbP = radio(gbStatus, "rbP");
    rbA = radio(gbStatus, "rbA");
    rbA->setChecked(true);
    auto* statusLayout = new QVBoxLayout(gbStatus);
    for (QRadioButton* r : { rbX, rbK, rbO, rbP, rbA })
        statusLayout->addWidget(r);
    btShow = button(this, "btShow", {});
    btShow->setDefault(true);
    btCheck = button(this, "btCheck", {});
    btClose = button(this, "btClose", {});
    model = new admin::LoginGridModel(this);
    sgTerminate = new QTableView(this);
    sgTerminate->setObjectName(QStringLiteral("sgTerminate"));
    sgTerminate->setModel(model);
    sgTerminate->verticalHeader()->hide();
    sgTerminate->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgTerminate->horizontalHeader()->setResizeContentsPrecision(200);
    sgTerminate->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* filters = new QGridLayout;
    filters->addWidget(laIpl, 0, 0);
    filters->addWidget(edIpl, 0, 1);
    filters->addWidget(cbUser, 0, 2);
    filters->addWidget(laPostaja, 1, 0);
    filters->addWidget(edPostaja, 1, 1);
    filters->addWidget(cbPostaja, 1, 2);
    filters->addWidget(laModul, 2, 0);
    filters->addWidget(edModul, 2, 1);
    filters->addWidget(laDatum, 3, 0);
    filters->addWidget(edDatum, 3, 1);
    filters->addWidget(laDolgo, 4, 0);
    filters->addWidget(edDolgo, 4, 1);
    filters->addWidget(laSort, 5, 0);
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(cbSort);
    sortRow->addWidget(cbEQ);
    sortRow->addStretch(1);
    filters->addLayout(sortRow, 5, 1, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btShow);
    buttons->addWidget(btCheck);
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    auto* top = new QHBoxLayout;
    top->addLayout(filters);
    top->addWidget(gbStatus);
    top->addStretch(1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sgTerminate, 1);

    connect(cbUser, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbPostaja->setChecked(false);
    });
    connect(cbPostaja, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbUser->setChecked(false);
    });
    connect(btShow, &QPushButton::clicked, this, [this] { btShowClick(); });
    connect(btCheck, &QPushButton::clicked, this, [this] { btCheckClick(); });
    connect(btClose, &QPushButton::clicked, this, [this] { hide(); });
    connect(sgTerminate, &QTableView::clicked, this, [this](const QModelIndex& i) { sgTerminateClick(i.row()); });

    setLanguageTexts();
    resize(1100, 600);
}

TfmShowLog::~TfmShowLog() = default;

void TfmShowLog::setLanguageTexts()
{
    language = fmMain ? fmMain->currLanguage : QString();
    const bool slo = language == QLatin1String("SLO");
    auto t = [slo](const char* sl, const char* en) { return slo ? QString::fromUtf8(sl) : QString::fromUtf8(en); };
    setWindowTitle(t("Prijava/Odjava", "Login/Logout"));
    laIpl->setText(t("Uporabnik (IPL) :", "User (IPL) :"));
    laDatum->setText(t("Datum od: ", "Date from: "));
    laPostaja->setText(t("Postaja: ", "Station: "));
    laModul->setText(t("Modul:", "Module:"));
    cbUser->setText(QStringLiteral("Sum"));
    cbUser->setToolTip(t("Sumarno po uporabniku", "Summed per user"));
    cbPostaja->setText(QStringLiteral("Sum"));
    cbPostaja->setToolTip(t("Sumarno po postaji", "Summed per station"));
    gbStatus->setTitle(QStringLiteral("Status"));
    rbX->setText(t("sistemsko odjavljeni", "logged out by the system"));
    rbK->setText(t("nasilno odjavljeni", "logged out by force"));
    rbO->setText(t("normalno odjavljeni", "logged out normally"));
    rbP->setText(t("prijavljeni", "logged in"));
    rbA->setText(t("vsi", "all"));
    laSort->setText(t("Sortiranje:", "Sort:"));
    laDolgo->setText(t("Neprijav.OD:", "Inactive since:"));
    edDolgo->setToolTip(t("Prikaz nedejavnih uporabnikov", "Show inactive users"));
    btShow->setText(t("&Prikaži", "&Show"));
    btCheck->setText(t("&Preveri prijavljene", "&Check connections"));
    btClose->setText(t("Zapri", "Close"));
    nNoConnection = t("POVEZAVA NI AKTIVNA", "CONNECTION CHANGED");
    nizSum = t("Vrstica %1, stolpec %2: vrednosti \"%3\" ni mogoče sešteti.",
        "Row %1, column %2: the value \"%3\" cannot be summed.");
    model->titles = admin::logTitles(slo);
    emit model->headerDataChanged(Qt::Horizontal, 0, admin::kLogColumns - 1);
}

bool TfmShowLog::eventFilter(QObject* watched, QEvent* event)
{
    // A click into the empty inactivity date offers a year ago.
    if (watched == edDolgo && event->type() == QEvent::MouseButtonPress)
        edDolgoClick();
    return QWidget::eventFilter(watched, event);
}

void TfmShowLog::edDolgoClick()
{
    if (edDolgo->text().isEmpty())
        edDolgo->setText(QDate::currentDate().addDays(-365).toString(QStringLiteral("dd.MM.yyyy")));
}

void TfmShowLog::btShowClick()
{
    admin::LoginView view = cbUser->isChecked() ? admin::LoginView::PerUser
        : cbPostaja->isChecked()                ? admin::LoginView::PerStation
                                                : admin::LoginView::Entries;
    admin::LoginFilter f;
    f.status = rbX->isChecked() ? QStringLiteral("X")
        : rbK->isChecked()      ? QStringLiteral("K")
        : rbO->isChecked()      ? QStringLiteral("O")
        : rbP->isChecked()      ? QStringLiteral("P")
                                : QStringLiteral("A");
    f.dateFrom = edDatum->text();
    if (!edDolgo->text().isEmpty()) {
        f.status = QStringLiteral("?");
        f.dateFrom = edDolgo->text();
        view = admin::LoginView::PerUser;
    }
    f.user = edIpl->text();
    f.station = edPostaja->text();
    f.module = edModul->text();
    f.notEqual = cbEQ->isChecked();
    f.order = cbSort->currentText();
    std::vector<admin::LoginEntry> entries;
    try {
        entries = admin::readLogins(mainSession(), f);
    } catch (const db::OracleError& e) {
        admin::ShowNotice(e.message(), language, true);
        return;
    }
    admin::LoginRows rows = admin::groupLogins(entries, view);
    entries.clear();
    const std::vector<admin::LoginSumProblem> problems = std::move(rows.problems);
    fillGrid(std::move(rows.rows));
    if (!problems.empty()) {
        const QStringList titles = admin::logTitles(language == QLatin1String("SLO"));
        QStringList lines;
        for (const admin::LoginSumProblem& p : problems)
            lines << nizSum.arg(p.row).arg(titles.value(p.column), p.value);
        admin::ShowNotice(lines.join(QLatin1Char('\n')), language, true);
    }
}

void TfmShowLog::fillGrid(std::vector<std::array<QString, admin::kLogColumns>> rows)
{
    model->reset(std::move(rows));
    // Fitted to what the first screens show, so a long list opens at once.
    sgTerminate->resizeColumnsToContents();
}

int TfmShowLog::rowCount() const
{
    return model->rowCount();
}

QString TfmShowLog::cell(int row, int column) const
{
    if (row < 0 || row >= model->rowCount() || column < 0 || column >= admin::kLogColumns)
        return {};
    return model->rows[size_t(row)][size_t(column)];
}

void TfmShowLog::setCell(int row, int column, const QString& text)
{
    model->setData(model->index(row, column), text, Qt::EditRole);
}

bool TfmShowLog::rowSessionAlive(int row)
{
    return admin::loginSessionAlive(
        mainSession(), cell(row, admin::lcConn), cell(row, admin::lcOsUser), cell(row, admin::lcLoginFrom));
}

void TfmShowLog::sgTerminateClick(int row)
{
    if (cell(row, admin::lcStatus) != QLatin1String("P"))
        return;
    try {
        if (!rowSessionAlive(row))
            admin::ShowNotice(nNoConnection, language);
    } catch (const db::OracleError& e) {
        admin::ShowNotice(e.message(), language, true);
    }
}

void TfmShowLog::btCheckClick()
{
    if (cell(0, admin::lcUser).isEmpty())
        return;
    // The check runs over the logged-in entries one by one: the inactivity view (per user) would name only the
    // first entry of each sum.
    if (!fmMain->confirmMainSessionEnd(this, btCheck->text().remove(QLatin1Char('&'))))
        return;
    edDolgo->clear();
    rbP->setChecked(true);
    cbUser->setChecked(false);
    cbPostaja->setChecked(false);
    btShowClick();
    try {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (cell(row, admin::lcStatus) != QLatin1String("P") || rowSessionAlive(row))
                continue;
            if (admin::logOutLogin(mainSession(), cell(row, admin::lcCounter).toLongLong()))
                setCell(row, admin::lcStatus, QStringLiteral("K"));
        }
        mainSession().commit();
    } catch (const db::OracleError& e) {
        // The logouts before the failing one are kept.
        admin::ShowNotice(e.message(), language, true);
        try {
            mainSession().commit();
        } catch (const db::OracleError& c) {
            admin::ShowNotice(c.message(), language, true);
        }
    }
}

void TfmShowLog::closeEvent(QCloseEvent* e)
{
    e->accept();
    hide();
}
