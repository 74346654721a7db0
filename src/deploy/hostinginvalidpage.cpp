#include "deploy/hostinginvalidpage.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "deploy/hostingqueries.h"
#include "deploy/hostingtexts.h"
#include "deploy/hostingwidgets.h"
#include "deploy/moreInstall.h"
#include "shell/Main.h"
#include "shell/themedgrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace deploy {

namespace {

db::DataSet* invalidList(db::Session* session, QObject* parent, const char* name)
{
    auto* ds = new db::DataSet(session, parent);
    ds->setObjectName(QLatin1String(name));
    ds->setReadOnly(true);
    ds->setSql(QString::fromLatin1(invalidObjectsSql));
    ds->declareVariable(QStringLiteral("lastnik"), db::BindType::String);
    return ds;
}

} // namespace

HostingInvalidPage::HostingInvalidPage(TfmMoreUsers& window)
    : QWidget(&window)
    , w(window)
{
    setObjectName(QStringLiteral("tsInvalidni"));
    quInvalid = invalidList(w.osOracle, this, "quInvalid");
    quInvalidTmp = invalidList(w.osOracleTMP, this, "quInvalidTmp");

    laLastnik = hostingui::label(this, "laLastnik");
    QFont bold = laLastnik->font();
    bold.setBold(true);
    laLastnik->setFont(bold);
    spInvalidVoxa = new QToolButton(this);
    spInvalidVoxa->setObjectName(QStringLiteral("spInvalidVoxa"));
    spInvalidVoxa->setText(QStringLiteral("VOXA"));
    spInvalidVoxa->setCheckable(true);
    spInvalidVoxa->setChecked(true);
    spInvalidBildor = new QToolButton(this);
    spInvalidBildor->setObjectName(QStringLiteral("spInvalidBildor"));
    spInvalidBildor->setText(QStringLiteral("BILDOR"));
    spInvalidBildor->setCheckable(true);
    auto* owners = new QButtonGroup(this);
    owners->setExclusive(true);
    owners->addButton(spInvalidVoxa);
    owners->addButton(spInvalidBildor);
    cbSamoInvalidni = new QCheckBox(this);
    cbSamoInvalidni->setObjectName(QStringLiteral("cbSamoInvalidni"));
    btInvalidRefresh = hostingui::button(this, "btInvalidRefresh");
    btPrevediInvalide = hostingui::button(this, "btPrevediInvalide");
    btKonec = hostingui::button(this, "btKonec5");

    auto* top = new QHBoxLayout;
    top->addWidget(laLastnik);
    top->addSpacing(12);
    top->addWidget(spInvalidVoxa);
    top->addWidget(spInvalidBildor);
    top->addSpacing(12);
    top->addWidget(cbSamoInvalidni);
    top->addWidget(btInvalidRefresh);
    top->addStretch(1);
    top->addWidget(btKonec);

    dbgPrevedi = hostingui::dataGrid(this, "dbgPrevedi", w.quInst);
    hostingui::hidePasswordColumns(dbgPrevedi, { QStringLiteral("PASS_VOXA"), QStringLiteral("PASS_BILDOR") });
    DBGUserNapake = hostingui::dataGrid(this, "DBGUserNapake", quInvalid);
    meProcedura = new QPlainTextEdit(this);
    meProcedura->setObjectName(QStringLiteral("meProcedura"));
    meProcedura->setReadOnly(true);
    meProcedura->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* objects = new QWidget(this);
    auto* objectsLayout = new QVBoxLayout(objects);
    objectsLayout->setContentsMargins(0, 0, 0, 0);
    objectsLayout->addWidget(DBGUserNapake, 1);
    objectsLayout->addWidget(btPrevediInvalide, 0, Qt::AlignLeft);
    auto* lists = new QSplitter(Qt::Horizontal, this);
    lists->addWidget(dbgPrevedi);
    lists->addWidget(objects);
    lists->setStretchFactor(0, 3);
    lists->setStretchFactor(1, 2);
    auto* body = new QSplitter(Qt::Vertical, this);
    body->addWidget(lists);
    body->addWidget(meProcedura);
    body->setStretchFactor(0, 1);
    body->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(body, 1);

    connect(spInvalidVoxa, &QToolButton::clicked, &w, &TfmMoreUsers::selectOwner);
    connect(spInvalidBildor, &QToolButton::clicked, &w, &TfmMoreUsers::selectOwner);
    connect(cbSamoInvalidni, &QCheckBox::toggled, &w, &TfmMoreUsers::openInstallations);
    connect(btInvalidRefresh, &QPushButton::clicked, &w, &TfmMoreUsers::openInstallations);
    connect(btPrevediInvalide, &QPushButton::clicked, this, &HostingInvalidPage::btPrevediInvalideClick);
    connect(btKonec, &QPushButton::clicked, &w, &QWidget::close);
    connect(DBGUserNapake, &QAbstractItemView::clicked, this, &HostingInvalidPage::showDefinition);
    connect(quInvalid, &db::DataSet::currentChanged, this, [this] {
        if (DBGUserNapake->dataSet() == quInvalid && DBGUserNapake->hasFocus())
            showDefinition();
    });
}

