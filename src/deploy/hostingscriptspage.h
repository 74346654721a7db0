// The page "Izvedene skripte" of the several-installations window: per installation the script rows run since a
// date (by status and name), or the scripts it lacks that other installations ran; a double click opens the script
// executor on a script.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TThemedDBGrid;
class TfmMoreUsers;

namespace db {
class DataSet;
}

namespace develop {
class DataAwareField;
}

namespace deploy {

class HostingScriptsPage : public QWidget {
    Q_OBJECT
public:
    explicit HostingScriptsPage(TfmMoreUsers& window);

    // Entering the page: the date of the newest owned row, then a refresh.
    void enter();
    // Reads the script names and the installation list again; false when the date field holds no date.
    bool btOsveziClick();
    // The rows (or the missing scripts) of the current installation.
    void showScriptRows();
    void dbgNapakeDblClick();
    void setTexts();
    void rbManjkajoceClick();

    QComboBox* cbZap = nullptr;
    QCheckBox *cbIzvedeno = nullptr, *cbNapake = nullptr, *cbNeizvedeno = nullptr;
    QLineEdit *eddatumOD = nullptr, *edSkripte = nullptr;
    QRadioButton* rbManjkajoce = nullptr;
    QPushButton *btOsvezi = nullptr, *btKonec = nullptr;
    TThemedDBGrid *dbgSkripte = nullptr, *dbgInstall = nullptr, *dbgNapake = nullptr;
    QPlainTextEdit *dbmNapaka = nullptr, *dbmSkripta = nullptr;
    db::DataSet *quSkripte = nullptr, *quInstall = nullptr, *quNapake = nullptr;

private:
    QString statusSet() const;
    void bindMemos(bool on);

    TfmMoreUsers& w;
    develop::DataAwareField *errorBinding = nullptr, *scriptBinding = nullptr;
    QString shownDate; // the date the lists were read with (DD.MM.YYYY)
    bool refreshing = false; // the installation list is being read again: its rows follow once it stands
};

} // namespace deploy
