// The texts of the several-installations window and the installation register: the window was laid out in
// Slovenian, and shows English texts for any other language; every message comes in both.
#pragma once

#include "shell/bilingual.h"

#include <QString>

namespace deploy::hostingtext {

using T = shell::BilingualText;

// --- captions, by control name: applied by the window for its language ---
struct Caption {
    const char* name;
    T text;
};
// Captions of labels, buttons and check boxes of TfmMoreUsers and its pages.
extern const Caption moreUsersCaptions[];
extern const int moreUsersCaptionCount;
// Hints (tool tips), by control name.
extern const Caption moreUsersHints[];
extern const int moreUsersHintCount;

inline constexpr T windowCaption { "Installations for more users - hosting", "Več uporabnikov-hosting" };
inline constexpr T pageScripts { "Executed scripts", "Izvedene skripte" };
inline constexpr T pageErrors { "Errors", "Napake" };
inline constexpr T pageInstallations { "Installation settings", "Nastavitev instalacij" };
inline constexpr T pageLog { "Repair errors from the LOG file", "Popravi napake iz LOG datoteke" };
inline constexpr T pageInvalid { "Invalid objects", "Invalidni objekti" };
inline constexpr T pageUsers { "Users", "Uporabniki" };
inline constexpr T pageDelete { "Delete scripts", "Briši skripte" };
// The orders of the installation list of "Izvedene skripte".
inline constexpr T orderIndex { "INDEX", "INDEX" };
inline constexpr T orderUser { "USER", "UPORABNIK" };
inline constexpr T orderLastScript { "LAST SCRIPT", "ZADNJA SKRIPTA" };
inline constexpr T orderInstance { "INSTANCE", "INSTANCA" };

// --- messages ---
inline constexpr T logonFailed { "Logon to the instance failed:%1  user:%2\n%3",
    "Neuspešna prijava na instanco:%1  uporabnik:%2\n%3" };
inline constexpr T statementFailed { "ERROR: %1\n%2", "NAPAKA: %1\n%2" };
inline constexpr T endUserExists { "The chosen user exists already! Index: %1  %2",
    "Izbrani uporabnik že obstaja ! Index: %1  %2" };
inline constexpr T endUserNotCreated { "The user %1 could not be created, so it is not registered:\n%2",
    "Uporabnika %1 ni bilo mogoče ustvariti, zato ni vpisan:\n%2" };
inline constexpr T endUserNotDropped { "The user %1 could not be dropped, so it stays registered:\n%2",
    "Uporabnika %1 ni bilo mogoče odstraniti, zato ostane vpisan:\n%2" };
inline constexpr T deleteInstallationQuestion { "DELETING THE INSTALLATION - BE CAREFUL !!!",
    "BRISANJE UPORABNIKA - PAZITE !!!" };
inline constexpr T installationDeleted { "The installation %1 is deleted: %2 end users and %3 script rows.",
    "Instalacija %1 je brisana: končnih uporabnikov %2, vrstic skript %3." };
inline constexpr T installationKept {
    "These end users could not be dropped; they stay registered, and so does the installation %1:\n%2",
    "Teh končnih uporabnikov ni bilo mogoče odstraniti; ostanejo vpisani, prav tako instalacija %1:\n%2"
};
inline constexpr T rightsSet { "RIGHTS set", "PRAVICE nastavljene" };
inline constexpr T rightsNotSet { "RIGHTS not set in full: %1 statements failed",
    "PRAVICE niso nastavljene v celoti: neuspešnih ukazov %1" };
inline constexpr T logRepairEnd { "END OF COMPILING THE ERRORS FROM THE LOG FILE!",
    "KONEC PREVAJANJA NAPAK IZ LOG DATOTEKE!" };
inline constexpr T logFileSummary { "%1: %2 triggers, %3 failed", "%1: triggerjev %2, neuspešnih %3" };
inline constexpr T logFileMissing { "%1: no such file", "%1: datoteke ni" };
inline constexpr T auditCompiled { "Audit procedures and triggers compiled  ",
    "Prevedene procedure in triggerji za Audit  " };
inline constexpr T auditErrors { " with %1 errors", " z %1 napak" };
inline constexpr T auditFilesMissing { "Files missing in %1:\n%2\nNothing was changed.",
    "V mapi %1 manjkajo datoteke:\n%2\nNič ni bilo spremenjeno." };
inline constexpr T scriptRowsExist { "The data exist already in VEXO_UTIL.VEXO_EXS !!!",
    "Podatki že obstajajo v VEXO_UTIL.VEXO_EXS !!!" };
inline constexpr T scriptTableCopied { "Table VEXO_EXS copied", "Tabela VEXO_EXS prepisana" };
inline constexpr T noImportedTable { "The user %1 has no imported table VEXO_EXS.",
    "Uporabnik %1 nima uvožene tabele VEXO_EXS." };
inline constexpr T deleteScriptsQuestion { "DO YOU REALLY WANT TO DELETE THE CHOSEN SCRIPTS?  CAREFUL !!!",
    "ALI ZARES HOČETE BRISATI IZBRANE SKRIPTE?  PAZLJIVO !!!" };
inline constexpr T scriptsDeleted { "The scripts are deleted", "Skripte so brisane" };
inline constexpr T notIdentifier { "%1 \"%2\" is no valid Oracle user name.",
    "%1 \"%2\" ni veljavno ime uporabnika Oracle." };
inline constexpr T emptyName { "%1 is empty.", "%1 je prazno." };
inline constexpr T quoteInPassword { "%1 may not hold a double quote.", "%1 ne sme vsebovati dvojnega narekovaja." };
inline constexpr T lineBreakInPassword { "%1 may not hold a line break.", "%1 ne sme vsebovati preloma vrstice." };
inline constexpr T notDate { "%1 \"%2\" is no date of the form DD.MM.YYYY.", "%1 \"%2\" ni datum oblike DD.MM.YYYY." };
inline constexpr T noInstallation { "Choose an installation first.", "Najprej izberite instalacijo." };
inline constexpr T recreationFailed { "These objects could not be created again:\n%1",
    "Teh objektov ni bilo mogoče ponovno ustvariti:\n%1" };
inline constexpr T takeOverDone { "Taken over: %1.", "Prevzeti uporabniki: %1." };
inline constexpr T takeOverNothing { "No application user is left to take over.",
    "Ni uporabnikov aplikacije za prevzem." };
inline constexpr T takeOverInvalid { "Left alone, their names being no valid Oracle names: %1.",
    "Nespremenjeni, ker njihova imena niso veljavna imena Oracle: %1." };
inline constexpr T takeOverFailed { "Not taken over:\n%1", "Niso prevzeti:\n%1" };
inline constexpr T saveRecordQuestion { "Save the changes of the record?", "Shranim spremembe zapisa?" };
inline constexpr T mainSessionAction { "Hosting: %1", "Hosting: %1" };

// --- the installation register ---
inline constexpr T finishTransaction { "Finish Transaction!", "Zaključite transakcijo!" };
inline constexpr T requiredField { "%1 must be filled in.", "%1 mora biti izpolnjeno." };

} // namespace deploy::hostingtext
