// TfmSQLPart: the script window. A list of statements separated by "/" lines, stepped through one at a time or run
// all in turn on the main session; a query shows its rows in the grid, any other statement the lines it wrote through
// DBMS_OUTPUT (or "Done"), a failure the server's message and the statement. The command runner's IZVEDISQL drives
// it unattended: it runs a statement file and writes the output pane, under the organisation header, to a result
// file.
#pragma once

#include "develop/statementlist.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class TThemedDBGrid;
class TfmMain;

namespace db {
class DataSet;
class Query;
class Session;
} // namespace db

namespace shell {
class SqlEditor;
}

namespace develop {
class DataSetNavigator;
}

class TfmSQLPart : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmSQLPart(TfmMain* main, QWidget* parent = nullptr);
    ~TfmSQLPart() override;

    // --- unattended mode, set by the command runner before the window is shown ---
    bool pAuto = false;
    QString pFile; // the statement file
    QString pShraniFile; // the result file

    // --- handlers (public so the menu, keys, the runner and tests reach the same paths) ---
    // Runs the statement at the caret (or the selected text, when more than 17 characters are selected).
    void spExeClick();
    void spBackClick();
    void spNextClick();
    void spEditClick(bool on);
    void spClearMemoClick();
    // Runs every statement from the one at the caret on; pressed again while the run is at work, it stops the run
    // before its next statement.
    void spAllClick();
    // The run of all statements from the caret's, without the message at its end. The pane keeps what each statement
    // wrote and every failure, under the statement, and ends with the count of statements run and failed; unattended
    // it holds every statement with its result and the text form of its result.
    void runAll();
    // Appends the text form of the result to the output pane.
    void spShraniVTextClick();
    void miLoadClick();
    void miSaveAsClick();
    void miNewClick();
    void btCommitClick();
    void btRollbackClick();
    // The unattended run: loads pFile, runs it under the organisation header, writes pShraniFile and closes.
    void tiStartTimer();
    void setTexts();

    // Loads a statement file into the script; false, with the reason, when it cannot be read.
    bool loadScript(const QString& path, QString* error);
    bool running() const { return atWork; }
    bool editMode() const;
    // Whether the window holds work on the main session a commit would keep: changes its statements made there, or
    // changes in its grid not yet committed.
    bool holdsOpenWork() const;
    // The output pane's lines (what an unattended run writes to its result file).
    QStringList outputLines() const;

    TfmMain* mainWindow = nullptr;
    // The main session; the window's pending work is asked about by session, also while the window is on its way
    // out after the main window.
    QPointer<db::Session> osOracle;
    QString language; // the interface language the texts were set in
    bool lIzvediVse = false;
    int lLastPoz = -1;
    QString currentFile; // always empty: Save As always asks
    QString nizClear, nizCommit, nizEnd, nizStop, nizFailedCount, nizNotRun, nizNoFile, nizTransactionLeft,
        nizPendingEdits, nizNotConnected, nizRunSummary, nizClosedEarly;

    // --- layout ---
    QSplitter* spSplitter = nullptr;
    QTabWidget* pcPart = nullptr;
    QWidget* tabResult = nullptr;
    QToolButton* spShraniVText = nullptr;
    TThemedDBGrid* dgResult = nullptr;
    QWidget* tabMemo = nullptr;
    QPlainTextEdit* MeResult = nullptr;
    QWidget* paButtons = nullptr;
    QToolButton* spExe = nullptr;
    QToolButton* spBack = nullptr;
    QToolButton* spNext = nullptr;
    QToolButton* spEdit = nullptr;
    QToolButton* spClearMemo = nullptr;
    QToolButton* spAll = nullptr;
    shell::SqlEditor* mePart = nullptr;
    QPushButton* btCommit = nullptr;
    QPushButton* btRollback = nullptr;
    develop::DataSetNavigator* navigator = nullptr;
    QMenu* mnFile = nullptr;
    QAction* miLoad = nullptr;
    QAction* miSaveAs = nullptr;
    QAction* miNew = nullptr;
    QAction* miExecute = nullptr;
    QAction* miExit = nullptr;
    QTimer* tiStart = nullptr;

    // --- components ---
    db::DataSet* quDyn = nullptr; // queries
    db::Query* quExec = nullptr; // every other statement

signals:
    // The unattended run has ended: ok when every statement ran, nothing was left open and the result file was
    // written; message says what went wrong otherwise.
    void unattendedFinished(bool ok, const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildMenu();
    void FormCreate();

    // Connected and no grid edits left in the way (asked about); false, after saying why, when not.
    bool readyToRun();
    // Runs the statement at the caret (or the selection) alone; false when it could not start.
    bool izvediTrenutni();
    // One statement: runs it and writes its outcome; false when it failed.
    bool izvediStavek(const QString& statement);
    bool runQuery(const QString& statement);
    bool runOther(const QString& statement);
    void showFailure(const QString& message, const QString& statement);
    void blockHeader(const QString& statement);
    // The statement at the caret, selected; the selection itself when it is longer than 17 characters.
    QString currentStatement();
    void selectBounds(const develop::StatementList& list, const develop::StatementBounds& b);
    int caretOffset(const develop::StatementList& list) const;
    void setCaret(const develop::StatementList& list, int offset);
    void step(bool forward);
    void beginRun();
    void endRun();
    bool settlePendingEdits();
    void startOutput();
    void addOutput(const QStringList& lines);
    void flushOutput();
    void serveWindow(bool force);
    void followTransaction();
    void enableTransactionButtons(bool on);
    bool commitWork();
    void rollbackWork();
    bool endWork(bool commit);
    void message(const QString& text);
    bool quiet() const;
    void finishUnattended(bool ok, const QString& problem);

    bool atWork = false;
    bool stopRequested = false;
    bool closeAfterRun = false;
    bool collecting = false; // a run of all statements, or the unattended run: the pane is not cleared
    bool ownChanges = false; // this window's statements changed data in the main session's open transaction
    bool outputEnabled = false;
    int runStatements = 0;
    int runFailures = 0;
    QStringList pendingOutput; // lines on their way to MeResult
    QStringList failureNotes; // an unattended run's failures, for the error output
    qint64 lastServed = 0;
    bool finished = false;
};

namespace develop {

// Makes and shows a new script window, named "fmSQLPart" and a number; it frees itself when closed.
TfmSQLPart* openSQLPart(TfmMain& main);

} // namespace develop
