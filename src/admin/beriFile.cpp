// The server-file window.
#include "admin/beriFile.h"

#include "admin/sessiontools.h"
#include "admin/windowsupport.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "shell/Main.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmBeriFile::TfmBeriFile(TfmMain& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , main(mainWindow)
{
    setObjectName(QStringLiteral("fmBeriFile"));
    const bool slo = admin::slovenian(main);
    setWindowTitle(slo ? QStringLiteral("Prikaži Oracle datoteko") : QStringLiteral("Read  Oracle's file"));
    laDir = admin::label(this, "laDir", slo ? QStringLiteral("Direktorij") : QStringLiteral("Directory:"));
    edPath = admin::edit(this, "edPath");
    laFileName = admin::label(this, "laFileName", slo ? QStringLiteral("Datoteka") : QStringLiteral("File Name:"));
    edFileName = admin::edit(this, "edFileName");
    btRead = admin::button(this, "btRead", slo ? QStringLiteral("&Beri") : QStringLiteral("&Read"));
    btRead->setDefault(true);
    btRead->setAutoDefault(true);
    btExit = admin::button(this, "btExit", slo ? QStringLiteral("&Konec") : QStringLiteral("Exit"));
    meTekst = new QPlainTextEdit(this);
    meTekst->setObjectName(QStringLiteral("meTekst"));
    meTekst->setLineWrapMode(QPlainTextEdit::NoWrap);
    meTekst->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* top = new QGridLayout;
    top->addWidget(laDir, 0, 0);
    top->addWidget(edPath, 0, 1);
    top->addWidget(laFileName, 1, 0);
    top->addWidget(edFileName, 1, 1);
    top->addWidget(btRead, 1, 2);
    top->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(meTekst, 1);
    layout->addLayout(bottom);

    connect(btRead, &QPushButton::clicked, this, [this] { btReadClick(); });
    connect(edFileName, &QLineEdit::returnPressed, this, [this] { btReadClick(); });
    connect(btExit, &QPushButton::clicked, this, &QWidget::close);
    resize(720, 520);

    try {
        db::Query q(main.osOracle);
        q.setSql(admin::sessiontools::serverDirectoryBlock());
        q.declareVariable(QStringLiteral("retPot"), db::BindType::String, db::BindDirection::Out);
        q.execute();
        edPath->setText(q.getVariable(QStringLiteral("retPot")).toString());
    } catch (const db::OracleError& e) {
        admin::showMessage(this, main, e.message());
    }
}

bool TfmBeriFile::btReadClick()
{
    db::Query q(main.osOracle);
    q.setSql(admin::sessiontools::readFileBlock());
    q.declareVariable(QStringLiteral("retNiz"), db::BindType::String, db::BindDirection::Out);
    q.declareVariable(QStringLiteral("direktorij"), db::BindType::String);
    q.declareVariable(QStringLiteral("datoteka"), db::BindType::String);
    q.setVariable(QStringLiteral("direktorij"), edPath->text());
    q.setVariable(QStringLiteral("datoteka"), edFileName->text());
    try {
        q.execute();
    } catch (const db::OracleError& e) {
        admin::showMessage(this, main, e.message());
        return false;
    }
    meTekst->clear();
    meTekst->setPlainText(q.getVariable(QStringLiteral("retNiz")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return true;
}
