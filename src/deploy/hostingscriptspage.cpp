#include "deploy/hostingscriptspage.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "deploy/hostingqueries.h"
#include "deploy/hostingtexts.h"
#include "deploy/hostingwidgets.h"
#include "deploy/moreInstall.h"
#include "deploy/scriptdeletefilter.h"
#include "develop/datafield.h"
#include "shell/themedgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QVBoxLayout>

namespace deploy {

namespace {

db::DataSet* listDataSet(QObject* parent, const char* name)
{
    auto* ds = new db::DataSet(nullptr, parent);
    ds->setObjectName(QLatin1String(name));
    ds->setReadOnly(true);
    return ds;
}

} // namespace

HostingScriptsPage::HostingScriptsPage(TfmMoreUsers& window)
    : QWidget(&window)
    , w(window)
{
    setObjectName(QStringLiteral("tsIzvedeneSkripte"));
    quSkripte = listDataSet(this, "quSkripte");
    quInstall = listDataSet(this, "quInstall");
    quNapake = listDataSet(this, "quNapake");
    for (db::DataSet* ds : { quSkripte, quInstall, quNapake })
        ds->setSession(w.osOracle);

    cbZap = new QComboBox(this);
    cbZap->setObjectName(QStringLiteral("cbZap"));
    cbIzvedeno = new QCheckBox(this);
    cbIzvedeno->setObjectName(QStringLiteral("cbIzvedeno"));
    cbNapake = new QCheckBox(this);
    cbNapake->setObjectName(QStringLiteral("cbNapake"));
    cbNapake->setChecked(true);
    cbNeizvedeno = new QCheckBox(this);
    cbNeizvedeno->setObjectName(QStringLiteral("cbNeizvedeno"));
    cbNeizvedeno->setChecked(true);
    eddatumOD = hostingui::edit(this, "eddatumOD");
    // Room for a whole date, however long the filter row grows.
    eddatumOD->setFixedWidth(eddatumOD->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    edSkripte = hostingui::edit(this, "edSkripte", true);
    edSkripte->setText(QStringLiteral("%"));
    edSkripte->setMinimumWidth(90);
    edSkripte->setMaximumWidth(160);
    rbManjkajoce = new QRadioButton(this);
    rbManjkajoce->setObjectName(QStringLiteral("rbManjkajoce"));
    rbManjkajoce->setAutoExclusive(false);
    btOsvezi = hostingui::button(this, "btOsvezi");
    btKonec = hostingui::button(this, "btKonec1");

    auto* filters = new QHBoxLayout;
    QLabel* laZap = hostingui::label(this, "laZap");
    laZap->setBuddy(cbZap);
    filters->addWidget(laZap);
    filters->addWidget(cbZap);
    filters->addSpacing(8);
    filters->addWidget(cbIzvedeno);
    filters->addWidget(cbNapake);
    filters->addWidget(cbNeizvedeno);
    filters->addSpacing(8);
    QLabel* laDatum = hostingui::label(this, "laDatumOD");
    laDatum->setBuddy(eddatumOD);
    filters->addWidget(laDatum);
    filters->addWidget(eddatumOD);
    QLabel* laSkripte = hostingui::label(this, "laSkripte");
    laSkripte->setBuddy(edSkripte);
    filters->addWidget(laSkripte);
    filters->addWidget(edSkripte);
    filters->addWidget(rbManjkajoce);
    filters->addWidget(btOsvezi);
    filters->addStretch(1);
    filters->addWidget(btKonec);

    dbgSkripte = hostingui::dataGrid(this, "dbgSkripte", quSkripte);
    dbgSkripte->setVisible(false);
    dbgSkripte->horizontalHeader()->setStretchLastSection(true); // its one column, the script name
    dbgInstall = hostingui::dataGrid(this, "dbgInstall", quInstall);
    hostingui::hidePasswordColumns(dbgInstall, { QStringLiteral("PASS_VOXA"), QStringLiteral("PASS_BILDOR") });
    dbgNapake = hostingui::dataGrid(this, "dbgNapake", quNapake);
    dbmNapaka = new QPlainTextEdit(this);
    dbmNapaka->setObjectName(QStringLiteral("dbmNapaka"));
    dbmSkripta = new QPlainTextEdit(this);
    dbmSkripta->setObjectName(QStringLiteral("dbmSkripta"));
    errorBinding = new develop::DataAwareField(dbmNapaka, quNapake, this);
    scriptBinding = new develop::DataAwareField(dbmSkripta, quNapake, this);
    bindMemos(true);

    auto* memos = new QSplitter(Qt::Horizontal, this);
    memos->addWidget(dbmSkripta);
    memos->addWidget(dbmNapaka);
    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(dbgNapake);
    right->addWidget(memos);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    auto* body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(dbgSkripte);
    body->addWidget(dbgInstall);
    body->addWidget(right);
    // Script names and installations readable beside the rows.
    dbgSkripte->setMinimumWidth(dbgSkripte->fontMetrics().horizontalAdvance(QStringLiteral("V0000_CUSTOMERS")) + 40);
    dbgInstall->setMinimumWidth(dbgInstall->fontMetrics().horizontalAdvance(QStringLiteral("USERINDEX  VZAS000")) + 40);
    body->setStretchFactor(0, 1);
    body->setStretchFactor(1, 2);
    body->setStretchFactor(2, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(body, 1);

    connect(btOsvezi, &QPushButton::clicked, this, [this] { btOsveziClick(); });
    connect(btKonec, &QPushButton::clicked, &w, &QWidget::close);
    connect(rbManjkajoce, &QRadioButton::toggled, this, [this] { rbManjkajoceClick(); });
    connect(quInstall, &db::DataSet::currentChanged, this, [this] {
        if (!refreshing)
            showScriptRows();
    });
    connect(dbgNapake, &QAbstractItemView::doubleClicked, this, [this] { dbgNapakeDblClick(); });
}

void HostingScriptsPage::setTexts()
{
    const int chosen = qMax(0, cbZap->currentIndex());
    cbZap->clear();
    for (const shell::BilingualText& t :
        { hostingtext::orderIndex, hostingtext::orderUser, hostingtext::orderLastScript, hostingtext::orderInstance })
        cbZap->addItem(w.text(t));
    cbZap->setCurrentIndex(chosen);
}

void HostingScriptsPage::bindMemos(bool on)
{
    errorBinding->bindField(on ? QStringLiteral("SCRIPT_ERR") : QString());
    scriptBinding->bindField(on ? QStringLiteral("SCRIPT_CONT") : QString());
    if (!on) {
        errorBinding->bind(-1);
        scriptBinding->bind(-1);
    }
    dbmNapaka->setVisible(on);
    dbmSkripta->setVisible(on);
}

void HostingScriptsPage::rbManjkajoceClick()
{
    bindMemos(!rbManjkajoce->isChecked());
}

void HostingScriptsPage::enter()
{
    try {
        const QString newest = newestOwnedScriptDate(*w.osOracle);
        if (!newest.isEmpty())
            eddatumOD->setText(newest);
    } catch (const db::OracleError& e) {
        w.error(e.message());
        return;
    }
    btOsveziClick();
}

QString HostingScriptsPage::statusSet() const
{
    QString set;
    if (cbIzvedeno->isChecked())
        set += QLatin1Char('X');
    if (cbNapake->isChecked())
        set += QLatin1Char('E');
    if (cbNeizvedeno->isChecked())
        set += QLatin1Char('N');
    return set;
}

bool HostingScriptsPage::btOsveziClick()
{
    const std::optional<QString> date = normalisedDate(eddatumOD->text());
    if (!date) {
        const QString caption = findChild<QLabel*>(QStringLiteral("laDatumOD"))->text();
        w.message(w.text(hostingtext::notDate, { caption.trimmed(), eddatumOD->text() }));
        eddatumOD->setFocus();
        return false;
    }
    shownDate = *date;
    const QString names = edSkripte->text().isEmpty() ? QStringLiteral("%") : edSkripte->text();
    const bool missing = rbManjkajoce->isChecked();
    try {
        quSkripte->close();
        quSkripte->setSql(scriptNamesSql());
        quSkripte->setVariable(QStringLiteral("datum"), shownDate);
        quSkripte->setVariable(QStringLiteral("skripte"), names + QLatin1Char('%'));
        quSkripte->open();
        dbgSkripte->setVisible(true);
        hostingui::fitColumns(dbgSkripte);

        const QScopedValueRollback<bool> busy(refreshing, true);
        quInstall->close();
        quInstall->setSql(scriptInstallationsSql(missing, cbZap->currentIndex()));
        quInstall->deleteVariables();
        quInstall->setVariable(QStringLiteral("datum"), shownDate);
        quInstall->setVariable(QStringLiteral("skripte"), names + QLatin1Char('%'));
        if (!missing)
            quInstall->setVariable(QStringLiteral("status"), statusSet());
        quInstall->open();
        hostingui::fitColumns(dbgInstall, 30);
    } catch (const db::OracleError& e) {
        w.error(e.message());
        return false;
    }
    showScriptRows();
    return true;
}

void HostingScriptsPage::showScriptRows()
{
    quNapake->close();
    if (!quInstall->active() || quInstall->recNo() == 0 || shownDate.isEmpty())
        return;
    const bool missing = rbManjkajoce->isChecked();
    const QString names = edSkripte->text().isEmpty() ? QStringLiteral("%") : edSkripte->text();
    quNapake->setSql(scriptRowsSql(missing));
    quNapake->deleteVariables();
    quNapake->setVariable(QStringLiteral("datum"), shownDate);
    quNapake->setVariable(QStringLiteral("upor"), quInstall->fieldValue(QStringLiteral("USERNAME")).toString());
    quNapake->setVariable(QStringLiteral("skripte"), names + QLatin1Char('%'));
    if (!missing)
        quNapake->setVariable(QStringLiteral("status"), statusSet());
    try {
        quNapake->open();
    } catch (const db::OracleError& e) {
        w.error(e.message());
        return;
    }
    hostingui::fitColumns(dbgNapake, 30);
}

void HostingScriptsPage::dbgNapakeDblClick()
{
    if (!quNapake->active() || quNapake->recNo() == 0)
        return;
    w.openScript(quNapake->fieldValue(QStringLiteral("SCRIPT_NAME")).toString());
}

} // namespace deploy
