#include "develop/sqlUtl.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/session.h"
#include "develop/datagrid.h"
#include "develop/tableutil.h"
#include "develop/toolsupport.h"
#include "develop/toolwindow.h"
#include "shell/Main.h"
#include "shell/themedgrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TfmSQLUtl::TfmSQLUtl(TfmMain* main, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , mainWindow(main)
    , osOracle(main ? main->osOracle : nullptr)
{
    buildLayout();
    setWindowTitle(develop::withLogon(mainWindow, QStringLiteral("SQL-utilities")));
    if (mainWindow)
        edOwner->setText(mainWindow->connUser.toUpper());
    resize(640, 480);
}

TfmSQLUtl::~TfmSQLUtl() = default;

void TfmSQLUtl::buildLayout()
{
    auto* outer = new QVBoxLayout(this);
    mmMenu = new QMenuBar(this);
    mmMenu->setObjectName(QStringLiteral("mmMenu"));
    miDropIndexes = mmMenu->addAction(QStringLiteral("Drop indexes"));
    miDropIndexes->setObjectName(QStringLiteral("miDropIndexes"));
    miDropIndexes->setToolTip(QStringLiteral("Drop indexes(not PK or FK)"));
    miDropIndexes->setStatusTip(miDropIndexes->toolTip());
    miExit = mmMenu->addAction(QStringLiteral("&Exit"));
    miExit->setObjectName(QStringLiteral("miExit"));
    outer->setMenuBar(mmMenu);

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addWidget(new QWidget(pages)); // the window opens on an empty page
    pgDropIndexes = new QWidget(pages);
    pgDropIndexes->setObjectName(QStringLiteral("pgDropIndexes"));
    auto* page = new QVBoxLayout(pgDropIndexes);
    laTitle = develop::namedLabel(pgDropIndexes, "laTitle", QStringLiteral("DROP INDEXES"));
    QFont big = laTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    laTitle->setFont(big);
    laTitle->setStyleSheet(QStringLiteral("color: red;"));
    page->addWidget(laTitle);
    auto* form = new QFormLayout;
    edOwner = develop::namedEdit(pgDropIndexes, "edOwner", true);
    edIdxFilter = develop::namedEdit(pgDropIndexes, "edIdxFilter", true);
    edTabFilter = develop::namedEdit(pgDropIndexes, "edTabFilter", true);
    form->addRow(QStringLiteral("Owner:"), edOwner);
    form->addRow(QStringLiteral("Index Filter:"), edIdxFilter);
    form->addRow(QStringLiteral("Table Filter:"), edTabFilter);
    page->addLayout(form);
    quDropIndexes = new db::DataSet(osOracle, this);
    quDropIndexes->setObjectName(QStringLiteral("quDropIndexes"));
    quDropIndexes->setSql(QString::fromLatin1(develop::dropIndexesQuery));
    quDropIndexes->setQueryAllRecords(true);
    quDropIndexes->setReadOnly(true);
    dbgIndexes = develop::themedDataGrid(pgDropIndexes);
    dbgIndexes->setObjectName(QStringLiteral("dbgIndexes"));
    dbgIndexes->setDataSet(quDropIndexes);
    dbgIndexes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgIndexes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page->addWidget(dbgIndexes, 1);
    auto* buttons = new QHBoxLayout;
    btRefresh = develop::namedButton(pgDropIndexes, "btRefresh", QStringLiteral("Refresh"));
    btRefresh->setDefault(true);
    btRefresh->setAutoDefault(true);
    btDrop = develop::namedButton(pgDropIndexes, "btDrop", QStringLiteral("&Drop Indexes"));
    buttons->addWidget(btRefresh);
    buttons->addStretch(1);
    buttons->addWidget(btDrop);
    page->addLayout(buttons);
    pages->addWidget(pgDropIndexes);
    outer->addWidget(pages, 1);

    connect(miDropIndexes, &QAction::triggered, this, [this] { pages->setCurrentWidget(pgDropIndexes); });
    connect(miExit, &QAction::triggered, this, &QWidget::close);
    connect(btRefresh, &QPushButton::clicked, this, [this] { btRefreshClick(); });
    connect(btDrop, &QPushButton::clicked, this, [this] { btDropClick(); });
    for (QLineEdit* e : { edOwner, edIdxFilter, edTabFilter })
        connect(e, &QLineEdit::returnPressed, this, [this] { btRefreshClick(); });
}

void TfmSQLUtl::message(const QString& text)
{
    develop::showMessage(mainWindow, text);
}

QStringList TfmSQLUtl::listedIndexes() const
{
    QStringList out;
    if (!quDropIndexes->active())
        return out;
    quDropIndexes->fetchAll();
    const int column = quDropIndexes->fieldIndex(QStringLiteral("INDEX_NAME"));
    for (int r = 0; r < quDropIndexes->recordCount(); ++r)
        out << quDropIndexes->value(r, column).toString();
    return out;
}

bool TfmSQLUtl::btRefreshClick()
{
    if (!osOracle)
        return false;
    const QString language = mainWindow ? mainWindow->currLanguage : QString();
    if (const auto problem = develop::dropOwnerProblem(edOwner->text())) {
        message(shell::forWindow(*problem, language));
        edOwner->setFocus();
        return false;
    }
    try {
        quDropIndexes->close();
        quDropIndexes->setVariable(QStringLiteral("oper"), edOwner->text().trimmed().toUpper());
        quDropIndexes->setVariable(QStringLiteral("indexName"), edIdxFilter->text().trimmed() + QLatin1Char('%'));
        quDropIndexes->setVariable(QStringLiteral("tableName"), edTabFilter->text().trimmed() + QLatin1Char('%'));
        quDropIndexes->open();
        dbgIndexes->resizeColumnsToContents();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    return true;
}

bool TfmSQLUtl::btDropClick()
{
    if (!osOracle || !mainWindow)
        return false;
    const QStringList indexes = listedIndexes();
    if (indexes.isEmpty())
        return false;
    const bool slo = develop::slovenian(mainWindow);
    const QString owner = edOwner->text().trimmed().toUpper();
    const QString question = slo ? QStringLiteral("Ali ste prepričani? Brišem %1 indeksov lastnika %2.")
                                   : QStringLiteral("Are you sure? %1 indexes of %2 will be dropped.");
    if (!develop::askYesNo(mainWindow, question.arg(indexes.size()).arg(owner)))
        return false;
    // DROP INDEX commits the main session: other windows' work there is asked about first.
    if (!mainWindow->confirmMainSessionEnd(this, btDrop->text().remove(QLatin1Char('&'))))
        return false;
    const develop::DropRun run = develop::dropIndexes(*osOracle, owner, indexes);
    btRefreshClick();
    if (run.failedIndex.isEmpty())
        return true;
    QString text = QStringLiteral("ERROR ON DELETING INDEX :") + run.failedIndex + QLatin1Char('\n') + run.message;
    text += QLatin1String("\n\n")
        + (slo ? QStringLiteral("Zbrisani: ") : QStringLiteral("Dropped: "))
        + (run.dropped.isEmpty() ? QStringLiteral("-") : run.dropped.join(QStringLiteral(", ")));
    message(text);
    return false;
}

namespace develop {

TfmSQLUtl* openSqlUtil(TfmMain& main)
{
    auto* w = makeToolWindow<TfmSQLUtl>(main, QStringLiteral("fmSQLUtl"));
    w->show();
    return w;
}

} // namespace develop
