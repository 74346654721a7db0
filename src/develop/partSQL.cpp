#include "develop/partSQL.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "develop/datagrid.h"
#include "develop/gridexport.h"
#include "develop/scriptoutput.h"
#include "develop/sqlfile.h"
#include "develop/toolwindow.h"
#include "develop/worksheet_navigator.h"
#include "develop/worksheet_run.h"
#include "shell/Main.h"
#include "shell/localmessagedlg.h"
#include "shell/pendingwork.h"
#include "shell/sqleditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QToolButton* stepButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(26);
    return b;
}

// How long a run of statements goes between two looks at the window (painting, Stop, the pane's new lines).
constexpr qint64 serveEveryMs = 50;

} // namespace

TfmSQLPart::TfmSQLPart(TfmMain* main, QWidget* parent)
    : QMainWindow(parent)
    , mainWindow(main)
    , osOracle(main ? main->osOracle : nullptr)
{
    buildLayout();
    buildMenu();
    FormCreate();
    // The window's statements and grid edits are its pending work on the main session: other windows that end the
    // transaction there ask first, and the end of the program or of the session lets this window settle it.
    shell::PendingWork work;
    work.report = [this](const db::Session& session) {
        if (&session != osOracle || !holdsOpenWork())
            return QString();
        const bool slo = language == QLatin1String("SLO");
        return windowTitle()
            + (slo ? QStringLiteral(": nepotrjene spremembe") : QStringLiteral(": changes not yet committed"));
    };
    work.end = [this](db::Session& session, bool commit) { return &session != osOracle || endWork(commit); };
    shell::registerPendingWork(this, std::move(work));
}

TfmSQLPart::~TfmSQLPart()
{
    shell::unregisterPendingWork(this);
}

