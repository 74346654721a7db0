// The sessions of the instance that logged on before a given moment.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TThemedDBGrid;
class TfmMain;

namespace db {
class DataSet;
}

class TfmLongLogins : public QWidget {
    Q_OBJECT
public:
    explicit TfmLongLogins(TfmMain& main, QWidget* parent = nullptr);

    // Lists the sessions; false when the moment was no date (nizNepraviDatum) or the server refused (its message).
    bool btRefreshClick();

    QString nizNepraviDatum;
    QLabel* laDatum = nullptr;
    QLineEdit* edDatum = nullptr;
    QLineEdit* edUra = nullptr;
    QLineEdit* edMin = nullptr;
    QLabel* laDateOpoz = nullptr;
    QPushButton* btRefresh = nullptr;
    TThemedDBGrid* dbLogini = nullptr;
    db::DataSet* quLongLogins = nullptr;

private:
    TfmMain& main;
};
