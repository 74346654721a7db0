#include "develop/tabConte.h"

#include "db/oracleerror.h"
#include "db/session.h"
#include "develop/tableconstructors.h"
#include "develop/toolsupport.h"
#include "shell/Main.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmTableContent::TfmTableContent(TfmMain* main, QWidget* parent)
    : QDialog(parent)
    , mainWindow(main)
    , osOracle(main ? main->osOracle : nullptr)
{
    setObjectName(QStringLiteral("fmTableContent"));
    setWindowTitle(QStringLiteral("Show Table Constructors"));
    auto* outer = new QVBoxLayout(this);
    TvTable = new QTreeWidget(this);
    TvTable->setObjectName(QStringLiteral("TvTable"));
    TvTable->setHeaderHidden(true);
    TvTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TvTable->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TvTable->header()->setStretchLastSection(false);
    for (int g = 0; g < develop::constructorGroupCount; ++g)
        roots << new QTreeWidgetItem(
            TvTable, QStringList { develop::constructorGroupText(develop::ConstructorGroup(g)) });
    outer->addWidget(TvTable, 1);
    auto* buttons = new QHBoxLayout;
    btShowExit = develop::namedButton(this, "btShowExit", QStringLiteral("&Exit"));
    btShowExit->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btShowExit);
    outer->addLayout(buttons);
    connect(btShowExit, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 460);
}

TfmTableContent::~TfmTableContent() = default;

QTreeWidgetItem* TfmTableContent::root(int group) const
{
    return roots.value(group);
}

bool TfmTableContent::event(QEvent* e)
{
    // Read when shown (a window manager may activate it later, or not at all) and again on each activation.
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
        refresh();
    return QDialog::event(e);
}

bool TfmTableContent::refresh()
{
    for (QTreeWidgetItem* r : std::as_const(roots))
        qDeleteAll(r->takeChildren());
    if (!osOracle)
        return false;
    const QString language = mainWindow ? mainWindow->currLanguage : QString();
    if (const auto problem = develop::linkSuffixProblem(cDBL)) {
        develop::showMessage(mainWindow, shell::forWindow(*problem, language));
        return false;
    }
    develop::TableConstructors read;
    try {
        read = develop::readTableConstructors(*osOracle, cUpor, cTabela, cDBL);
    } catch (const db::OracleError& e) {
        develop::showMessage(mainWindow, e.message());
        return false;
    }
    for (int g = 0; g < develop::constructorGroupCount; ++g) {
        for (const QString& text : read.groups.at(g))
            new QTreeWidgetItem(roots.at(g), QStringList { text });
        roots.at(g)->setExpanded(true);
    }
    return true;
}
