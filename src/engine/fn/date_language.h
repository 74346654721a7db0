// The month and day names of the date languages (NLS_DATE_LANGUAGE) the engine writes and reads: AMERICAN (also
// as ENGLISH) and the European languages its users work in, with Oracle's names and abbreviations, upper case,
// in UTF-8.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine::fn {

struct DateLanguage {
    const char* name;
    std::array<const char*, 12> months; // January first
    std::array<const char*, 12> monthAbbreviations; // MON
    std::array<const char*, 7> days; // Sunday first
    std::array<const char*, 7> dayAbbreviations; // DY
    // The widths MONTH and DAY pad to without FM: the longest name's characters.
    size_t monthWidth = 0;
    size_t dayWidth = 0;
};

// AMERICAN's names, which the formats use when no language is given.
const DateLanguage& americanDateLanguage();
// The language of an upper-case name (AMERICAN, ENGLISH, GERMAN ...); nullptr when the engine has none of that name.
const DateLanguage* findDateLanguage(std::string_view name);

// Characters of UTF-8 text, and its letters in lower and upper case.
size_t utf8Length(std::string_view text);
std::string utf8Lower(std::string_view upperText);
std::string utf8Upper(std::string_view text);

} // namespace engine::fn
