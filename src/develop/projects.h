// TfmProject: the projects window. A project is an ordered list of PL/SQL files kept in VEXO_UTIL.VEXO_PL; the
// window keeps such lists, shows a file's text, opens files in the PL/SQL editor, compiles a project's files in
// order, searches them for a text, joins them into one script (crScript.h) and opens the object-status, grants and
// version-check windows. Directories may be written as aliases of the pseudo-project DIRECTORY. It frees itself when
// closed.
#pragma once

#include "develop/projectfiles.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TThemedDBGrid;
class TfmEditPL;
class TfmMain;

namespace db {
class DataSet;
class Session;
} // namespace db

namespace develop {
class DataAwareField;
class DataSetNavigator;
} // namespace develop

class TfmProject : public QWidget {
    Q_OBJECT
public:
    explicit TfmProject(TfmMain* main, QWidget* parent = nullptr);
    ~TfmProject() override;

    // --- the list ---
    void cbActiveProjectChange();
    void cbTypeChange();
    void edNameChange();
    // Reads the project names into cbActiveProject.
    void loadProjects();
    // Reads the aliases of the DIRECTORY project.
    void loadAliases();
    // Re-reads the list of the project, type and name chosen.
    void openList();
    // The file of the current row (activeFile) and where it lies; empty when there is no row.
    QString currentFile() const;
    QString fileOnDisk(const QString& file) const;

    // --- actions ---
    // Opens the current row's file in a new PL/SQL editor; with compile, compiles it there (the editor closes again
    // when it compiles clean). Null when there is no row or the file does not exist (said).
    TfmEditPL* openInEditor(bool compile);
    // Compiles the files from the current row on (those with an absolute position below 100), each as the editor
    // compiles it; stops after the sixth failure and lists the failed files. False when it did not start.
    bool btCompileAllClick();
    // Asks for files and adds them to the project; false when nothing was added.
    bool tbInsertClick();
    // Deletes the current row after asking; false when nothing was deleted.
    bool tbDeleteClick();
    // The current row's directory becomes its alias form.
    bool miFindPathClick();
    // Starts the text search over the list's files; it goes on after each editor it opened is closed.
    void BitBtn1Click();
    bool searchRunning() const { return searchAt >= 0; }
    // Makes the script generator for the project (modal, freed afterwards).
    void tbCreateScriptClick();
    void setTexts();

    // The failed files of the last compile-all.
    QStringList lastFailures;

    TfmMain* mainWindow = nullptr;
    QPointer<db::Session> osOracle;
    QString activeFile;
    develop::DirectoryAliases aliases;
    QString nizActP, nizActT, nizDef, nizIzberi, nizEdit, nizFailed, nizNotFound, nizDelete, nizVTrans, nizSearchEnd,
        nizSaveRow;

    // --- controls ---
    QToolButton* tbEditPL = nullptr;
    QToolButton* btCompile = nullptr;
    QToolButton* btCompileAll = nullptr;
    QToolButton* tbInsert = nullptr;
    QToolButton* tbDelete = nullptr;
    QToolButton* tbNotCompiled = nullptr;
    QToolButton* tbCreateScript = nullptr;
    QToolButton* tbGrants = nullptr;
    QToolButton* tbVersion = nullptr;
    QToolButton* tbExit = nullptr;
    QLabel* laProject = nullptr;
    QComboBox* cbActiveProject = nullptr;
    QLabel* laType = nullptr;
    QComboBox* cbType = nullptr;
    QLabel* laName = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* laSearch = nullptr;
    QLineEdit* edSearch = nullptr;
    QPushButton* BitBtn1 = nullptr;
    TThemedDBGrid* dbgProject = nullptr;
    QMenu* pmProject = nullptr;
    QAction* miFindPath = nullptr;
    QLabel* laPosition = nullptr;
    QLineEdit* dbePosition = nullptr;
    QLabel* laFileName = nullptr;
    QLineEdit* dbeName = nullptr;
    QLabel* laDescription = nullptr;
    QLineEdit* dbeDescription = nullptr;
    QLabel* laFileDir = nullptr;
    QLineEdit* dbeFileDir = nullptr;
    QLabel* laRowType = nullptr;
    QComboBox* dbeType = nullptr;
    develop::DataSetNavigator* dbnProject = nullptr;
    QLabel* laComment = nullptr;
    QPlainTextEdit* meComment = nullptr;
    QLabel* laFile = nullptr;
    QPlainTextEdit* meFileCont = nullptr;
    QFileDialog* odSearchDir = nullptr;

    db::DataSet* quVEXO_PL = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void FormCreate();
    void newInsertDialog();
    QString insertDialogTitle() const;
    void message(const QString& text);
    develop::ProjectRow currentRow() const;
    bool beforePost();
    void stateChanged();
    // Applies the list's changes and commits them; false when they stay unsaved (said).
    bool saveChanges();
    void showFile();
    void searchNext();
    QString project() const;
    QString type() const;

    QList<develop::DataAwareField*> fields;
    QStringList searchFiles;
    QStringList searchMissing;
    int searchAt = -1;
    bool opening = false; // the list is being read again
};

namespace develop {

// The statement of the projects list (quVEXO_PL): the rows of :PROJECT with :tip ("ALL" for every type) and names
// like :name, in position and name order.
inline constexpr const char* projectListQuery
    = "select proj.*,proj.rowid\nfrom VEXO_UTIL.VEXO_PL  PROJ\nwhere PROJECT=:PROJECT and (:tip ='ALL'  or "
      "TYPE=:TIP) and \n(name is null   or name like :name)\norder by position,name";

// Makes and shows a new projects window, named "fmProject" and a number; it frees itself when closed.
TfmProject* openProject(TfmMain& main);

} // namespace develop
