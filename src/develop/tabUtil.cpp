#include "develop/tabUtil.h"

#include "db/oracleerror.h"
#include "db/session.h"
#include "develop/tableutil.h"
#include "develop/toolsupport.h"
#include "shell/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

TfmtableUtil::TfmtableUtil(TfmMain* main, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , mainWindow(main)
    , osOracle(main ? main->osOracle : nullptr)
{
    buildLayout();
    setTexts();
    if (mainWindow)
        edOwner->setText(mainWindow->currOwner.toUpper());
    resize(620, 480);
}

TfmtableUtil::~TfmtableUtil() = default;

void TfmtableUtil::buildLayout()
{
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    laOwner = develop::namedLabel(this, "laOwner");
    edOwner = develop::namedEdit(this, "edOwner", true);
    laTable = develop::namedLabel(this, "laTable");
    edTable = develop::namedEdit(this, "edTable", true);
    laOwner->setBuddy(edOwner);
    laTable->setBuddy(edTable);
    btRefresh = develop::namedButton(this, "btRefresh");
    btRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btRefresh->setDefault(true);
    btRefresh->setAutoDefault(true);
    top->addWidget(laOwner);
    top->addWidget(edOwner, 1);
    top->addWidget(laTable);
    top->addWidget(edTable, 1);
    top->addWidget(btRefresh);
    outer->addLayout(top);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    tabReccounts = new QWidget(pcPages);
    tabReccounts->setObjectName(QStringLiteral("tabReccounts"));
    auto* counts = new QVBoxLayout(tabReccounts);
    auto* countBar = new QHBoxLayout;
    laRecc = develop::namedLabel(tabReccounts, "laRecc");
    edRecc = develop::namedEdit(tabReccounts, "edRecc");
    edRecc->setText(QStringLiteral("0"));
    edRecc->setMaximumWidth(120);
    laRecc->setBuddy(edRecc);
    btVseh = develop::namedButton(tabReccounts, "btVseh");
    btStop = develop::namedButton(tabReccounts, "btStop");
    btStop->setEnabled(false);
    laProgress = develop::namedLabel(tabReccounts, "laProgress");
    countBar->addWidget(laRecc);
    countBar->addWidget(edRecc);
    countBar->addWidget(laProgress, 1);
    countBar->addWidget(btStop);
    countBar->addWidget(btVseh);
    counts->addLayout(countBar);
    meReccounts = new QPlainTextEdit(tabReccounts);
    meReccounts->setObjectName(QStringLiteral("meReccounts"));
    meReccounts->setReadOnly(true);
    meReccounts->setFont(fixed);
    // Wide tab stops keep the counts of names up to 15 characters in one column.
    meReccounts->setTabStopDistance(QFontMetricsF(fixed).horizontalAdvance(QLatin1Char(' ')) * 16);
    counts->addWidget(meReccounts, 1);
    tabLastUpdates = new QWidget(pcPages);
    tabLastUpdates->setObjectName(QStringLiteral("tabLastUpdates"));
    auto* updates = new QVBoxLayout(tabLastUpdates);
    meLastUpdates = new QPlainTextEdit(tabLastUpdates);
    meLastUpdates->setObjectName(QStringLiteral("meLastUpdates"));
    meLastUpdates->setReadOnly(true);
    meLastUpdates->setFont(fixed);
    meLastUpdates->setTabStopDistance(meReccounts->tabStopDistance());
    updates->addWidget(meLastUpdates);
    pcPages->addTab(tabReccounts, QString());
    pcPages->addTab(tabLastUpdates, QString());
    outer->addWidget(pcPages, 1);

    auto* bottom = new QHBoxLayout;
    btExit = develop::namedButton(this, "btExit");
    bottom->addStretch(1);
    bottom->addWidget(btExit);
    outer->addLayout(bottom);

    connect(btRefresh, &QPushButton::clicked, this, [this] { btRefreshClick(); });
    connect(edOwner, &QLineEdit::returnPressed, this, [this] { btRefreshClick(); });
    connect(edTable, &QLineEdit::returnPressed, this, [this] { btRefreshClick(); });
    connect(edRecc, &QLineEdit::returnPressed, this, [this] { btRefreshClick(); });
    connect(btVseh, &QPushButton::clicked, this, [this] { btVsehClick(); });
    connect(btStop, &QPushButton::clicked, this, &TfmtableUtil::btStopClick);
    connect(btExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfmtableUtil::setTexts()
{
    const bool slo = develop::slovenian(mainWindow);
    setWindowTitle(develop::withLogon(
        mainWindow, slo ? QStringLiteral("Tabele- pomožni programi") : QStringLiteral("Tables-Utilities")));
    laOwner->setText(slo ? QStringLiteral("Lastnik:") : QStringLiteral("Owner: "));
    laTable->setText(slo ? QStringLiteral("Tabela:") : QStringLiteral("Table:"));
    btRefresh->setToolTip(slo ? QStringLiteral("Osveži") : QStringLiteral("Refresh"));
    btExit->setText(slo ? QStringLiteral("Konec") : QStringLiteral("Exit"));
    pcPages->setTabText(0, slo ? QStringLiteral("Št.Zapisov") : QStringLiteral("Reccounts"));
    pcPages->setTabText(1, slo ? QStringLiteral("Zadnja ažuriranja") : QStringLiteral("Last Updates"));
    laRecc->setText(slo ? QStringLiteral("Zapisov >:") : QStringLiteral("Records >= :"));
    btVseh->setText(QStringLiteral("Vseh vrstic"));
    btStop->setText(slo ? QStringLiteral("Ustavi") : QStringLiteral("Stop"));
    errNumber = slo ? QStringLiteral("Številka je napačna") : QStringLiteral("Number is incorrect");
}

void TfmtableUtil::message(const QString& text)
{
    develop::showMessage(mainWindow, text);
}

void TfmtableUtil::closeEvent(QCloseEvent* event)
{
    // A count still running stops first; the window is only hidden.
    stopAsked = true;
    event->ignore();
    hide();
}

bool TfmtableUtil::btRefreshClick()
{
    if (running || !osOracle)
        return false;
    if (pcPages->currentWidget() == tabReccounts)
        return countRows();
    meLastUpdates->clear();
    try {
        meLastUpdates->setPlainText(
            develop::lastUpdateLines(*osOracle, edOwner->text(), edTable->text()).join(QLatin1Char('\n')));
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    return true;
}

bool TfmtableUtil::countRows()
{
    const std::optional<qint64> threshold = develop::rowCountThreshold(edRecc->text());
    if (!threshold) {
        message(errNumber);
        edRecc->setFocus();
        return false;
    }
    meReccounts->clear();
    running = true;
    stopAsked = false;
    btStop->setEnabled(true);
    btRefresh->setEnabled(false);
    btVseh->setEnabled(false);
    const bool slo = develop::slovenian(mainWindow);
    develop::RowCountRun run;
    bool ok = true;
    try {
        run = develop::countRows(*osOracle, edOwner->text(), edTable->text(), *threshold,
            [this, slo](int done, int total, const QString& table) {
                laProgress->setText((slo ? QStringLiteral("%1 od %2: %3") : QStringLiteral("%1 of %2: %3"))
                        .arg(done + 1)
                        .arg(total)
                        .arg(table));
                QApplication::processEvents();
                return !stopAsked;
            });
    } catch (const db::OracleError& e) {
        ok = false;
        message(e.message());
    }
    meReccounts->setPlainText(run.lines.join(QLatin1Char('\n')));
    laProgress->setText(run.stopped
            ? (slo ? QStringLiteral("Ustavljeno po %1 od %2 tabel") : QStringLiteral("Stopped after %1 of %2 tables"))
                  .arg(run.counted)
                  .arg(run.tables)
            : QString());
    running = false;
    btStop->setEnabled(false);
    btRefresh->setEnabled(true);
    btVseh->setEnabled(true);
    return ok;
}

bool TfmtableUtil::btVsehClick()
{
    if (running || !osOracle)
        return false;
    develop::RowTotal total;
    try {
        total = develop::applicationRowTotal(*osOracle);
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    if (total.problem) {
        message(shell::forWindow(*total.problem, mainWindow ? mainWindow->currLanguage : QString()));
        return false;
    }
    for (const QString& line : develop::rowTotalLines(total))
        meReccounts->appendPlainText(line);
    return true;
}

namespace develop {

TfmtableUtil* openTableUtil(TfmMain& main)
{
    static int counter = 0;
    // Closing only hides the window: it stays the main window's child until the program ends.
    auto* w = new TfmtableUtil(&main, &main);
    w->setObjectName(QStringLiteral("fmtableUtil") + QString::number(++counter));
    w->show();
    return w;
}

} // namespace develop
