// TfmRef: the references of a table chosen in the PL/SQL editor's table browser: the tree of tables its foreign
// keys point at, followed through theirs (each table expanded once), and the tables whose foreign keys point at its
// primary key (reftree.h). English only, as the tool always was; shown modally and freed afterwards.
#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class TfmMain;

namespace db {
class Session;
}

class TfmRef : public QDialog {
    Q_OBJECT
public:
    explicit TfmRef(TfmMain* main, QWidget* parent = nullptr);
    ~TfmRef() override;

    QString currUser;
    QString currTable;

    // The reference tree and the dependency list of the owner and table in the edits; false when not read (said).
    bool btPrikaziClick();
    bool btDepClick();

    TfmMain* mainWindow = nullptr;
    QPointer<db::Session> osOracle;
    QLineEdit* edUser = nullptr;
    QLineEdit* edTabela = nullptr;
    QPushButton* btPrikazi = nullptr;
    QPushButton* btDep = nullptr;
    QPushButton* btExit = nullptr;
    QTreeWidget* tvRef = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool filled = false;
};