void TfmSQLPart::buildLayout()
{
    setObjectName(QStringLiteral("fmSQLPart"));
    resize(760, 560);
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    spSplitter = new QSplitter(Qt::Vertical, central);
    spSplitter->setObjectName(QStringLiteral("spSplitter"));
    spSplitter->setChildrenCollapsible(false);

    pcPart = new QTabWidget(spSplitter);
    pcPart->setObjectName(QStringLiteral("pcPart"));
    pcPart->setDocumentMode(true);
    tabResult = new QWidget(pcPart);
    tabResult->setObjectName(QStringLiteral("tabResult"));
    auto* result = new QHBoxLayout(tabResult);
    result->setContentsMargins(0, 2, 0, 0);
    result->setSpacing(2);
    spShraniVText = new QToolButton(tabResult);
    spShraniVText->setObjectName(QStringLiteral("spShraniVText"));
    spShraniVText->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    spShraniVText->setAutoRaise(true);
    result->addWidget(spShraniVText, 0, Qt::AlignTop);
    quDyn = new db::DataSet(osOracle, this);
    quDyn->setObjectName(QStringLiteral("quDyn"));
    quDyn->setReadBuffer(50);
    quDyn->setQueryAllRecords(false);
    dgResult = develop::themedDataGrid(tabResult);
    dgResult->setObjectName(QStringLiteral("dgResult"));
    dgResult->setDataSet(quDyn);
    dgResult->setDrawNullCells(true);
    result->addWidget(dgResult, 1);
    pcPart->addTab(tabResult, QString());
    tabMemo = new QWidget(pcPart);
    tabMemo->setObjectName(QStringLiteral("tabMemo"));
    auto* memo = new QVBoxLayout(tabMemo);
    memo->setContentsMargins(0, 2, 0, 0);
    MeResult = new QPlainTextEdit(tabMemo);
    MeResult->setObjectName(QStringLiteral("MeResult"));
    MeResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    MeResult->setReadOnly(true);
    MeResult->setFont(QFont(QStringLiteral("Courier New"), 9));
    memo->addWidget(MeResult);
    pcPart->addTab(tabMemo, QString());
    spSplitter->addWidget(pcPart);

    auto* lower = new QWidget(spSplitter);
    auto* lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(4);
    paButtons = new QWidget(lower);
    paButtons->setObjectName(QStringLiteral("paButtons"));
    auto* buttons = new QVBoxLayout(paButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    spExe = stepButton(paButtons, "spExe", QStyle::SP_MediaPlay);
    spExe->setCheckable(true);
    spBack = stepButton(paButtons, "spBack", QStyle::SP_ArrowUp);
    spNext = stepButton(paButtons, "spNext", QStyle::SP_ArrowDown);
    spEdit = stepButton(paButtons, "spEdit", QStyle::SP_FileDialogContentsView);
    spEdit->setCheckable(true);
    spClearMemo = stepButton(paButtons, "spClearMemo", QStyle::SP_DialogResetButton);
    spAll = stepButton(paButtons, "spAll", QStyle::SP_MediaSeekForward);
    spAll->setCheckable(true);
    for (QToolButton* b : { spExe, spBack, spNext, spEdit, spClearMemo, spAll })
        buttons->addWidget(b);
    buttons->addStretch();
    lowerLayout->addWidget(paButtons);
    mePart = new shell::SqlEditor(lower);
    mePart->setObjectName(QStringLiteral("mePart"));
    mePart->setWrapMode(QsciScintilla::WrapNone);
    mePart->installEventFilter(this);
    mePart->viewport()->installEventFilter(this);
    lowerLayout->addWidget(mePart, 1);
    spSplitter->addWidget(lower);
    spSplitter->setStretchFactor(0, 1);
    spSplitter->setStretchFactor(1, 1);
    spSplitter->setSizes({ 273, 224 });
    outer->addWidget(spSplitter, 1);

    auto* bottom = new QHBoxLayout;
    btCommit = new QPushButton(central);
    btCommit->setObjectName(QStringLiteral("btCommit"));
    btRollback = new QPushButton(central);
    btRollback->setObjectName(QStringLiteral("btRollback"));
    navigator = new develop::DataSetNavigator(central);
    navigator->setObjectName(QStringLiteral("navigator"));
    navigator->setDataSet(quDyn);
    using B = develop::DataSetNavigator::Button;
    navigator->setVisibleButtons({ B::Insert, B::Delete, B::Edit, B::Refresh });
    navigator->setBusyCheck([this] { return atWork; });
    bottom->addWidget(btCommit);
    bottom->addWidget(btRollback);
    bottom->addStretch();
    bottom->addWidget(navigator);
    outer->addLayout(bottom);
    setCentralWidget(central);

    quExec = new db::Query(osOracle, this);
    quExec->setObjectName(QStringLiteral("quExec"));
    tiStart = new QTimer(this);
    tiStart->setObjectName(QStringLiteral("tiStart"));
    tiStart->setInterval(1000);
    tiStart->setSingleShot(true);

    connect(spExe, &QToolButton::clicked, this, [this] { spExeClick(); });
    connect(spBack, &QToolButton::clicked, this, &TfmSQLPart::spBackClick);
    connect(spNext, &QToolButton::clicked, this, &TfmSQLPart::spNextClick);
    connect(spEdit, &QToolButton::toggled, this, &TfmSQLPart::spEditClick);
    connect(spClearMemo, &QToolButton::clicked, this, &TfmSQLPart::spClearMemoClick);
    connect(spAll, &QToolButton::clicked, this, [this] { spAllClick(); });
    connect(spShraniVText, &QToolButton::clicked, this, &TfmSQLPart::spShraniVTextClick);
    connect(btCommit, &QPushButton::clicked, this, &TfmSQLPart::btCommitClick);
    connect(btRollback, &QPushButton::clicked, this, &TfmSQLPart::btRollbackClick);
    connect(tiStart, &QTimer::timeout, this, &TfmSQLPart::tiStartTimer);
    connect(navigator, &develop::DataSetNavigator::clicked, this, [this](develop::DataSetNavigator::Button b) {
        using Button = develop::DataSetNavigator::Button;
        if (b == Button::Insert || b == Button::Delete || b == Button::Edit)
            enableTransactionButtons(true);
        else
            followTransaction();
    });
    connect(navigator, &develop::DataSetNavigator::failed, this, [this](const QString& m) { message(m); });
    connect(quDyn, &db::DataSet::stateChanged, this, [this](db::DataSet::State s) {
        if (!btCommit->isEnabled() && (s == db::DataSet::State::Edit || s == db::DataSet::State::Insert))
            enableTransactionButtons(true);
    });
}

void TfmSQLPart::buildMenu()
{
    mnFile = menuBar()->addMenu(QString());
    mnFile->setObjectName(QStringLiteral("mnFile"));
    miLoad = mnFile->addAction(QString(), this, &TfmSQLPart::miLoadClick);
    miLoad->setObjectName(QStringLiteral("miLoad"));
    miSaveAs = mnFile->addAction(QString(), this, &TfmSQLPart::miSaveAsClick);
    miSaveAs->setObjectName(QStringLiteral("miSaveAs"));
    miNew = mnFile->addAction(QString(), this, &TfmSQLPart::miNewClick);
    miNew->setObjectName(QStringLiteral("miNew"));
    // "Execute" runs the current statement only, without the button's after-steps.
    miExecute = menuBar()->addAction(QString(), this, [this] { izvediTrenutni(); });
    miExecute->setObjectName(QStringLiteral("miExecute"));
    miExit = menuBar()->addAction(QString(), this, &QWidget::close);
    miExit->setObjectName(QStringLiteral("miExit"));
}

void TfmSQLPart::setTexts()
{
    language = mainWindow ? mainWindow->currLanguage : QString();
    const bool slo = language == QLatin1String("SLO");
    // The caption is the same in both languages.
    setWindowTitle(QStringLiteral("WorkSheet-SCRIPT"));
    nizClear = slo ? QStringLiteral("Brisanje teksta?") : QStringLiteral("Clear text buffer?");
    nizCommit = slo ? QStringLiteral("Potrdi transakcijo?") : QStringLiteral("Commit current transaction?");
    nizEnd = slo ? QStringLiteral("KONEC") : QStringLiteral("END");
    nizStop = slo ? QStringLiteral("Ustavi") : QStringLiteral("Stop");
    nizFailedCount
        = slo ? QStringLiteral("Neuspešnih stavkov: %1 od %2.") : QStringLiteral("%1 of %2 statements failed.");
    nizNotRun = slo ? QStringLiteral("Ni izvedeno: druga okna imajo na glavni seji nepotrjeno delo, ki bi ga ta stavek "
                                     "končal.")
                    : QStringLiteral("Not run: other windows hold uncommitted work on the main session, which this "
                                     "statement would end.");
    nizNoFile = slo ? QStringLiteral("Datoteke s stavki %1 ni mogoče prebrati: %2")
                    : QStringLiteral("The statement file %1 cannot be read: %2");
    nizTransactionLeft = slo ? QStringLiteral("Stavki so na glavni seji pustili odprto transakcijo; preklicana je.")
                             : QStringLiteral("The statements left a transaction open on the main session; it was "
                                              "rolled back.");
    nizPendingEdits = slo ? QStringLiteral("V mreži rezultatov so neshranjene spremembe. Jih uveljavim pred izvedbo "
                                           "stavka? (Ne jih zavrže.)")
                          : QStringLiteral("The result grid holds changes that are not saved yet. Apply them before "
                                           "the statement runs? (No drops them.)");
    nizNotConnected = slo ? QStringLiteral("Ni prijave v bazo.") : QStringLiteral("Not connected to a database.");
    nizClosedEarly = slo ? QStringLiteral("okno je bilo zaprto, preden so se stavki izvedli")
                         : QStringLiteral("the window was closed before the statements ran");
    nizRunSummary = slo ? QStringLiteral("Izvedenih stavkov: %1, neuspešnih: %2.")
                        : QStringLiteral("Statements run: %1, failed: %2.");

    spExe->setText(slo ? QStringLiteral("Izvedi") : QStringLiteral("Execute Current Statement"));
    spBack->setText(slo ? QStringLiteral("Prejšnji ukaz") : QStringLiteral("Previous"));
    spNext->setText(slo ? QStringLiteral("Naslednji ukaz") : QStringLiteral("Next"));
    spEdit->setText(slo ? QStringLiteral("Ažuriranje") : QStringLiteral("Edit SQL Statements"));
    spClearMemo->setText(slo ? QStringLiteral("Brisanje") : QStringLiteral("Clear Text"));
    spAll->setText(slo ? QStringLiteral("Izvajanje vseh ukazov") : QStringLiteral("Execute all scripts"));
    for (QToolButton* b : { spExe, spBack, spNext, spEdit, spClearMemo, spAll })
        b->setToolTip(b->text());
    spShraniVText->setToolTip(slo ? QStringLiteral("Rezultat kot besedilo") : QStringLiteral("Result as text"));
    pcPart->setTabText(0, slo ? QStringLiteral("Rezultat") : QStringLiteral("Result"));
    pcPart->setTabText(1, slo ? QStringLiteral("Izpis") : QStringLiteral("Output"));

    mnFile->setTitle(slo ? QStringLiteral("&Datoteka") : QStringLiteral("&File"));
    miLoad->setText(slo ? QStringLiteral("Naloži") : QStringLiteral("&Load"));
    miSaveAs->setText(slo ? QStringLiteral("Shrani kot") : QStringLiteral("&Save As"));
    miNew->setText(slo ? QStringLiteral("Nova") : QStringLiteral("&New"));
    miExecute->setText(slo ? QStringLiteral("&Izvedi") : QStringLiteral("&Execute"));
    miExit->setText(slo && mainWindow ? mainWindow->nizExit : QStringLiteral("E&xit"));
    btCommit->setText(slo && mainWindow ? mainWindow->nizCommit : QStringLiteral("&Commit"));
    btRollback->setText(slo && mainWindow ? mainWindow->nizRollback : QStringLiteral("&Rollback"));
    navigator->setLanguage(mainWindow ? mainWindow->currLanguage : QString());
}

void TfmSQLPart::FormCreate()
{
    pAuto = false;
    setTexts();
    lLastPoz = -1;
    lIzvediVse = false;
    pcPart->setCurrentWidget(tabMemo);
    if (mainWindow) {
        setWindowTitle(windowTitle() + QStringLiteral("  (") + mainWindow->connUser + QLatin1Char('@')
            + mainWindow->connServer + QLatin1Char(')'));
        // The last script file is opened again; one that cannot be read leaves the window without text.
        if (!mainWindow->CurrentPartFile.isEmpty()) {
            QString error;
            if (!loadScript(QDir(mainWindow->CurrentPartInitDir).filePath(mainWindow->CurrentPartFile), &error))
                mePart->clear();
        }
    }
    spEdit->setChecked(true);
    spEditClick(true);
    followTransaction();
}

// ---- edit mode, stepping and the current statement

bool TfmSQLPart::editMode() const
{
    return spEdit->isChecked();
}

void TfmSQLPart::spEditClick(bool on)
{
    if (spEdit->isChecked() != on) {
        spEdit->setChecked(on); // toggled() calls here again
        return;
    }
    mePart->setReadOnly(!on || atWork);
    spClearMemo->setVisible(on);
}

void TfmSQLPart::spClearMemoClick()
{
    if (quiet()
        || shell::LocalMessageDlg(nizClear, shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNo, 0,
               mainWindow ? mainWindow->currLanguage : QString())
            == shell::mrYes)
        mePart->clear();
}

int TfmSQLPart::caretOffset(const develop::StatementList& list) const
{
    int line = 0;
    int index = 0;
    mePart->getCursorPosition(&line, &index);
    return list.offset(line, index);
}

void TfmSQLPart::setCaret(const develop::StatementList& list, int offset)
{
    const develop::StatementList::Place p = list.place(offset);
    mePart->setCursorPosition(p.line, p.column);
}

void TfmSQLPart::selectBounds(const develop::StatementList& list, const develop::StatementBounds& b)
{
    // The statement's own text is selected, without the line break after the "/" before it.
    const develop::StatementList::Place from = list.place(list.textStart(b));
    const develop::StatementList::Place to = list.place(b.end);
    mePart->setSelection(from.line, from.column, to.line, to.column);
}

QString TfmSQLPart::currentStatement()
{
    // More than 17 characters selected: exactly the selection runs.
    const QString selected = mePart->selectedText();
    if (selected.size() > 17) {
        const develop::StatementList selection(selected);
        return selection.statement({ 0, selection.length(), 0 });
    }
    // The caret stays inside the statement it selects (at its end), so it still decides the next step.
    const develop::StatementList list(mePart->text());
    const develop::StatementBounds b = list.boundsAt(caretOffset(list));
    selectBounds(list, b);
    return list.statement(b);
}

void TfmSQLPart::step(bool forward)
{
    const develop::StatementList list(mePart->text());
    const int caret = caretOffset(list);
    selectBounds(list, forward ? list.next(caret).current : list.previous(caret).current);
    spEditClick(false);
}

void TfmSQLPart::spBackClick()
{
    step(false);
}

void TfmSQLPart::spNextClick()
{
    step(true);
}

// ---- running statements

bool TfmSQLPart::quiet() const
{
    return pAuto || (mainWindow && mainWindow->unattendedRun());
}

void TfmSQLPart::message(const QString& text)
{
    if (quiet()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    QMessageBox::warning(this, windowTitle(), text);
}

bool TfmSQLPart::settlePendingEdits()
{
    // A new statement closes the result: changes typed into the grid and not yet applied would go with it.
    if (!quDyn->active() || (!quDyn->updatesPending() && !quDyn->editModified()))
        return true;
    const int answer = shell::LocalMessageDlg(nizPendingEdits, shell::MsgDlgType::mtConfirmation,
        shell::MsgDlgBtn::mbYesNoCancel, 0, mainWindow ? mainWindow->currLanguage : QString());
    if (answer == shell::mrNo) {
        quDyn->cancel();
        quDyn->cancelUpdates();
        return true;
    }
    if (answer != shell::mrYes)
        return false;
    try {
        if (quDyn->state() == db::DataSet::State::Edit || quDyn->state() == db::DataSet::State::Insert)
            quDyn->post();
        osOracle->applyUpdates({ quDyn }, false);
        ownChanges = true;
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    return true;
}

void TfmSQLPart::beginRun()
{
    atWork = true;
    stopRequested = false;
    runStatements = 0;
    runFailures = 0;
    lastServed = QDateTime::currentMSecsSinceEpoch();
    mePart->setReadOnly(true);
    navigator->updateButtons();
    // Lines written through DBMS_OUTPUT before the run (by other windows' work) are not this run's.
    db::Session* session = osOracle;
    try {
        if (!outputEnabled || !session->outputEnabled()) {
            session->enableOutput(100000);
            outputEnabled = true;
        }
        session->takeOutputLines();
    } catch (const db::OracleError&) {
    }
}

void TfmSQLPart::endRun()
{
    atWork = false;
    mePart->setReadOnly(!editMode());
    navigator->updateButtons();
    if (closeAfterRun)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TfmSQLPart::addOutput(const QStringList& lines)
{
    pendingOutput << lines;
}

void TfmSQLPart::flushOutput()
{
    if (pendingOutput.isEmpty())
        return;
    MeResult->appendPlainText(pendingOutput.join(QLatin1Char('\n')));
    pendingOutput.clear();
}

QStringList TfmSQLPart::outputLines() const
{
    QStringList lines
        = MeResult->document()->isEmpty() ? QStringList() : MeResult->toPlainText().split(QLatin1Char('\n'));
    return lines << pendingOutput;
}

void TfmSQLPart::serveWindow(bool force)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!force && now - lastServed < serveEveryMs)
        return;
    flushOutput();
    QCoreApplication::processEvents();
    lastServed = QDateTime::currentMSecsSinceEpoch();
}

void TfmSQLPart::blockHeader(const QString& statement)
{
    // The unattended run writes every statement's header anyway; a run of all by hand heads only what it writes.
    if (collecting && !pAuto)
        addOutput(develop::statementHeaderLines(statement));
}

void TfmSQLPart::showFailure(const QString& text, const QString& statement)
{
    ++runFailures;
    if (!collecting)
        MeResult->clear();
    blockHeader(statement);
    addOutput(develop::statementErrorLines(text, statement));
    if (collecting && !pAuto)
        addOutput({ QString() });
    pcPart->setCurrentWidget(tabMemo);
    if (quiet())
        failureNotes << text;
}

bool TfmSQLPart::izvediStavek(const QString& statement)
{
    if (statement.trimmed().isEmpty())
        return true; // nothing to send: an empty stretch after the last "/" line is no statement
    ++runStatements;
    if (pAuto)
        addOutput(develop::statementHeaderLines(statement));
    // A statement that commits or rolls back (DDL commits) ends the other windows' work on the main session too.
    const QString ending = develop::transactionEndingWord(statement);
    if (!ending.isEmpty() && !mainWindow->confirmMainSessionEnd(this, ending)) {
        showFailure(nizNotRun, statement);
        return false;
    }
    const bool ok = develop::returnsRows(statement) ? runQuery(statement) : runOther(statement);
    if (ok && !ending.isEmpty() && !osOracle->inTransaction())
        ownChanges = false;
    return ok;
}

bool TfmSQLPart::runQuery(const QString& statement)
{
    db::Session* session = osOracle;
    const bool wasInTransaction = session->inTransaction();
    quDyn->close();
    quDyn->setSql(statement);
    const bool live = develop::wantsCachedUpdates(statement);
    quDyn->setCachedUpdates(live);
    quDyn->setReadOnly(!live);
    dgResult->setEditTriggers(live
            ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
            : QAbstractItemView::NoEditTriggers);
    try {
        quDyn->open();
    } catch (const db::OracleError& e) {
        showFailure(e.message(), statement);
        return false;
    }
    pcPart->setCurrentWidget(tabResult);
    try {
        session->takeOutputLines(); // a function the query called may have written some: not the next statement's
    } catch (const db::OracleError&) {
    }
    // SELECT ... FOR UPDATE opens a transaction of its own.
    if (!wasInTransaction && session->inTransaction())
        ownChanges = true;
    return true;
}

bool TfmSQLPart::runOther(const QString& statement)
{
    db::Session* session = osOracle;
    quDyn->close();
    quExec->setSql(statement);
    QStringList output;
    try {
        quExec->execute();
        output = session->takeOutputLines();
    } catch (const db::OracleError& e) {
        showFailure(e.message(), statement);
        return false;
    }
    quExec->close();
    QStringList lines = develop::statementOutputLines(output);
    if (quExec->warning())
        lines.prepend(quExec->warning()->message());
    if (collecting && !pAuto) {
        // A run of all by hand keeps what statements wrote; "Done" alone is counted in its closing line.
        if (!output.isEmpty() || quExec->warning()) {
            pcPart->setCurrentWidget(tabMemo);
            blockHeader(statement);
            addOutput(lines << QString());
        }
    } else {
        pcPart->setCurrentWidget(tabMemo);
        if (!collecting)
            MeResult->clear();
        addOutput(lines);
    }
    if (session->inTransaction())
        ownChanges = true;
    return true;
}

bool TfmSQLPart::readyToRun()
{
    if (atWork)
        return false;
    if (!mainWindow || !osOracle || !osOracle->connected()) {
        message(nizNotConnected);
        return false;
    }
    return settlePendingEdits();
}

bool TfmSQLPart::izvediTrenutni()
{
    if (!readyToRun())
        return false;
    const QString statement = currentStatement();
    collecting = false;
    beginRun();
    izvediStavek(statement);
    flushOutput();
    endRun();
    followTransaction();
    return true;
}

void TfmSQLPart::spExeClick()
{
    // The button stays pressed while its statement runs.
    spExe->setChecked(true);
    if (izvediTrenutni()) {
        QCoreApplication::processEvents();
        spEditClick(false);
    }
    spExe->setChecked(false);
}

void TfmSQLPart::spAllClick()
{
    if (atWork) {
        // Pressed again during the run: it stops before the next statement.
        stopRequested = true;
        spAll->setChecked(true);
        return;
    }
    if (!readyToRun()) {
        spAll->setChecked(false);
        return;
    }
    runAll();
    if (!pAuto) {
        QString text = nizEnd;
        if (runFailures > 0)
            text += QStringLiteral("\n") + nizFailedCount.arg(runFailures).arg(runStatements);
        shell::LocalMessageDlg(text, runFailures > 0 ? shell::MsgDlgType::mtWarning : shell::MsgDlgType::mtInformation,
            shell::MsgDlgBtn::mbOK, 0, mainWindow->currLanguage);
    }
}

void TfmSQLPart::runAll()
{
    const develop::StatementList list(mePart->text());
    const std::vector<develop::StatementBounds> order = list.runOrder(caretOffset(list));
    collecting = true;
    beginRun();
    lIzvediVse = true;
    const QString allText = spAll->text();
    spAll->setChecked(true);
    spAll->setText(nizStop);
    if (!pAuto)
        MeResult->clear();
    const QString separator = mainWindow->pretvoriDescriptor();
    develop::StatementBounds last;
    for (const develop::StatementBounds& current : order) {
        last = current;
        const QString statement = list.statement(current);
        const bool ok = izvediStavek(statement);
        if (pAuto) {
            // The text form of the result follows each statement that ran; a failed one has none.
            if (ok && quDyn->active()) {
                std::vector<develop::ExportColumn> columns = develop::gridColumns(*dgResult);
                if (columns.empty())
                    columns = develop::dataSetColumns(*quDyn);
                const develop::ExportResult text = develop::exportResult(*quDyn, columns, separator);
                addOutput(text.lines);
                if (!text.complete)
                    addOutput({ text.error });
            } else if (ok) {
                addOutput(develop::emptyResultLines());
            }
            addOutput({ QString(), QString(), QString() });
        }
        lLastPoz = current.end;
        if (QDateTime::currentMSecsSinceEpoch() - lastServed >= serveEveryMs) {
            selectBounds(list, current);
            serveWindow(true);
        }
        if (stopRequested)
            break;
    }
    if (!order.empty())
        selectBounds(list, last);
    if (!pAuto)
        addOutput({ nizRunSummary.arg(runStatements).arg(runFailures) });
    flushOutput();
    lIzvediVse = false;
    spAll->setText(allText);
    spAll->setChecked(false);
    followTransaction();
    if (runFailures > 0)
        pcPart->setCurrentWidget(tabMemo);
    collecting = false;
    endRun();
}

void TfmSQLPart::spShraniVTextClick()
{
    if (!quDyn->active())
        return;
    std::vector<develop::ExportColumn> columns = develop::gridColumns(*dgResult);
    if (columns.empty())
        columns = develop::dataSetColumns(*quDyn);
    const develop::ExportResult text = develop::exportResult(*quDyn, columns, mainWindow->pretvoriDescriptor());
    addOutput(text.lines);
    flushOutput();
    if (!text.complete)
        message(text.error);
    // The pane shows what was written; its tab leads back to the rows.
    pcPart->setCurrentWidget(tabMemo);
}

// ---- the transaction

bool TfmSQLPart::holdsOpenWork() const
{
    if (quDyn->active() && (quDyn->updatesPending() || quDyn->editModified()))
        return true;
    return ownChanges && osOracle && osOracle->inTransaction();
}

void TfmSQLPart::enableTransactionButtons(bool on)
{
    btCommit->setEnabled(on);
    btRollback->setEnabled(on);
}

void TfmSQLPart::followTransaction()
{
    const bool inTransaction = osOracle && osOracle->inTransaction();
    if (!inTransaction)
        ownChanges = false;
    enableTransactionButtons(inTransaction || (quDyn->active() && quDyn->updatesPending()));
}

bool TfmSQLPart::commitWork()
{
    try {
        if (quDyn->state() == db::DataSet::State::Edit || quDyn->state() == db::DataSet::State::Insert)
            quDyn->post();
        osOracle->applyUpdates({ quDyn }, true);
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    ownChanges = false;
    return true;
}

void TfmSQLPart::rollbackWork()
{
    // Errors of either are of no interest: the grid's changes and the transaction are gone afterwards.
    try {
        quDyn->cancel();
        quDyn->cancelUpdates();
    } catch (const db::OracleError&) {
    }
    try {
        osOracle->rollback();
    } catch (const db::OracleError&) {
    }
    ownChanges = false;
}

bool TfmSQLPart::endWork(bool commit)
{
    if (commit)
        return commitWork();
    rollbackWork();
    return true;
}

void TfmSQLPart::btCommitClick()
{
    if (atWork || !mainWindow->confirmMainSessionEnd(this, btCommit->text().remove(QLatin1Char('&'))))
        return;
    if (commitWork())
        enableTransactionButtons(false);
    followTransaction();
}

void TfmSQLPart::btRollbackClick()
{
    if (atWork || !mainWindow->confirmMainSessionEnd(this, btRollback->text().remove(QLatin1Char('&'))))
        return;
    rollbackWork();
    enableTransactionButtons(false);
    followTransaction();
}

// ---- files

bool TfmSQLPart::loadScript(const QString& path, QString* error)
{
    const std::optional<develop::TextFileContent> content = develop::readTextFile(path, error);
    if (!content)
        return false;
    mePart->clear();
    mePart->setText(content->text);
    mePart->setCursorPosition(0, 0);
    return true;
}

void TfmSQLPart::miLoadClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(),
        mainWindow ? mainWindow->CurrentPartInitDir : QString(), QStringLiteral("SQL (*.SQL *.sql);;* (*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!loadScript(path, &error)) {
        message(error);
        return;
    }
    const shell::FileDirNameResult parts = mainWindow->FileDirName(path);
    mainWindow->CurrentPartInitDir = parts.directory;
    mainWindow->CurrentPartFile = parts.fileName;
}

void TfmSQLPart::miSaveAsClick()
{
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString(), mainWindow ? mainWindow->CurrentPartInitDir : QString(), QStringLiteral("SQL (*.sql)"));
    if (chosen.isEmpty())
        return;
    const QString path = develop::WorksheetFile::withDefaultSuffix(chosen);
    QString error;
    if (!develop::writeTextFile(path, mePart->text(), develop::TextFileFormat {}, &error)) {
        message(error);
        return;
    }
    const shell::FileDirNameResult parts = mainWindow->FileDirName(path);
    mainWindow->CurrentPartInitDir = parts.directory;
    mainWindow->CurrentPartFile = parts.fileName;
}

void TfmSQLPart::miNewClick()
{
    mePart->clear();
    if (mainWindow)
        mainWindow->CurrentPartFile.clear();
}

// ---- the unattended run

void TfmSQLPart::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The runner's window starts its work once it is on the screen, whether or not a display activates it.
    if (pAuto && !finished && !tiStart->isActive() && !atWork)
        tiStart->start();
}

