#include "engine/fn/date_language.h"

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

// The lower case of an upper-case letter of Latin-1 and Latin Extended-A, the code point itself otherwise.
char32_t lowerOf(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0)
        return c + 1;
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1)
        return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0)
        return c + 1;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1)
        return c + 1;
    return c;
}

char32_t upperOf(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    if (c >= 0x101 && c <= 0x137 && c % 2 == 1)
        return c - 1;
    if (c >= 0x13A && c <= 0x148 && c % 2 == 0)
        return c - 1;
    if (c >= 0x14B && c <= 0x177 && c % 2 == 1)
        return c - 1;
    if (c >= 0x17A && c <= 0x17E && c % 2 == 0)
        return c - 1;
    return c;
}

// Maps each character of UTF-8 text of at most two bytes a character (the letters here); others are copied.
template <typename F> std::string mapLetters(std::string_view text, F f)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(f(b));
        } else if ((b >> 5) == 6 && i + 1 < text.size()) {
            const char32_t c = f(((b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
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
    size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string utf8Lower(std::string_view upperText)
{
    return mapLetters(upperText, lowerOf);
}

std::string utf8Upper(std::string_view text)
{
    return mapLetters(text, upperOf);
}

} // namespace engine::fn
