// The page "Invalidni objekti" of the several-installations window: the invalid objects of the chosen installation's
// first or second schema user, the definition of each, and their re-creation on the installation's own session.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TThemedDBGrid;
class TfmMoreUsers;

namespace db {
class DataSet;
}

namespace deploy {

class HostingInvalidPage : public QWidget {
    Q_OBJECT
public:
    explicit HostingInvalidPage(TfmMoreUsers& window);

    bool onlyInvalid() const;
    bool voxaChosen() const;
    // Shows the owner and opens its invalid objects on the main session.
    void showOwner(const QString& owner);
    // The definition of the current object into the memo.
    void showDefinition();
    void btPrevediInvalideClick();
    void setTexts();

    QLabel* laLastnik = nullptr;
    QToolButton *spInvalidVoxa = nullptr, *spInvalidBildor = nullptr;
    QCheckBox* cbSamoInvalidni = nullptr;
    QPushButton *btInvalidRefresh = nullptr, *btPrevediInvalide = nullptr, *btKonec = nullptr;
    TThemedDBGrid *dbgPrevedi = nullptr, *DBGUserNapake = nullptr;
    QPlainTextEdit* meProcedura = nullptr;
    db::DataSet *quInvalid = nullptr, *quInvalidTmp = nullptr;

private:
    // Runs the re-creation once on the installation's instance as its first ("VOXA") or second ("BILDOR") schema
    // user, then shows the main session's list again.
    void recompileInvalid(const QString& instance, const QString& kind);

    TfmMoreUsers& w;
    QString shownOwner;
};

} // namespace deploy
