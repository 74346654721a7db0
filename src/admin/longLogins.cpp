// The long-logins window.
#include "admin/longLogins.h"

#include "admin/sessiontools.h"
#include "admin/windowsupport.h"
#include "db/dataset.h"
#include "db/oracleerror.h"
#include "shell/Main.h"
#include "shell/themedgrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmLongLogins::TfmLongLogins(TfmMain& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , main(mainWindow)
{
    setObjectName(QStringLiteral("fmLongLogins"));
    const bool slo = admin::slovenian(main);
    setWindowTitle(slo ? QStringLiteral("Prijave daljše kot...") : QStringLiteral("Logins smaller than..."));
    nizNepraviDatum = slo ? QStringLiteral("Napačen datum (DD.MM.LLLL  UU:MI)!") : QStringLiteral("Incorrect date (DD.MM.YYYY  HH:MI)!");

    quLongLogins = new db::DataSet(main.osOracle, this);
    quLongLogins->setObjectName(QStringLiteral("quLongLogins"));
    quLongLogins->setReadOnly(true);
    quLongLogins->setSql(admin::sessiontools::longLoginsStatement());

    laDatum = admin::label(this, "laDatum", slo ? QStringLiteral("Prijave manjše od:") : QStringLiteral("Logins smaller from :"));
    edDatum = admin::edit(this, "edDatum");
    edDatum->setMaximumWidth(110);
    edUra = admin::edit(this, "edUra");
    edUra->setText(QStringLiteral("23"));
    edUra->setMaxLength(2);
    edUra->setMaximumWidth(40);
    edMin = admin::edit(this, "edMin");
    edMin->setText(QStringLiteral("59"));
    edMin->setMaxLength(2);
    edMin->setMaximumWidth(40);
    laDateOpoz = admin::label(this, "laDateOpoz", slo ? QStringLiteral("DD.MM.LLLL") : QStringLiteral("(DD.MM.YYYY)"));
    btRefresh = admin::button(this, "btRefresh", QStringLiteral("&Refresh"));
    btRefresh->setDefault(true);
    btRefresh->setAutoDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(laDatum);
    top->addWidget(edDatum);
    top->addWidget(edUra);
    top->addWidget(admin::label(this, "laColon", QStringLiteral(":")));
    top->addWidget(edMin);
    top->addWidget(laDateOpoz);
    top->addStretch();
    top->addWidget(btRefresh);

    dbLogini = admin::dataGrid(this, "dbLogini", quLongLogins);
    dbLogini->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbLogini, 1);

    connect(btRefresh, &QPushButton::clicked, this, [this] { btRefreshClick(); });
    for (QLineEdit* e : { edDatum, edUra, edMin })
        connect(e, &QLineEdit::returnPressed, this, [this] { btRefreshClick(); });
    resize(760, 460);
}

bool TfmLongLogins::btRefreshClick()
{
    quLongLogins->close();
    const std::optional<QString> moment = admin::sessiontools::logonMoment(edDatum->text(), edUra->text(), edMin->text());
    if (!moment) {
        admin::showMessage(this, main, nizNepraviDatum);
        return false;
    }
    quLongLogins->setVariable(QStringLiteral("datum"), *moment);
    try {
        quLongLogins->open();
    } catch (const db::OracleError& e) {
        admin::showMessage(this, main, e.message());
        return false;
    }
    dbLogini->setVisible(true);
    admin::fitColumns(dbLogini, 40);
    return true;
}
