// TfmMasterDetail: the master-detail browser. A master query and up to two detail queries, each detail linked to a
// level above it through the primary key of that level's table, so that the detail grid follows the current master
// record. The master query may carry up to three variables typed below the grids; a level whose query selects ROWID
// is editable. The three level definitions are saved to and loaded from a query-set file (".mdq"), and the last file
// is opened again when the window is made.
#pragma once

#include "develop/masterdetailquery.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class TThemedDBGrid;
class TfmMain;

namespace db {
class DataSet;
class Query;
class Session;
} // namespace db

class TfmMasterDetail : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMasterDetail(TfmMain* main, QWidget* parent = nullptr);
    ~TfmMasterDetail() override;

    // --- handlers (public so the tool bar, the runner of tests and the keys reach the same paths) ---
    void defineLevel(int level); // "Master", "Detail I.", "Detail II"
    void BtKoloneClick(); // "." : the query text is started and the columns listed
    void columnClicked(int row);
    // Links the level being defined to the master chosen in the master box; with offerTables, the tables that have
    // the first key column are offered in the table box. False, after saying why, when no link could be made.
    bool linkLevel(bool offerTables);
    void btMastExecuteClick();
    void tbCloseQueryClick();
    void spLiveClick();
    void btRefreshClick();
    void spCommitClick();
    void spRollbackClick();
    // "Clear all": asks about cached edits first.
    void btClearClick();
    void clearAll();
    // Saves the levels to the file (false, after saying why, when it could not be written).
    bool saveQuerySet(const QString& path);
    // Reads the file and rebuilds the levels from it; a file that cannot be read changes nothing.
    bool loadQuerySet(const QString& path);
    void btSaveClick();
    void btLoadClick();
    void showGrid();
    void setTexts();

    bool holdsOpenWork() const;
    // Cached edits before they would be lost (closing, loading, clearing): Yes commits, No drops them, Cancel keeps
    // them and stops the action (false).
    bool settleEdits();
    db::DataSet* levelDataSet(int level) const { return quD[size_t(level - 1)]; }
    TThemedDBGrid* levelGrid(int level) const { return dbgD[size_t(level - 1)]; }

    TfmMain* mainWindow = nullptr;
    QPointer<db::Session> osOracle;
    QString language;
    develop::QuerySet aQuerry;
    QStringList aQVariables;
    int iQVariables = 0;
    int currAction = 1;
    QString currMastCol = QStringLiteral("*");
    QString currWherePogoj;
    QString nizErrVar, nizTooManyVars, nizNoKey, nizNotOffered, nizKeyNotSelected, nizNotConnected, nizNotInteger,
        nizSaveChanges, nizHashLine;

    // --- layout ---
    QToolBar* tbMain = nullptr;
    QToolButton* tbLoad = nullptr;
    QToolButton* tbSave = nullptr;
    QToolButton* tbClear = nullptr;
    QToolButton* tbGrid = nullptr;
    QToolButton* tbMaster = nullptr;
    QToolButton* tbDetail1 = nullptr;
    QToolButton* tbDetail2 = nullptr;
    QToolButton* tbHelp = nullptr;
    QToolButton* tbExit = nullptr;
    QStackedWidget* pcGlavni = nullptr;
    QWidget* tabGrid = nullptr;
    QSplitter* spGrids = nullptr;
    QWidget* paD23 = nullptr; // the panel of levels 2 and 3
    QWidget* paD3 = nullptr;
    std::array<TThemedDBGrid*, 3> dbgD {};
    QWidget* tabMakeQuery = nullptr;
    QLabel* laUser = nullptr;
    QComboBox* cbUser = nullptr;
    QLabel* laMaster = nullptr;
    QComboBox* cbMaster = nullptr;
    QLabel* laTabela = nullptr;
    QComboBox* cbTabela = nullptr;
    QPushButton* BtKolone = nullptr;
    QTableWidget* sgMastCol = nullptr;
    QPlainTextEdit* meMastQuery = nullptr;
    QPushButton* btMastExecute = nullptr;
    QPushButton* tbCloseQuery = nullptr;
    QPushButton* spLive = nullptr;
    QWidget* TabNull = nullptr;
    QLabel* laNull = nullptr;
    QWidget* tabHelp = nullptr;
    QPlainTextEdit* meHelp = nullptr;
    QWidget* paBott = nullptr;
    QWidget* paVariables = nullptr;
    std::array<QLabel*, 3> laGet {};
    std::array<QLineEdit*, 3> edGet {};
    QPushButton* btRefresh = nullptr;
    QPushButton* spCommit = nullptr;
    QPushButton* spRollback = nullptr;

    // --- components ---
    std::array<db::DataSet*, 3> quD {};
    db::Query* quLookup = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildQueryPage();
    void FormCreate();
    void message(const QString& text);
    QStringList lookup(const QString& sql, const QStringList& names, const QStringList& values);
    void listUsers();
    void listTables();
    void listColumns();
    std::vector<develop::KeyColumn> keyColumns(const QString& owner, const QString& table);
    // Declares the master query's variables on the master data set and shows their boxes; false after nizErrVar.
    bool prepareVariables(const QString& query);
    void showVariables(bool shown);
    bool openLevel(int level);
    void closeLevel(int level);
    void updateGrids();
    void followEditing(db::DataSet* dataSet);
    void enableCommit(bool on);
    bool commitWork();
    void dropWork();
    bool ownersKeyInMaster(int masterLevel, const std::vector<develop::KeyColumn>& keys);
    void rebuild(const develop::QuerySet& set);
    QString chosenFile(bool save);

    int linkedMaster[3] = { 0, 0, 0 }; // per level, the level it follows (0 for none)
    bool tableChanged = false; // the table box changed since the query was last started
    bool rebuilding = false;
};

namespace develop {

// Makes and shows a new master-detail browser, named "fmMasterDetail" and a number; it frees itself when closed.
TfmMasterDetail* openMasterDetail(TfmMain& main);

} // namespace develop
