// The page "Uporabniki" of the several-installations window: the end users of the chosen installation, each an
// Oracle user of its own (created when it is registered, dropped when it is deleted); the group rights of the
// installation; and the take-over of its application users (its ISEC_USERS) as end users.
#pragma once

#include "develop/worksheet_navigator.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class TThemedDBGrid;
class TfmMoreUsers;

namespace db {
class DataSet;
}

namespace deploy {

class HostingUsersPage : public QWidget {
    Q_OBJECT
public:
    explicit HostingUsersPage(TfmMoreUsers& window);

    QString installationFilter() const;
    void openInstallationUsers();
    void btRfsUporClick();
    // Checks and registers the end user being entered: refused when the name is no valid Oracle name or is
    // registered already, or when its Oracle user cannot be created. False leaves it being entered.
    bool postEndUser();
    // Drops the current end user's Oracle user, then its row; a failed DROP USER keeps the row.
    bool deleteEndUser();
    void btNastaviPraviceClick();
    void btPrepisiClick();
    void setTexts();

    QLineEdit* edInst = nullptr;
    QPushButton *btRfsUpor = nullptr, *btNastaviPravice = nullptr, *btPrepisi = nullptr, *btBrisi = nullptr,
                *btKonec = nullptr;
    TThemedDBGrid *dbgInst = nullptr, *dbgInstUpor = nullptr;
    db::DataSet* quInstUpor = nullptr;
    develop::DataSetNavigator* DBNavigator2 = nullptr;

private:
    bool DBNavigator2BeforeAction(develop::DataSetNavigator::Button button);
    void followState();

    TfmMoreUsers& w;
};

} // namespace deploy