void TfmSQLPart::finishUnattended(bool ok, const QString& problem)
{
    finished = true;
    emit unattendedFinished(ok, problem);
    close();
}

void TfmSQLPart::tiStartTimer()
{
    tiStart->stop();
    if (finished || atWork)
        return;
    QString error;
    if (!mainWindow || !osOracle || !osOracle->connected()) {
        finishUnattended(false, nizNotConnected);
        return;
    }
    if (!loadScript(pFile, &error)) {
        finishUnattended(false, nizNoFile.arg(pFile, error));
        return;
    }
    MeResult->clear();
    pendingOutput = mainWindow->userVhodniParametri();
    failureNotes.clear();
    runAll();
    QStringList problems;
    for (const QString& note : failureNotes)
        std::fprintf(stderr, "%s\n", qPrintable(note));
    if (runFailures > 0)
        problems << nizFailedCount.arg(runFailures).arg(runStatements);
    if (osOracle->inTransaction()) {
        // Nobody is there to answer the commit question: what the statements left open is not kept.
        if (mainWindow->confirmMainSessionEnd(this, btRollback->text().remove(QLatin1Char('&'))))
            rollbackWork();
        problems << nizTransactionLeft;
    }
    if (!develop::writeTextFile(
            pShraniFile, outputLines().join(QLatin1Char('\n')) + QLatin1Char('\n'), develop::TextFileFormat {}, &error))
        problems << error;
    finishUnattended(problems.isEmpty(), problems.join(QLatin1Char(' ')));
}

