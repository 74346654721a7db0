// TfmGrantAll: bulk grants. Grants or revokes rights on every object of one owner whose name matches a filter and
// whose type is in a list, for one grantee, in one block on the main session (grantlogic.h). Opened from the main
// window's Structures menu and the projects window; the command runner's GRANT runs it once, unattended. It frees
// itself when closed.
#pragma once

#include "develop/grantlogic.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TfmMain;

namespace db {
class Session;
}

class TfmGrantAll : public QWidget {
    Q_OBJECT
public:
    explicit TfmGrantAll(TfmMain* main, QWidget* parent = nullptr);
    ~TfmGrantAll() override;

    // Set before the window is shown: it then runs Start once and closes.
    bool pAuto = false;

    // Start: checks what was typed, asks about other windows' pending work and runs the block. False when it did
    // not run or an object failed; the outcome is shown.
    bool btGranteeClick();
    const develop::GrantOutcome& outcome() const { return last; }
    void setTexts();

    TfmMain* mainWindow = nullptr;
    QPointer<db::Session> osOracle;
    QString nizWorking, nizOK, nizErrors;

    QLabel* laOwner = nullptr;
    QLineEdit* edOwner = nullptr;
    QLabel* laFilter = nullptr;
    QLineEdit* edFilter = nullptr;
    QLabel* laTip = nullptr;
    QLineEdit* edTip = nullptr;
    QLabel* laPravice = nullptr;
    QLineEdit* edPravice = nullptr;
    QLabel* laUporabnik = nullptr;
    QLineEdit* edUporabnik = nullptr;
    QRadioButton* rbGrant = nullptr;
    QRadioButton* rbRevoke = nullptr;
    QPushButton* btGrantee = nullptr;
    QPushButton* btExit = nullptr;
    QLabel* laAction = nullptr;
    QPlainTextEdit* meError = nullptr;
    QTimer* tiAuto = nullptr;

signals:
    // The unattended run has ended: ok when every object was granted; message names what failed otherwise.
    void unattendedFinished(bool ok, const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void FormCreate();
    void showErrors(const QString& text);
    void refuse(const QString& text);
    void tiAutoTimer();

    develop::GrantOutcome last;
    bool activated = false;
};

namespace develop {

// Makes and shows a new grants window, named "fmGrantAll" and a number; it frees itself when closed.
TfmGrantAll* openGrantAll(TfmMain& main);

} // namespace develop
