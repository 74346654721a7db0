// The page "Nastavitev instalacij" of the several-installations window: the installation register with its edits.
// A new row gets its number and names; posting it creates its two Oracle users with their rights and the group
// rights; a changed password is changed in Oracle; "Brisanje Instance" deletes an installation with its end users.
#pragma once

#include "deploy/hostingwork.h"
#include "develop/worksheet_navigator.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TThemedDBGrid;
class TfmMoreUsers;

namespace deploy {

class HostingSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit HostingSettingsPage(TfmMoreUsers& window);

    // Checks the record being edited, asks about other windows' work, posts and commits it, then creates the users
    // of a new row or changes the changed passwords. False leaves the record being edited.
    bool postInstallation();
    void brBrisanjeClick();
    void setTexts();

    TThemedDBGrid* dbgInstal = nullptr;
    QLineEdit *dbeUserIndex = nullptr, *dbeUserName = nullptr, *dbeInstance = nullptr, *dbeUserVoxa = nullptr,
              *dbePassVoxa = nullptr, *dbeUserBildor = nullptr, *dbePassBildor = nullptr, *dbeFullName = nullptr;
    develop::DataSetNavigator* DBNavigator1 = nullptr;
    QPushButton *brBrisanje = nullptr, *btKonec = nullptr;

private:
    bool DBNavigator1BeforeAction(develop::DataSetNavigator::Button button);
    void DBNavigator1Click(develop::DataSetNavigator::Button button);
    void followState();
    // The record being edited as a row, with the user names put in upper case; nullopt (after saying why) when a
    // value cannot be used.
    std::optional<InstallationRow> checkedRecord();
    QString fieldCaption(const char* labelName) const;

    TfmMoreUsers& w;
    bool editing = false;
};

} // namespace deploy
