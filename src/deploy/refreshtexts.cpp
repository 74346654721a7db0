#include "deploy/refreshtexts.h"

#include <utility>

namespace deploy {

const RefreshTexts& refreshTexts(bool slovenian)
{
    static const RefreshTexts en { QStringLiteral("Refresh Tables"), QStringLiteral("Source"),
        QStringLiteral("Destination"), QStringLiteral("DB link:"), QStringLiteral("User:"), QStringLiteral("Table:"),
        QStringLiteral("Unique Key:"), QStringLiteral("Drag a column here; a double click removes a key column"),
        QStringLiteral("Update records"), QStringLiteral("Delete records"), QStringLiteral("Columns to test:"),
        QStringLiteral("Click the first column to mark a column for the comparison; drag a name to the key list or "
                       "the sequence field"),
        QStringLiteral("State:"), QStringLiteral("Counter:"), QStringLiteral("Updated:"), QStringLiteral("Inserted:"),
        QStringLiteral("Deleted:"), QStringLiteral("Refresh"), QStringLiteral("Options"), QStringLiteral("Errors"),
        QStringLiteral("SQLBlock"), QStringLiteral("Script run"), QStringLiteral("RFS structure"),
        QStringLiteral("Pipe ON "), QStringLiteral("Use Pipe for Messaging"), QStringLiteral("Save Errors ON"),
        QStringLiteral("Save Errors in VEXO_UTIL.VEXO_ERR table"), QStringLiteral("Sequence"),
        QStringLiteral("Auto sequence"), QStringLiteral("Field:"), QStringLiteral("Sequence:"),
        QStringLiteral("Procedure"), QStringLiteral("&Start refreshing"), QStringLiteral("S&top"),
        QStringLiteral("Stop the refresh; its changes are undone"), QStringLiteral("&Commit"),
        QStringLiteral("&Rollback"), QStringLiteral("&Run script"),
        QStringLiteral("Load Parameters from Script and Start Refreshing"), QStringLiteral("Create PL/SQL"),
        QStringLiteral("Create PL/SQL Script for Refreshing"), QStringLiteral("&Exit"), QStringLiteral("Refresh file"),
        QStringLiteral("REFRESH OF TABLE %1 STOPPED; ITS CHANGES ARE UNDONE"),
        QStringLiteral("TABLE %1: STOPPED, ITS CHANGES ARE UNDONE"), QStringLiteral("TABLE %1: REFRESHED (%2)"),
        QStringLiteral("counter %1, updated %2, inserted %3, deleted %4"), QStringLiteral("ERROR ON REFRESHING TABLE "),
        QStringLiteral("Commit or roll back the pending refresh before creating the procedure"),
        QStringLiteral("PROGRESS NOT AVAILABLE: "), QStringLiteral("Refresh file cannot be read: "),
        QStringLiteral("TABLE NOT REFRESHED, THE FILE DOES NOT END WITH #: "),
        QStringLiteral(": refresh not committed (%1 updated, %2 inserted, %3 deleted)"),
        QStringLiteral(": a refresh is running"),
        QStringLiteral("%1\n\nCommit it before the window closes? Yes commits, No rolls it back, Cancel keeps the "
                       "window open."),
        QStringLiteral("RUNNING"), QStringLiteral("ENDED"), QStringLiteral("ERROR"), QStringLiteral("STOPPED") };
    static const RefreshTexts sl { QStringLiteral("Osveževanje tabel"), QStringLiteral("Izvor"), QStringLiteral("Cilj"),
        QStringLiteral("DB povezava:"), QStringLiteral("Uporabnik:"), QStringLiteral("Tabela:"),
        QStringLiteral("Unikatni ključ:"), QStringLiteral("Sem povleci kolono; dvojni klik odstrani kolono ključa"),
        QStringLiteral("Popravi zapise"), QStringLiteral("Briši zapise"), QStringLiteral("Kolone za primerjavo:"),
        QStringLiteral("Klik v prvi stolpec označi kolono za primerjavo; ime povleci na seznam ključa ali v polje "
                       "sekvence"),
        QStringLiteral("Stanje:"), QStringLiteral("Števec:"), QStringLiteral("Popravljenih:"),
        QStringLiteral("Dodanih:"), QStringLiteral("Brisanih:"), QStringLiteral("Osveževanje"),
        QStringLiteral("Možnosti"), QStringLiteral("Napake"), QStringLiteral("PL/SQL blok"),
        QStringLiteral("Izvajanje skripte"), QStringLiteral("Zgradba RFS"), QStringLiteral("Cev VKLOP "),
        QStringLiteral("Sporočila po cevi (pipe)"), QStringLiteral("Shrani napake"),
        QStringLiteral("Shrani napake v tabelo VEXO_UTIL.VEXO_ERR"), QStringLiteral("Sekvenca"),
        QStringLiteral("Samodejna sekvenca"), QStringLiteral("Polje:"), QStringLiteral("Sekvenca:"),
        QStringLiteral("Procedura"), QStringLiteral("&Začni osveževanje"), QStringLiteral("&Ustavi"),
        QStringLiteral("Ustavi osveževanje; njegove spremembe so preklicane"), QStringLiteral("&Potrdi"),
        QStringLiteral("&Razveljavi"), QStringLiteral("Izvedi &skripto"),
        QStringLiteral("Preberi parametre iz skripte in začni osveževanje"), QStringLiteral("Kreiraj PL/SQL"),
        QStringLiteral("Kreiraj PL/SQL skripto za osveževanje"), QStringLiteral("&Izhod"),
        QStringLiteral("Datoteka osveževanja"),
        QStringLiteral("OSVEŽEVANJE TABELE %1 USTAVLJENO; NJENE SPREMEMBE SO "
                       "PREKLICANE"),
        QStringLiteral("TABELA %1: USTAVLJENO, SPREMEMBE SO PREKLICANE"), QStringLiteral("TABELA %1: OSVEŽENA (%2)"),
        QStringLiteral("števec %1, popravljenih %2, dodanih %3, brisanih %4"),
        QStringLiteral("NAPAKA PRI OSVEŽEVANJU TABELE "),
        QStringLiteral("Pred kreiranjem procedure potrdi ali razveljavi odprto osveževanje"),
        QStringLiteral("NAPREDEK NI NA VOLJO: "), QStringLiteral("Datoteke osveževanja ni mogoče prebrati: "),
        QStringLiteral("TABELA NI OSVEŽENA, DATOTEKA SE NE KONČA Z #: "),
        QStringLiteral(": osveževanje ni potrjeno (popravljenih %1, dodanih %2, brisanih %3)"),
        QStringLiteral(": osveževanje še teče"),
        QStringLiteral("%1\n\nGa potrdim, preden se okno zapre? Da potrdi, Ne prekliče, Prekliči pusti okno "
                       "odprto."),
        QStringLiteral("TEČE"), QStringLiteral("KONČANO"), QStringLiteral("NAPAKA"), QStringLiteral("USTAVLJENO") };
    return slovenian ? sl : en;
}

QString refreshMessage(const QString& english, bool slovenian)
{
    if (!slovenian)
        return english;
    static const std::pair<const char*, const char*> words[] = {
        { "Primary key on destination table is missing", "Ciljna tabela nima primarnega ključa" },
        { "Same tables!", "Isti tabeli!" },
        { "Data is Missing !", "Manjkajo podatki !" },
        { "Database link name is not valid: ", "Ime DB povezave ni veljavno: " },
        { "Name is not valid: ", "Ime ni veljavno: " },
        { "ERROR ON INSERTING:   ", "NAPAKA PRI DODAJANJU:   " },
        { "ERROR ON DELETING:   ", "NAPAKA PRI BRISANJU:   " },
    };
    for (const auto& [en, sl] : words) {
        const QString e = QString::fromUtf8(en);
        if (english.startsWith(e))
            return QString::fromUtf8(sl) + english.mid(e.size());
    }
    return english;
}

} // namespace deploy
