// The settings editor TFmSetup: the main window's settings on the parameters page (applied to the main window,
// saved to the settings file), the macro file in two grids on the macro page, and the tool's one database
// parameter, OracleVersion, on the special page. Opened modally from the Setup menu item, or from the settings
// tool button with autoSave, when it saves everything and closes by itself.
#pragma once

#include "shell/setuplogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class TfmMain;

namespace shell {

class SetupMacroPage;
class SetupParamsPage;

class TFmSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFmSetup(TfmMain& main, QWidget* parent = nullptr);

    // Set by the creator before showing: the window then saves and closes half a second after it is shown.
    bool autoSave = false;
    // The user connected when the window was made: the fallback user of the remembered password.
    QString trenUser;

    // Copies the controls into the main window's settings. Nothing is applied when a check fails (the descriptor,
    // the minimised window's position, the last version) or the main session refuses the date format: the user is
    // told and the window stays open. On success the window closes once the caller is done.
    bool applySettings();
    void btChangeParamClick();
    // Applies, writes the whole settings file (and the remembered password when that is switched on), and closes;
    // nothing is written when applying fails, and a write that fails keeps the window open.
    bool btSaveToDiskClick();
    // Writes one parameter of VEXO_UTIL.QUANDRELSYS, committed; see shell/systemparameter.h.
    bool saveSystemParameter(const QString& name, const QString& value, const QString& description);
    void sysSysSaveClick();

    // Page switches of the menu.
    void showParams();
    void showShortcuts();
    void showPopupMacros();
    void showSpecial();

    QString nizTrenDir, nizTrenDat, nizShortcuts, nizMacro, nizMcrOK, nizMcrErr, nizErrNiTabele, nizTabNOK;

    QMenuBar* mmSetup = nullptr;
    QStackedWidget* pcSetup = nullptr;
    SetupParamsPage* params = nullptr;
    SetupMacroPage* macros = nullptr;
    QWidget* tsSpecial = nullptr;
    QLineEdit* edSysVersion = nullptr;
    QPushButton* sysSysSave = nullptr;
    QPushButton* Button2 = nullptr;
    QTimer* tiAutoSave = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenu();
    void buildSpecialPage();
    void setLanguageTexts();
    void FormActivate();
    void edDescExit();
    void queueClose();
    void message(const QString& text, bool failure = false);
    bool slovenian() const;

    TfmMain& main;
    QString sysOpis; // the description of OracleVersion as read, written back with the value
    QLabel* laSysVersion = nullptr;
    QLabel* laSysNote = nullptr;
    bool activated = false;
    bool specialRead = false;
    bool closeQueued = false;
};

} // namespace shell
