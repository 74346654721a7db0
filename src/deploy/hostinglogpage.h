// The page "Popravi napake iz LOG datoteke" of the several-installations window: the triggers an import could not
// create, taken from the import logs of the chosen installation's two schema users and created again; the audit
// units compiled into the installation; and the copy of its imported script table into the shared one.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TThemedDBGrid;
class TfmMoreUsers;

namespace deploy {

class HostingLogPage : public QWidget {
    Q_OBJECT
public:
    explicit HostingLogPage(TfmMoreUsers& window);

    // Shows the chosen installation's first schema user.
    void showInstallation();
    // Loads the first schema's log into the memo (a missing file leaves it empty).
    void Button1Click();
    void btIzvediClick();
    void btPrevediSpecialneBlokeClick();
    void btVexoEXSClick();

    QLabel* laUpor = nullptr;
    QLineEdit* edLogFile = nullptr;
    QPushButton *Button1 = nullptr, *btIzvedi = nullptr, *btPrevediSpecialneBloke = nullptr, *btVexoEXS = nullptr,
                *btKonec = nullptr;
    TThemedDBGrid* dbgLog = nullptr;
    QPlainTextEdit *meLogFile = nullptr, *meTrigg = nullptr;

private:
    // The log file of the chosen installation's first (second false) or second schema user, found in any case.
    QString logFile(bool second) const;
    QString auditDirectory() const;

    TfmMoreUsers& w;
};

} // namespace deploy