void HostingInvalidPage::setTexts()
{
}

bool HostingInvalidPage::onlyInvalid() const
{
    return cbSamoInvalidni->isChecked();
}

bool HostingInvalidPage::voxaChosen() const
{
    return spInvalidVoxa->isChecked();
}

void HostingInvalidPage::showOwner(const QString& owner)
{
    shownOwner = owner;
    laLastnik->setText(w.text({ "Owner:  ", "Lastnik:  " }) + owner);
    meProcedura->clear();
    quInvalid->close();
    quInvalid->setVariable(QStringLiteral("lastnik"), owner);
    try {
        quInvalid->open();
    } catch (const db::OracleError& e) {
        w.error(e.message());
        return;
    }
    hostingui::fitColumns(DBGUserNapake, 60);
}

void HostingInvalidPage::showDefinition()
{
    db::DataSet* ds = DBGUserNapake->dataSet();
    if (!ds || !ds->active() || ds->recNo() == 0) {
        meProcedura->clear();
        return;
    }
    try {
        meProcedura->setPlainText(
            buildObjectDDL(*w.osOracle, shownOwner, ds->fieldValue(QStringLiteral("OBJECT_NAME")).toString(),
                ds->fieldValue(QStringLiteral("OBJECT_TYPE")).toString()));
    } catch (const db::OracleError& e) {
        meProcedura->setPlainText(e.message());
    }
}

void HostingInvalidPage::btPrevediInvalideClick()
{
    const std::optional<InstallationRow> row = w.chosenInstallation();
    if (!row || shownOwner.isEmpty()) {
        w.message(w.text(hostingtext::noInstallation));
        return;
    }
    const bool second = w.trenutniLastnik != w.main.currUserAsVoxa;
    recompileInvalid(row->instance, second ? QStringLiteral("BILDOR") : QStringLiteral("VOXA"));
    w.main.pAutoG = false;
    w.openInstallations();
    meProcedura->clear();
}

void HostingInvalidPage::recompileInvalid(const QString& instance, const QString& kind)
{
    const QString user = kind == QLatin1String("VOXA") ? w.main.currUserAsVoxa : w.main.currUserAsBildor;
    if (!w.logonInstance(kind, instance))
        return;
    Recreation result;
    QString failure;
    DBGUserNapake->setDataSet(quInvalidTmp);
    try {
        quInvalidTmp->close();
        quInvalidTmp->setVariable(QStringLiteral("lastnik"), user);
        quInvalidTmp->open();
        result = recreateInvalidObjects(
            *w.osOracleTMP, user, [this](const QString& text) { return w.substitute(text); },
            [] { QCoreApplication::processEvents(); });
        quInvalidTmp->refresh();
    } catch (const db::OracleError& e) {
        failure = e.message();
    }
    quInvalidTmp->close();
    DBGUserNapake->setDataSet(quInvalid);
    w.logoffInstance();
    showOwner(shownOwner);
    if (!failure.isEmpty())
        w.error(failure);
    else if (!result.failed.isEmpty())
        w.message(w.text(hostingtext::recreationFailed, { result.failed.join(QLatin1Char('\n')) }));
}

} // namespace deploy
