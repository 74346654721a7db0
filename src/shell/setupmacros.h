// The macro page of the settings editor: the macro file's name with its read button, the keyboard-shortcut grid
// and the popup-macro grid with the memo of the selected macro, and the buttons that add, delete and save macros.
// The rows live in a MacroGrids; the grids show them and send every edit back.
#pragma once

#include "shell/macrogrids.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TfmMain;

namespace shell {

// The editor's texts that this page shows.
struct MacroPageTexts {
    QString nizShortcuts, nizMacro, nizMcrOK, nizMcrErr, nizSave;
    bool slovenian = false;
};

class SetupMacroPage : public QWidget {
    Q_OBJECT
public:
    SetupMacroPage(TfmMain& main, QWidget* parent = nullptr);

    void setLanguageTexts(const MacroPageTexts& texts);
    // Shows the shortcut grid or the popup grid with its memo; the status label names the grid meant.
    void showShortcuts();
    void showPopups();
    bool showingShortcuts() const { return shortcutsShown; }

    // Reads the file named in edShortFile into the grids (btRead); a file that does not exist leaves them as they
    // are. A file read becomes the main window's macro file.
    void btReadClick();
    void spNewClick();
    void spDeleteClick();
    // Writes the grids to the file named in edShortFile; the grids keep their contents whatever happens. A saved
    // file becomes the main window's macro file, and windows opened later use its macros.
    bool spSaveClick();

    const MacroGrids& grids() const { return rows; }

    QLineEdit* edShortFile;
    QPushButton* btRead;
    QToolButton *spNew, *spDelete, *spSave;
    QLabel* lbStatus;
    QTableWidget* sgShortCuts;
    QTableWidget* sgMacro;
    QPlainTextEdit* meMacro;

private:
    void fillGrids();
    void selectPopup(int row);
    void rowMoved(QTableWidget* grid, int from, int to);
    void say(const QString& text, bool failure);

    TfmMain& main;
    MacroGrids rows;
    MacroPageTexts texts;
    QLabel* laFile;
    QStackedWidget* pages;
    bool shortcutsShown = true;
    bool filling = false;
};

// Makes the text of a macro file the main window's macros: the text its windows read and the tables their
// editors insert from, so that windows opened from now on use them without a restart.
void useMacrosInMain(TfmMain& main, const QString& macroFileText);

} // namespace shell
