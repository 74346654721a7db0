#include "deploy/hostingtexts.h"

#include <iterator>

namespace deploy::hostingtext {

const Caption moreUsersCaptions[] = {
    // Izvedene skripte
    { "laZap", { "Order:", "Zaporedje:" } },
    { "cbIzvedeno", { "executed", "izvedeno" } },
    { "cbNapake", { "with errors", "z napakami" } },
    { "cbNeizvedeno", { "not executed", "neizvedeno" } },
    { "laDatumOD", { "Executed from:", "Izvedeno OD:" } },
    { "laSkripte", { "Scripts", "Skripte" } },
    { "rbManjkajoce", { "missing scripts", "manjkajoče skripte" } },
    { "btOsvezi", { "&Refresh", "&Osveži" } },
    // Napake
    { "btErrorUporOsvezi", { "&Refresh", "&Osveži" } },
    { "btPrevediUpor",
        { "&Compile the invalid objects of the chosen installation", "&Prevedi invalide za izbrano instalacijo" } },
    // Nastavitev instalacij
    { "laUserIndex", { "User index: ", "Uporabnikov index: " } },
    { "laUserName", { "User:", "Uporabnik:" } },
    { "laInstance", { "Instance", "Instanca" } },
    { "laFullName", { "Name:", "Ime:" } },
    { "laUserVoxa", { "VOXA replacement user: ", "Nadomestni VOXA uporabnik: " } },
    { "laPassVoxa", { "Password:", "Geslo:" } },
    { "laUserBildor", { "BILDOR replacement user: ", "Nadomestni BILDOR uporabnik: " } },
    { "laPassBildor", { "Password:", "Geslo:" } },
    { "brBrisanje", { "&Delete installation", "&Brisanje Instance" } },
    // Popravi napake iz LOG datoteke
    { "laLogFile", { "Log dir: ", "Log dir: " } },
    { "Button1", { "Read", "Preberi" } },
    { "btIzvedi", { "&Repair errors from the LOG", "&Popravi napake iz LOGa" } },
    { "btPrevediSpecialneBloke", { "Compile specials", "Prevedi posebnosti" } },
    { "btVexoEXS", { "&Copy VEXO_EXS (installation)", "&Prepiši VEXO_EXS(instalacije)" } },
    // Invalidni objekti
    { "cbSamoInvalidni", { "only invalid", "samoInvalidni" } },
    { "btInvalidRefresh", { "&Refresh", "&Osveži" } },
    { "btPrevediInvalide", { "Compile all invalid objects", "Prevedi vse invalidne objekte" } },
    // Uporabniki
    { "laInst", { "Installation: ", "Instalacija: " } },
    { "btRfsUpor", { "&Refresh", "&Osveži" } },
    { "btNastaviPravice", { "Set rights", "Nastavi pravice" } },
    { "btPrepisi", { "&Take over from ISEC_USERS", "&Prepiši iz ISEC_USERS" } },
    { "btBrisi", { "Delete", "Briši" } },
    // Briši skripte
    { "laBrisiSkripteManjse", { "Scripts up to:", "Skripte manjše od:" } },
    { "laBrisiSkripteLike", { "Scripts beginning with:", "Skripta enaka:" } },
    { "laBrisiSkripteOd", { "Executed until:", "Izvedeno OD:" } },
    { "btPrikazSkriptZaBrisanje", { "&Show scripts", "&Prikaži skripte" } },
    { "btBrisanjeSkript", { "Delete scripts", "Brisanje skript" } },
    // every page
    { "btKonec1", { "&Close", "&Konec" } },
    { "btKonec2", { "&Close", "&Konec" } },
    { "btKonec3", { "&Close", "&Konec" } },
    { "btKonec4", { "&Close", "&Konec" } },
    { "btKonec5", { "&Close", "&Konec" } },
    { "btKonec6", { "&Close", "&Konec" } },
    { "btKonec7", { "&Close", "&Konec" } },
};
const int moreUsersCaptionCount = int(std::size(moreUsersCaptions));

const Caption moreUsersHints[] = {
    { "cbSamoInvalidni", { "shows all users with invalid objects", "prikaži vse uporabnike z invalidnimi objekti" } },
    { "btIzvedi",
        { "The two LOG files must be named after the INSTALLATION (e.g. VZAS1.LOG, BZAS1.LOG)",
            "LOG datoteki morata imeti IME INSTANCE (npr. VZAS1.LOG, BZAS1.LOG)" } },
    { "btPrevediSpecialneBloke",
        { "compiles the AUDIT procedures (in the subdirectory MU_proc)",
            "prevedi AUDIT procedure(na poddirektoriju MU_proc)" } },
    { "btVexoEXS",
        { "The installation's table, which must be in the VOXA user of the EXPORT file",
            "Instalacijska tabela, ki se mora nahajati na VOXA uporabniku v EXPORT datoteki" } },
    { "btNastaviPravice",
        { "makes the groups with their rights and grants the users the groups' rights",
            "naredi grupe s pravicami in uporabnikom dodeli pravice do grup" } },
    { "sbBrisaneSkripte",
        { "A double click carries the script into the field \"Scripts beginning with:\"",
            "Dvojni klik prenese skripto v polje \"Skripta enaka:\"" } },
};
const int moreUsersHintCount = int(std::size(moreUsersHints));

} // namespace deploy::hostingtext
