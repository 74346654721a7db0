// The NLS parameter argument of TO_CHAR, TO_DATE, TO_NUMBER and TO_TIMESTAMP ('NLS_DATE_LANGUAGE = AMERICAN',
// 'NLS_NUMERIC_CHARACTERS = '',.'' NLS_CURRENCY = ''EUR''', ...): read into its settings, and the number formats'
// D, G, L, C and U elements written and read with them. Dates are written in the date languages the engine has
// (fn/date_language.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::fn {

struct NlsParameters {
    std::optional<std::string> dateLanguage; // upper case
    std::optional<std::string> numericCharacters; // decimal character, then group separator
    std::optional<std::string> currency, isoCurrency, dualCurrency;

    // ORA-12702 for a text that is not "NAME = value ..." of these parameters.
    static NlsParameters parse(std::string_view text);
    // Whether the settings are the engine's own (AMERICAN, AMERICA): the argument changes nothing.
    bool isDefault() const;
    // ORA-12702 when a parameter the function does not take is given, or a language Oracle does not have;
    // ORA-03001 for one of Oracle's languages whose month and day names the engine does not have.
    void checkForDates() const;
    void checkForNumbers() const;
};

// A number format's output with the settings' characters in place of the D, G, L, C and U elements (written by the
// model as '.', ',', '$', 'USD' and '$').
struct NumberElements {
    bool decimal = false; // D
    bool group = false; // G
    char currency = 0; // 'L', 'C' or 'U'
};
// Whether Oracle has a language of this (upper-case) name.
bool knownLanguage(const std::string& language);

std::string localizeNumber(const std::string& formatted, const NumberElements& used, const NlsParameters& nls);
// Text in the settings' characters made readable by the format's parser ('.', ',', '$').
std::string delocalizeNumber(std::string_view text, const NumberElements& used, const NlsParameters& nls);

} // namespace engine::fn
