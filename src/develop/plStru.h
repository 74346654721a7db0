// TfmplSQLStru: the PL/SQL source browser. The stored procedures, functions, packages, package bodies and triggers of
// one owner in a tree grouped by type, optionally only the units whose source holds a text; the source of the object
// clicked, saved to a file or handed to a new PL/SQL editor as a CREATE OR REPLACE statement ready to compile.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfmEditPL;
class TfmMain;

namespace db {
class Query;
class Session;
} // namespace db

class TfmplSQLStru : public QWidget {
    Q_OBJECT
public:
    explicit TfmplSQLStru(TfmMain* main, QWidget* parent = nullptr);
    ~TfmplSQLStru() override;

    void btRefreshClick(); // builds the tree
    void tvSQLClick(QTreeWidgetItem* item);
    // Saves the source pane to a file; false when nothing was written.
    bool saveSource(const QString& path);
    void spButtonClick();
    // Opens the source in a new PL/SQL editor; nullptr when the pane is empty.
    TfmEditPL* SpeedButton1Click();
    void setTexts();

    QStringList zacLista; // the source lines of the object shown
    TfmMain* mainWindow = nullptr;
    QPointer<db::Session> osOracle;
    QString treeOwner; // the owner the tree lists

    // --- controls ---
    QLabel* laOwner = nullptr;
    QComboBox* cbUpor = nullptr;
    QLabel* laName = nullptr;
    QLineEdit* edObjekt = nullptr;
    QLabel* laFilter = nullptr;
    QLineEdit* edFilter = nullptr;
    QPushButton* btRefresh = nullptr;
    QToolButton* spButton = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* btExit = nullptr;
    QTreeWidget* tvSQL = nullptr;
    QTreeWidgetItem* tnProc = nullptr;
    QTreeWidgetItem* tnFunc = nullptr;
    QTreeWidgetItem* tnpack = nullptr;
    QTreeWidgetItem* tnPackB = nullptr;
    QTreeWidgetItem* tnTrigger = nullptr;
    QPlainTextEdit* meSource = nullptr;
    db::Query* quDyn = nullptr;

private:
    void buildLayout();
    void FormCreate();
    void message(const QString& text);
    QTreeWidgetItem* rootOf(const QString& type) const;
};

namespace develop {

// Makes and shows a new source browser, named "fmplSQLStru" and a number; it frees itself when closed.
TfmplSQLStru* openPlsqlStructure(TfmMain& main);

} // namespace develop
