#include "develop/tableRef.h"

#include "db/oracleerror.h"
#include "db/session.h"
#include "develop/reftree.h"
#include "develop/toolsupport.h"
#include "shell/Main.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmRef::TfmRef(TfmMain* main, QWidget* parent)
    : QDialog(parent)
    , mainWindow(main)
    , osOracle(main ? main->osOracle : nullptr)
{
    setObjectName(QStringLiteral("fmRef"));
    setWindowTitle(QStringLiteral("REFERENCES/DEPENDENCES"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edUser = develop::namedEdit(this, "edUser", true);
    edTabela = develop::namedEdit(this, "edTabela", true);
    form->addRow(QStringLiteral("User:"), edUser);
    form->addRow(QStringLiteral("Table:"), edTabela);
    outer->addLayout(form);
    tvRef = new QTreeWidget(this);
    tvRef->setObjectName(QStringLiteral("tvRef"));
    tvRef->setHeaderHidden(true);
    outer->addWidget(tvRef, 1);
    auto* buttons = new QHBoxLayout;
    btPrikazi = develop::namedButton(this, "btPrikazi", QStringLiteral("&References"));
    btPrikazi->setDefault(true);
    btDep = develop::namedButton(this, "btDep", QStringLiteral("&Dependences"));
    btExit = develop::namedButton(this, "btExit", QStringLiteral("&Exit"));
    buttons->addWidget(btPrikazi);
    buttons->addWidget(btDep);
    buttons->addStretch(1);
    buttons->addWidget(btExit);
    outer->addLayout(buttons);
    connect(btPrikazi, &QPushButton::clicked, this, [this] { btPrikaziClick(); });
    connect(btDep, &QPushButton::clicked, this, [this] { btDepClick(); });
    connect(btExit, &QPushButton::clicked, this, &QDialog::accept);
    resize(620, 460);
}

TfmRef::~TfmRef() = default;

void TfmRef::showEvent(QShowEvent* event)
{
    // The edits take the table once: what the user types there stays when the window is activated again.
    if (!filled) {
        filled = true;
        edUser->setText(currUser.toUpper());
        edTabela->setText(currTable.toUpper());
    }
    QDialog::showEvent(event);
}

bool TfmRef::btPrikaziClick()
{
    if (!osOracle)
        return false;
    try {
        develop::showRefNodes(tvRef, develop::ReferenceTree(*osOracle, edUser->text(), edTabela->text()));
    } catch (const db::OracleError& e) {
        develop::showMessage(mainWindow, e.message());
        return false;
    }
    return true;
}

bool TfmRef::btDepClick()
{
    if (!osOracle)
        return false;
    try {
        develop::showRefNodes(tvRef, develop::DependencyTree(*osOracle, edUser->text(), edTabela->text()));
    } catch (const db::OracleError& e) {
        develop::showMessage(mainWindow, e.message());
        return false;
    }
    return true;
}
