// The page "Napake" of the several-installations window: the owners among the installations' schema users (and
// VOXA and VEXO_UTIL) with invalid objects, the objects of one owner, and the error lines of one object; the objects
// of an owner are compiled again on the main session.
#pragma once

#include <QWidget>

class QPushButton;
class TThemedDBGrid;
class TfmMoreUsers;

namespace db {
class DataSet;
}

namespace deploy {

class HostingErrorsPage : public QWidget {
    Q_OBJECT
public:
    explicit HostingErrorsPage(TfmMoreUsers& window);

    void btErrorUporOsveziClick();
    void showOwnerErrors();
    void showErrorLines();
    void btPrevediUporClick();

    QPushButton *btErrorUporOsvezi = nullptr, *btPrevediUpor = nullptr, *btKonec = nullptr;
    TThemedDBGrid *dbgErrorOwners = nullptr, *dbgErrors = nullptr, *dbgErrorLines = nullptr;
    db::DataSet *quErrorOwners = nullptr, *quErrors = nullptr, *quErrorLines = nullptr;

private:
    QString currentOwner() const;

    TfmMoreUsers& w;
};

} // namespace deploy
