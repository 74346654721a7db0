#include "deploy/hostingerrorspage.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "deploy/hostingqueries.h"
#include "deploy/hostingwidgets.h"
#include "deploy/hostingwork.h"
#include "deploy/moreInstall.h"
#include "shell/themedgrid.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace deploy {

namespace {

db::DataSet* list(db::Session* session, QObject* parent, const char* name, const char* sql)
{
    auto* ds = new db::DataSet(session, parent);
    ds->setObjectName(QLatin1String(name));
    ds->setReadOnly(true);
    ds->setSql(QString::fromLatin1(sql));
    return ds;
}

bool open(TfmMoreUsers& w, db::DataSet* ds, TThemedDBGrid* grid)
{
    try {
        ds->open();
    } catch (const db::OracleError& e) {
        w.error(e.message());
        return false;
    }
    hostingui::fitColumns(grid, 70);
    return true;
}

} // namespace

HostingErrorsPage::HostingErrorsPage(TfmMoreUsers& window)
    : QWidget(&window)
    , w(window)
{
    setObjectName(QStringLiteral("tsNapake"));
    quErrorOwners = list(w.osOracle, this, "quErrorOwners", ownersWithInvalidSql);
    quErrors = list(w.osOracle, this, "quErrors", ownerErrorsSql);
    quErrorLines = list(w.osOracle, this, "quErrorLines", errorLinesSql);

    btErrorUporOsvezi = hostingui::button(this, "btErrorUporOsvezi");
    btPrevediUpor = hostingui::button(this, "btPrevediUpor");
    btKonec = hostingui::button(this, "btKonec2");
    auto* top = new QHBoxLayout;
    top->addWidget(btErrorUporOsvezi);
    top->addWidget(btPrevediUpor);
    top->addStretch(1);
    top->addWidget(btKonec);

    dbgErrorOwners = hostingui::dataGrid(this, "dbgErrorOwners", quErrorOwners);
    dbgErrors = hostingui::dataGrid(this, "dbgErrors", quErrors);
    dbgErrorLines = hostingui::dataGrid(this, "dbgErrorLines", quErrorLines);
    auto* lists = new QSplitter(Qt::Horizontal, this);
    lists->addWidget(dbgErrorOwners);
    lists->addWidget(dbgErrors);
    lists->setStretchFactor(0, 1);
    lists->setStretchFactor(1, 3);
    auto* body = new QSplitter(Qt::Vertical, this);
    body->addWidget(lists);
    body->addWidget(dbgErrorLines);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(body, 1);

    connect(btErrorUporOsvezi, &QPushButton::clicked, this, &HostingErrorsPage::btErrorUporOsveziClick);
    connect(btPrevediUpor, &QPushButton::clicked, this, &HostingErrorsPage::btPrevediUporClick);
    connect(btKonec, &QPushButton::clicked, &w, &QWidget::close);
    connect(dbgErrorOwners, &QAbstractItemView::clicked, this, &HostingErrorsPage::showOwnerErrors);
    connect(dbgErrors, &QAbstractItemView::clicked, this, &HostingErrorsPage::showErrorLines);
}

QString HostingErrorsPage::currentOwner() const
{
    if (!quErrorOwners->active() || quErrorOwners->recNo() == 0)
        return {};
    return quErrorOwners->fieldValue(QStringLiteral("OWNER")).toString();
}

void HostingErrorsPage::btErrorUporOsveziClick()
{
    quErrorOwners->close();
    if (open(w, quErrorOwners, dbgErrorOwners))
        showOwnerErrors();
}

void HostingErrorsPage::showOwnerErrors()
{
    quErrors->close();
    quErrorLines->close();
    const QString owner = currentOwner();
    if (owner.isEmpty())
        return;
    quErrors->setVariable(QStringLiteral("lastnik"), owner);
    if (open(w, quErrors, dbgErrors))
        showErrorLines();
}

void HostingErrorsPage::showErrorLines()
{
    quErrorLines->close();
    if (!quErrors->active() || quErrors->recNo() == 0)
        return;
    quErrorLines->setVariable(QStringLiteral("lastnik"), currentOwner());
    quErrorLines->setVariable(
        QStringLiteral("imeProcedure"), quErrors->fieldValue(QStringLiteral("OBJECT_NAME")).toString());
    open(w, quErrorLines, dbgErrorLines);
}

void HostingErrorsPage::btPrevediUporClick()
{
    const QString owner = currentOwner();
    if (owner.isEmpty())
        return;
    // Compiling is DDL on the main session, which ends its transaction.
    if (!w.confirmMainSession(btPrevediUpor->text().remove(QLatin1Char('&'))))
        return;
    try {
        for (const ObjectName& object : invalidObjects(*w.osOracle, owner)) {
            QCoreApplication::processEvents();
            compileObject(*w.osOracle, object.type, owner, object.name);
        }
        // The owner stays chosen when it still has invalid objects.
        quErrorOwners->refresh();
    } catch (const db::OracleError& e) {
        w.error(e.message());
    }
    showOwnerErrors();
}

} // namespace deploy
