// The demo databases at the program's start: made from the demo kit the first time, and made anew when another
// version of the program or of the kit made them, so that there is always a current demo to log on to. Kept apart
// from the program block so that what a start leaves in the data directory can be tested.
#pragma once

#include "shell/bilingual.h"

#include <QString>

#include <vector>

namespace deploy {

namespace demotext {

inline constexpr shell::BilingualText putAsideProgram {
    "The database %1 was made by another version of the program; it was put aside as %2 and a new one is made.",
    "Bazo %1 je naredila druga različica programa; umaknjena je kot %2, narejena bo nova."
};
inline constexpr shell::BilingualText putAsideKit {
    "The demo database %1 was made by another version of the demo kit; it was put aside as %2 and a new one is made.",
    "Demonstracijsko bazo %1 je naredila druga različica demonstracijskega kompleta; umaknjena je kot %2, narejena "
    "bo nova."
};
inline constexpr shell::BilingualText notPutAsideProgram {
    "The database %1 was made by another version of the program and could not be put aside.",
    "Bazo %1 je naredila druga različica programa; umakniti je ni bilo mogoče."
};
inline constexpr shell::BilingualText notPutAsideKit {
    "The demo database %1 was made by another version of the demo kit and could not be put aside.",
    "Demonstracijsko bazo %1 je naredila druga različica demonstracijskega kompleta; umakniti je ni bilo mogoče."
};
inline constexpr shell::BilingualText notMade { "The demo database could not be made in %1: %2",
    "Demonstracijske baze ni bilo mogoče narediti v %1: %2" };
inline constexpr shell::BilingualText secondNotMade { "The second demo database could not be made in %1: %2",
    "Druge demonstracijske baze ni bilo mogoče narediti v %1: %2" };
inline constexpr shell::BilingualText restored { "The database put aside is back in %1.",
    "Umaknjena baza je spet v %1." };
inline constexpr shell::BilingualText notRestored { "The database put aside stays in %1: it could not go back to %2.",
    "Umaknjena baza ostaja v %1: nazaj v %2 je ni bilo mogoče vrniti." };

} // namespace demotext

// Makes sure that dataDir holds the demo DEMO with its audit database VEXOAUDT and its copy DEMO2, each made by this
// program and this kit. One made by another version is put aside under a dated name (DEMO.old-yyyyMMdd-HHmmss) and
// made anew; when DEMO is made, the several-installations window's files go into hostingDir. A creation that fails
// takes away what it made and puts back what it put aside, so the data directory stays as it was. A database in
// use or damaged stays as it is (the logon reports it). Returns what the start has to say, in both languages.
std::vector<shell::FilledText> ensureDemoDatabases(const QString& dataDir, const QString& hostingDir);

} // namespace deploy
