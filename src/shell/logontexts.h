// The messages of the logon path in both languages: what the logon dialog says, and why an automatic logon of an
// unattended run could not be made, in plain words naming what is missing and where it was looked for.
#pragma once

#include "shell/bilingual.h"

namespace shell::logontext {

inline constexpr BilingualText emptyPasswordOrDatabase { "Empty password or database!", "Prazno geslo ali baza!" };
inline constexpr BilingualText noAccess { "User %1 has no access rights.", "Uporabnik %1 nima pravice za dostop." };

// An automatic logon, which nobody watches: each says what the run could not do and how to give what it lacks.
inline constexpr BilingualText noUser {
    "The run cannot log on: %1, and the settings name no user (CURR_USER in %2). Give the logon in a CONNECT line "
    "(CONNECT user password database) or after the command file's name (dremmox @file user password database).",
    "Izvajanje se ne more prijaviti: %1, nastavitve pa ne navajajo uporabnika (CURR_USER v %2). Prijavo podajte v "
    "vrstici CONNECT (CONNECT uporabnik geslo baza) ali za imenom ukazne datoteke (dremmox @datoteka uporabnik geslo "
    "baza)."
};
inline constexpr BilingualText noPassword {
    "The run cannot log on as %1: %2, and no password is remembered for this user. Give the password in a CONNECT "
    "line (CONNECT user password database) or after the command file's name (dremmox @file user password database).",
    "Izvajanje se ne more prijaviti kot %1: %2, za tega uporabnika pa ni shranjenega gesla. Geslo podajte v vrstici "
    "CONNECT (CONNECT uporabnik geslo baza) ali za imenom ukazne datoteke (dremmox @datoteka uporabnik geslo baza)."
};
inline constexpr BilingualText noDatabase {
    "The run cannot log on as %1: %2, and the settings name no database (CURR_SERVER in %3).",
    "Izvajanje se ne more prijaviti kot %1: %2, nastavitve pa ne navajajo baze (CURR_SERVER v %3)."
};
// The causes the three above begin with; %1 is what is missing (user, password, database).
inline constexpr BilingualText causeNoConnect { "the command list has no CONNECT line and the command line gives no %1",
    "seznam ukazov nima vrstice CONNECT in ukazna vrstica ne podaja %1" };
inline constexpr BilingualText causeConnectWithout { "its CONNECT line gives no %1",
    "njegova vrstica CONNECT ne podaja %1" };
inline constexpr BilingualText whatUser { "user", "uporabnika" };
inline constexpr BilingualText whatPassword { "password", "gesla" };
inline constexpr BilingualText whatDatabase { "database", "baze" };
inline constexpr BilingualText unknownDatabase {
    "The run cannot log on: the database %1 is unknown. It is neither an embedded database (a directory in %2) nor an "
    "alias of the Oracle client (its tnsnames.ora, found through TNS_ADMIN or ORACLE_HOME)%3.",
    "Izvajanje se ne more prijaviti: baza %1 ni znana. Ni niti vgrajena baza (imenik v %2) niti alias odjemalca "
    "Oracle (njegov tnsnames.ora, najden prek TNS_ADMIN ali ORACLE_HOME)%3."
};
inline constexpr BilingualText knownDatabases { "; known databases: %1", "; znane baze: %1" };
inline constexpr BilingualText refused { "The run could not log on to %1 as %2: %3",
    "Izvajanje se ni moglo prijaviti na %1 kot %2: %3" };
inline constexpr BilingualText notAdministrator {
    "The run could not log on to %1 as %2: the user is not an administrator of the application (VOXA.ISEC_USERS does "
    "not mark %2 with USERADMI), and only the schema owners log on without that.",
    "Izvajanje se ni moglo prijaviti na %1 kot %2: uporabnik ni skrbnik aplikacije (VOXA.ISEC_USERS ga ne označuje z "
    "USERADMI), brez tega pa se prijavijo le lastniki shem."
};
inline constexpr BilingualText administratorCheckFailed { "The run could not log on to %1 as %2: whether the user is "
                                                          "an administrator could not be read from VOXA.ISEC_USERS: "
                                                          "%3",
    "Izvajanje se ni moglo prijaviti na %1 kot %2: iz VOXA.ISEC_USERS ni bilo mogoče prebrati, ali je uporabnik "
    "skrbnik: %3" };
inline constexpr BilingualText missingRights {
    "The run logged on to %1 as %2, but the user cannot read the data dictionary: %3",
    "Izvajanje se je prijavilo na %1 kot %2, vendar uporabnik ne more brati podatkovnega slovarja: %3"
};

} // namespace shell::logontext
