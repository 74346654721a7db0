// The application's database pipes: listed with filters, only the hanging ones if asked, and removed one by one.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TThemedDBGrid;
class TfmMain;

namespace db {
class DataSet;
}

class TfmPipes : public QWidget {
    Q_OBJECT
public:
    explicit TfmPipes(TfmMain& main, QWidget* parent = nullptr);

    bool btRefreshClick();
    // Asks, then removes the current row's pipe and lists again; false when nothing was removed.
    bool btDeleteClick();

    QString nizDeletePipe;
    QString nizNoRights;
    QLabel* laUser = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* laPipe = nullptr;
    QLineEdit* edPipe = nullptr;
    QCheckBox* cbOnlyHanging = nullptr;
    QRadioButton* rbUser = nullptr;
    QRadioButton* rbPipe = nullptr;
    QRadioButton* rbSize = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btKonec = nullptr;
    TThemedDBGrid* DBGrid1 = nullptr;
    db::DataSet* quPipes = nullptr;

private:
    void updateButtons();
    TfmMain& main;
};
