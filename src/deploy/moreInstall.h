// TfmMoreUsers: the several-installations window ("hosting"). One database holds several installations of the
// application, each a pair of schema users with end users of its own; the window keeps their register, creates and
// alters their Oracle users, shows per installation which scripts ran, failed or are missing, and keeps the
// installations working (invalid objects, compile errors, repairs from import logs, audit units, group rights,
// deletion of stored scripts). Each page is a widget of its own (hosting*page.h); this class holds what they share:
// the installation lists, the installation's own session and the logon to it, the chosen installation, and the
// talk with the user. The work itself lives in hostingwork.h.
#pragma once

#include "deploy/hostingwork.h"
#include "shell/bilingual.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QTabWidget;
class TfmMain;

namespace db {
class DataSet;
class Session;
} // namespace db

namespace deploy {
class HostingScriptsPage;
class HostingErrorsPage;
class HostingSettingsPage;
class HostingLogPage;
class HostingInvalidPage;
class HostingUsersPage;
class HostingDeletePage;
} // namespace deploy

class TfmMoreUsers : public QWidget {
    Q_OBJECT
public:
    explicit TfmMoreUsers(TfmMain& main, QWidget* parent = nullptr);
    ~TfmMoreUsers() override;

    void FormCreate();
    void pcMUChange();
    // Reopens the installation list the users, invalid-object and log pages share (by the name filter of the users
    // page, or only installations owning invalid objects), then the chosen owner's invalid objects.
    void openInstallations();
    // The chosen installation (the current row of the shared list) becomes the main window's current installation;
    // the owner of the invalid-object page follows the VOXA / BILDOR choice.
    void selectOwner();

    // Logs the installation's own session on to the row's instance as its first ("VOXA") or second ("BILDOR")
    // schema user, with the users and passwords of the main window's current installation; after a logon as the
    // first it sets the session's application user. A failure is said; false then.
    bool logonInstance(const QString& kind, const QString& instance);
    // The same for the chosen installation's instance.
    bool logonInstance(const QString& kind);
    void logoffInstance();

    // The chosen installation (current row of the shared list); nullopt when the list is empty.
    std::optional<deploy::InstallationRow> chosenInstallation() const;
    // The main window's current installation becomes this one's users and passwords (the second's only with both).
    void useInstallation(const deploy::InstallationRow& row, bool both);
    // The group rights ("GRUPE": groups and the schema users' objects; "USERJI": the end users) for the row; the
    // number of failed statements, or nullopt when nothing could run.
    std::optional<int> setGroupRights(const QString& kind, const deploy::InstallationRow& row);

    // Talking to the user, in the interface language.
    bool slovenian() const;
    QString text(const shell::BilingualText& text, const std::vector<shell::FilledText>& args = {}) const;
    void message(const QString& text);
    void error(const QString& text);
    bool askWarning(const QString& text);
    // Before a commit, a rollback or DDL on the main session: asks about other windows' pending work there.
    bool confirmMainSession(const QString& action);
    // Statements that failed, one message.
    void reportFailures(const deploy::DdlFailures& failures);
    // The schema-name substitution of the main window's current installation (type "SKRIPTA").
    QString substitute(const QString& text) const;
    // Opens the script executor on a stored script.
    void openScript(const QString& scriptName);

    TfmMain& main;
    db::Session* osOracle = nullptr;
    db::Session* osOracleTMP = nullptr;
    db::DataSet* quInstal = nullptr; // the installation table, edited on "Nastavitev instalacij"
    db::DataSet* quInst = nullptr; // the installation list the users, invalid-object and log pages share

    QString trenStateUser = QStringLiteral("NONE");
    QString trenutniLastnik;
    QString trenStaroGesloVoxa;
    QString trenStaroGesloBildor;

    QTabWidget* pcMU = nullptr;
    deploy::HostingScriptsPage* tsIzvedeneSkripte = nullptr;
    deploy::HostingErrorsPage* tsNapake = nullptr;
    deploy::HostingSettingsPage* tsNastavitev = nullptr;
    deploy::HostingLogPage* tsLog = nullptr;
    deploy::HostingInvalidPage* tsInvalidni = nullptr;
    deploy::HostingUsersPage* tsUporabniki = nullptr;
    deploy::HostingDeletePage* tsBrisi = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setLanguageTexts();
    void installationChosen();

    QWidget* lastPage = nullptr;
};
