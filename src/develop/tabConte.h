// TfmTableContent: a table's constructors (tableconstructors.h) as a tree of six groups, for the table chosen in the
// PL/SQL editor's table browser. English only, as the tool always was; shown modally and freed afterwards. The tree
// is read when the window is shown and again each time it is activated.
#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfmMain;

namespace db {
class Session;
}

class TfmTableContent : public QDialog {
    Q_OBJECT
public:
    explicit TfmTableContent(TfmMain* main, QWidget* parent = nullptr);
    ~TfmTableContent() override;

    QString cUpor; // owner
    QString cTabela; // table
    QString cDBL; // a database-link suffix ("@" and a name), or empty

    // Reads the tree again; false when it could not be read (said in the tree's place).
    bool refresh();
    QTreeWidgetItem* root(int group) const;

    TfmMain* mainWindow = nullptr;
    QPointer<db::Session> osOracle;
    QTreeWidget* TvTable = nullptr;
    QPushButton* btShowExit = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    QList<QTreeWidgetItem*> roots;
};
