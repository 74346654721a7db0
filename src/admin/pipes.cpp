// The pipes window.
#include "admin/pipes.h"

#include "admin/sessiontools.h"
#include "admin/windowsupport.h"
#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "shell/Main.h"
#include "shell/themedgrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using admin::sessiontools::PipeOrder;

TfmPipes::TfmPipes(TfmMain& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , main(mainWindow)
{
    setObjectName(QStringLiteral("fmPipes"));
    const bool slo = admin::slovenian(main);
    setWindowTitle(slo ? QStringLiteral("Ažuriranje pipe sistema") : QStringLiteral("Editing Pipes"));
    nizDeletePipe = slo ? QStringLiteral("Brisanje ?") : QStringLiteral("Delete pipe ?");
    nizNoRights = slo ? QStringLiteral("Nimate pravic za brisanje! Prijavite se kot SYS uporabnik!")
                      : QStringLiteral("Rights problem! Connect as SYS user!");

    quPipes = new db::DataSet(main.osOracle, this);
    quPipes->setObjectName(QStringLiteral("quPipes"));
    quPipes->setReadOnly(true);

    laUser = admin::label(this, "laUser", slo ? QStringLiteral("Uporabnik:") : QStringLiteral("Username:"));
    edUser = admin::edit(this, "edUser");
    laPipe = admin::label(this, "laPipe", QStringLiteral("Pipe:"));
    edPipe = admin::edit(this, "edPipe");
    cbOnlyHanging = new QCheckBox(QStringLiteral("Only hanging pipes"), this);
    cbOnlyHanging->setObjectName(QStringLiteral("cbOnlyHanging"));
    rbUser = new QRadioButton(QStringLiteral("User"), this);
    rbUser->setObjectName(QStringLiteral("rbUser"));
    rbPipe = new QRadioButton(QStringLiteral("Pipe"), this);
    rbPipe->setObjectName(QStringLiteral("rbPipe"));
    rbPipe->setChecked(true);
    rbSize = new QRadioButton(QStringLiteral("Size"), this);
    rbSize->setObjectName(QStringLiteral("rbSize"));
    btRefresh = admin::button(this, "btRefresh", slo ? QStringLiteral("&Osveži") : QStringLiteral("&Refresh"));
    btRefresh->setDefault(true);
    btRefresh->setAutoDefault(true);
    btDelete = admin::button(this, "btDelete", QStringLiteral("&Close Pipe"));
    btKonec = admin::button(this, "btKonec", slo ? QStringLiteral("&Konec") : QStringLiteral("Close"));

    auto* filters = new QGridLayout;
    filters->addWidget(laUser, 0, 0);
    filters->addWidget(edUser, 0, 1);
    filters->addWidget(laPipe, 1, 0);
    filters->addWidget(edPipe, 1, 1);
    filters->addWidget(cbOnlyHanging, 2, 0, 1, 2);
    auto* order = new QVBoxLayout;
    order->addWidget(rbUser);
    order->addWidget(rbPipe);
    order->addWidget(rbSize);
    auto* top = new QHBoxLayout;
    top->addLayout(filters, 1);
    top->addSpacing(16);
    top->addLayout(order);
    top->addSpacing(16);
    auto* actions = new QVBoxLayout;
    actions->addWidget(btRefresh);
    actions->addWidget(btDelete);
    actions->addStretch();
    top->addLayout(actions);

    DBGrid1 = admin::dataGrid(this, "DBGrid1", quPipes);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btKonec);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);

    connect(btRefresh, &QPushButton::clicked, this, [this] { btRefreshClick(); });
    connect(btDelete, &QPushButton::clicked, this, [this] { btDeleteClick(); });
    connect(btKonec, &QPushButton::clicked, this, &QWidget::close);
    connect(quPipes, &db::DataSet::currentChanged, this, &TfmPipes::updateButtons);
    connect(quPipes, &db::DataSet::reset, this, &TfmPipes::updateButtons);
    resize(700, 460);
    btRefreshClick();
}

void TfmPipes::updateButtons()
{
    // Close Pipe needs a chosen pipe.
    btDelete->setEnabled(quPipes->active() && quPipes->recordCount() > 0
        && !quPipes->fieldValue(QStringLiteral("NAME")).toString().isEmpty());
}

bool TfmPipes::btRefreshClick()
{
    const PipeOrder order = rbUser->isChecked() ? PipeOrder::User : rbSize->isChecked() ? PipeOrder::Size : PipeOrder::Pipe;
    quPipes->close();
    const admin::sessiontools::PipeBinds b
        = admin::sessiontools::pipeBinds(edUser->text(), edPipe->text(), cbOnlyHanging->isChecked());
    quPipes->setSql(admin::sessiontools::pipesStatement(order));
    quPipes->setVariable(QStringLiteral("upor"), b.upor);
    quPipes->setVariable(QStringLiteral("pipa"), b.pipa);
    quPipes->setVariable(QStringLiteral("allPipes"), b.allPipes);
    try {
        quPipes->open();
    } catch (const db::OracleError& e) {
        updateButtons();
        admin::showMessage(this, main, e.message());
        return false;
    }
    updateButtons();
    admin::fitColumns(DBGrid1, 40);
    return true;
}

bool TfmPipes::btDeleteClick()
{
    if (!quPipes->active() || quPipes->recordCount() == 0)
        return false;
    const QString name = quPipes->fieldValue(QStringLiteral("NAME")).toString();
    if (name.isEmpty() || !admin::askYesNo(this, main, nizDeletePipe))
        return false;
    bool removed = false;
    try {
        db::Query q(main.osOracle);
        q.setSql(admin::sessiontools::closePipeBlock());
        q.declareVariable(QStringLiteral("ret"), db::BindType::Integer, db::BindDirection::Out);
        q.declareVariable(QStringLiteral("pipa"), db::BindType::String);
        q.setVariable(QStringLiteral("pipa"), name);
        q.execute();
        removed = true;
    } catch (const db::OracleError& e) {
        admin::showMessage(this, main, e.code() == admin::sessiontools::kPipeRightsError ? nizNoRights : e.message());
    }
    btRefreshClick();
    return removed;
}
