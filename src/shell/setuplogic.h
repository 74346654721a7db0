// What the settings editor does with its parameter controls, apart from the window: which setting each control
// shows, what applying copies into the main window's settings, and the checks that must pass before anything is
// applied or saved.
#pragma once

#include "shell/settings.h"

#include <QString>

#include <optional>

namespace shell {

// The parameter controls' contents, named after the controls.
struct SetupForm {
    // Oracle
    QString edDateFormat, edUser, edPassword, edServer;
    bool cbSavePassword = false;
    QString edQuandrelUser, edLanguage, edPasswordUtil, edLastnik;
    // WorkSheet
    QString cbEditPLFont, cbForceOCI, edDesc;
    // Master/Detail, Part SQL, Edit PL/SQL
    QString edMDQDir, edMDQFile, edPartDir, edPartFile, edPLDir, edPLFont;
    // Version Check
    QString edVerUser, edVerType, edVerFile, edLastVer;
    // Project, Script
    QString edPrProject, edPrType, edScriptDir, edScriptFile;
    // the rest of the page
    QString edMacroFile, edRefreshDir, edCompareDir;
    bool cbSmall = false;
    QString edTop, edLeft;
    QString edComment, edShowLog, edLoader, edLargeRB, edQuandrelDir;
    bool cbUnicode = false;
    QString cbCharSet, edCubeCompany;

    bool operator==(const SetupForm&) const = default;
};

// The form as the editor opens it: every control from its setting; lastVer is the last version recorded for the
// current server and user, top and left the position of the minimised main window to show.
SetupForm setupFormFrom(const MainSettings& settings, const QString& lastVer, int top, int left);

// A column separator the exports can use: any text, or "#" and the decimal code of one character ("#9" a tab).
bool descriptorValid(const QString& text);

// A whole number as edTop and edLeft must hold one; none otherwise.
std::optional<int> setupInteger(const QString& text);

// The comments directory as applying stores it: a directory that ends with neither separator gets the platform's;
// an empty one stays empty, so that the default (the program's directory) applies.
QString commentsDirWithSeparator(const QString& dir);

// What stops applying, checked before anything is applied.
enum class SetupProblem { None, Descriptor, Top, Left };
SetupProblem checkSetupForm(const SetupForm& form);

// Copies every control into its setting, except the date format (the session must accept it first), the last
// version (its registry is written on its own) and the position of the minimised window (it goes only to the
// file). Call only when checkSetupForm found nothing.
void applySetupForm(const SetupForm& form, MainSettings& settings);

// The settings as saving writes them: the applied ones with the position of the minimised window from the form.
MainSettings settingsToSave(const MainSettings& applied, const SetupForm& form);

// The user comments file in the comments directory; an empty directory stands for the program's directory.
// Either separator ends a directory.
QString commentsFilePath(const QString& commentsDir, const QString& executableDir);

} // namespace shell
