// The page "Briši skripte" of the several-installations window: the stored script names a filter of name and date
// selects, and the deletion of their rows.
#pragma once

#include "deploy/scriptdeletefilter.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class TfmMoreUsers;

namespace deploy {

class HostingDeletePage : public QWidget {
    Q_OBJECT
public:
    explicit HostingDeletePage(TfmMoreUsers& window);

    // Lists the script names of the filter; false when the date field holds no date.
    bool btPrikazSkriptZaBrisanjeClick();
    // Deletes the rows of the names the list shows (after the question), commits, and lists again.
    void btBrisanjeSkriptClick();
    void edBrisiSkripteManjseExit();

    QLineEdit *edBrisiSkripteManjse = nullptr, *edBrisiSkripteLike = nullptr, *edBrisiSkripteOd = nullptr;
    QListWidget* sbBrisaneSkripte = nullptr;
    QPushButton *btPrikazSkriptZaBrisanje = nullptr, *btBrisanjeSkript = nullptr, *btKonec = nullptr;

private:
    ScriptDeleteFields fields() const;

    TfmMoreUsers& w;
    // The filter the list was made with: the deletion uses it, not what the fields hold since.
    std::optional<ScriptDeleteFields> listed;
};

} // namespace deploy