// ---- closing and keys

void TfmSQLPart::closeEvent(QCloseEvent* event)
{
    if (atWork) {
        // The run stops before its next statement and the window closes then.
        stopRequested = true;
        closeAfterRun = true;
        event->ignore();
        return;
    }
    if (pAuto && !finished) {
        // Closed before the run began (the runner's window closed from outside): the command did not run.
        finished = true;
        emit unattendedFinished(false, nizClosedEarly);
    }
    if (!pAuto && holdsOpenWork() && !(mainWindow && mainWindow->unattendedRun())) {
        const int answer = shell::LocalMessageDlg(
            nizCommit, shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNo, 0, mainWindow->currLanguage);
        const bool commit = answer == shell::mrYes;
        const QString action
            = commit ? btCommit->text().remove(QLatin1Char('&')) : btRollback->text().remove(QLatin1Char('&'));
        // Other windows' work on the main session is not ended unasked: refused, the transaction stays open.
        if (mainWindow->confirmMainSessionEnd(this, action)) {
            if (commit) {
                if (!commitWork()) {
                    event->ignore();
                    return;
                }
            } else {
                rollbackWork();
            }
        }
    }
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

bool TfmSQLPart::eventFilter(QObject* watched, QEvent* event)
{
    const bool editor = watched == mePart || watched == mePart->viewport();
    if (editor && !editMode()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // A double click runs the statement under the mouse.
            QTimer::singleShot(0, this, [this] {
                mePart->selectAll(false);
                izvediTrenutni();
            });
            return false;
        }
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            const bool run = key->key() == Qt::Key_F9
                || (mods == Qt::ControlModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter));
            const bool down = key->key() == Qt::Key_Down && mods != Qt::ControlModifier;
            const bool up = key->key() == Qt::Key_Up && mods != Qt::ControlModifier;
            if (run || down || up) {
                if (event->type() == QEvent::ShortcutOverride) {
                    event->accept();
                    return true;
                }
                if (run) {
                    if (!atWork)
                        spExeClick();
                } else if (!atWork) {
                    step(down);
                }
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace develop {

TfmSQLPart* openSQLPart(TfmMain& main)
{
    auto* w = makeToolWindow<TfmSQLPart>(main, QStringLiteral("fmSQLPart"));
    w->show();
    return w;
}

} // namespace develop
