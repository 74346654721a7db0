#include "engine/fn/date_language.h"

#include "engine/fn/fnutil.h"

#include <QString>

#include <algorithm>

namespace engine::fn {

namespace {

DateLanguage withWidths(DateLanguage l)
{
    for (const char* m : l.months)
        l.monthWidth = std::max(l.monthWidth, utf8Length(m));
    for (const char* d : l.days)
        l.dayWidth = std::max(l.dayWidth, utf8Length(d));
    return l;
}

const DateLanguage kAmerican = withWidths({ "AMERICAN",
    { "JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER",
        "DECEMBER" },
    { "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" },
    { "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY" },
    { "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT" } });

const DateLanguage kLanguages[] = {
    withWidths({ "GERMAN",
        { "JANUAR", "FEBRUAR", "MÄRZ", "APRIL", "MAI", "JUNI", "JULI", "AUGUST", "SEPTEMBER", "OKTOBER", "NOVEMBER",
            "DEZEMBER" },
        { "JAN", "FEB", "MÄR", "APR", "MAI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ" },
        { "SONNTAG", "MONTAG", "DIENSTAG", "MITTWOCH", "DONNERSTAG", "FREITAG", "SAMSTAG" },
        { "SO", "MO", "DI", "MI", "DO", "FR", "SA" } }),
    withWidths({ "FRENCH",
        { "JANVIER", "FÉVRIER", "MARS", "AVRIL", "MAI", "JUIN", "JUILLET", "AOÛT", "SEPTEMBRE", "OCTOBRE", "NOVEMBRE",
            "DÉCEMBRE" },
        { "JANV.", "FÉVR.", "MARS", "AVR.", "MAI", "JUIN", "JUIL.", "AOÛT", "SEPT.", "OCT.", "NOV.", "DÉC." },
        { "DIMANCHE", "LUNDI", "MARDI", "MERCREDI", "JEUDI", "VENDREDI", "SAMEDI" },
        { "DIM.", "LUN.", "MAR.", "MER.", "JEU.", "VEN.", "SAM." } }),
    withWidths({ "ITALIAN",
        { "GENNAIO", "FEBBRAIO", "MARZO", "APRILE", "MAGGIO", "GIUGNO", "LUGLIO", "AGOSTO", "SETTEMBRE", "OTTOBRE",
            "NOVEMBRE", "DICEMBRE" },
        { "GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC" },
        { "DOMENICA", "LUNEDÌ", "MARTEDÌ", "MERCOLEDÌ", "GIOVEDÌ", "VENERDÌ", "SABATO" },
        { "DOM", "LUN", "MAR", "MER", "GIO", "VEN", "SAB" } }),
    withWidths({ "SPANISH",
        { "ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO", "SEPTIEMBRE", "OCTUBRE",
            "NOVIEMBRE", "DICIEMBRE" },
        { "ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC" },
        { "DOMINGO", "LUNES", "MARTES", "MIÉRCOLES", "JUEVES", "VIERNES", "SÁBADO" },
        { "DOM", "LUN", "MAR", "MIE", "JUE", "VIE", "SAB" } }),
    withWidths({ "SLOVENIAN",
        { "JANUAR", "FEBRUAR", "MAREC", "APRIL", "MAJ", "JUNIJ", "JULIJ", "AVGUST", "SEPTEMBER", "OKTOBER", "NOVEMBER",
            "DECEMBER" },
        { "JAN", "FEB", "MAR", "APR", "MAJ", "JUN", "JUL", "AVG", "SEP", "OKT", "NOV", "DEC" },
        { "NEDELJA", "PONEDELJEK", "TOREK", "SREDA", "ČETRTEK", "PETEK", "SOBOTA" },
        { "NED", "PON", "TOR", "SRE", "ČET", "PET", "SOB" } }),
    withWidths({ "CROATIAN",
        { "SIJEČANJ", "VELJAČA", "OŽUJAK", "TRAVANJ", "SVIBANJ", "LIPANJ", "SRPANJ", "KOLOVOZ", "RUJAN", "LISTOPAD",
            "STUDENI", "PROSINAC" },
        { "SIJ", "VELJ", "OŽU", "TRA", "SVI", "LIP", "SRP", "KOL", "RUJ", "LIS", "STU", "PRO" },
        { "NEDJELJA", "PONEDJELJAK", "UTORAK", "SRIJEDA", "ČETVRTAK", "PETAK", "SUBOTA" },
        { "NED", "PON", "UTO", "SRI", "ČET", "PET", "SUB" } }),
};

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

} // namespace

const DateLanguage& americanDateLanguage()
{
    return kAmerican;
}

const DateLanguage* findDateLanguage(std::string_view name)
{
    if (name == "AMERICAN" || name == "ENGLISH")
        return &kAmerican;
    for (const DateLanguage& l : kLanguages)
        if (name == l.name)
            return &l;
    return nullptr;
}

size_t utf8Length(std::string_view text)
{
    return detail::charCount(text);
}

// Names of ASCII letters only (most) are cased here; the others as UPPER and LOWER case them.
std::string utf8Lower(std::string_view upperText)
{
    if (!isAscii(upperText))
        return QString::fromUtf8(upperText.data(), qsizetype(upperText.size())).toLower().toStdString();
    std::string out(upperText);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return out;
}

std::string utf8Upper(std::string_view text)
{
    if (!isAscii(text))
        return QString::fromUtf8(text.data(), qsizetype(text.size())).toUpper().toStdString();
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return out;
}

} // namespace engine::fn
