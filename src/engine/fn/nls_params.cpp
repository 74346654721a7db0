// The NLS parameter argument of the conversion functions (nls_params.h).
#include "engine/fn/nls_params.h"

#include "engine/fn/date_language.h"
#include "engine/fn/oraerror.h"

#include <cctype>

namespace engine::fn {

namespace {

[[noreturn]] void invalid()
{
    throw OraError(12702, "invalid NLS parameter string used in SQL function");
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Languages Oracle knows (V$NLS_VALID_VALUES), beside AMERICAN and ENGLISH.
bool knownLanguage(const std::string& l)
{
    static const char* const languages[] = { "GERMAN", "FRENCH", "SPANISH", "ITALIAN", "SLOVENIAN", "CROATIAN",
        "SERBIAN", "DUTCH", "PORTUGUESE", "BRAZILIAN PORTUGUESE", "SWEDISH", "DANISH", "NORWEGIAN", "FINNISH", "POLISH",
        "CZECH", "SLOVAK", "HUNGARIAN", "RUSSIAN", "UKRAINIAN", "BULGARIAN", "ROMANIAN", "GREEK", "TURKISH", "ARABIC",
        "HEBREW", "JAPANESE", "KOREAN", "SIMPLIFIED CHINESE", "TRADITIONAL CHINESE", "THAI", "ESTONIAN", "LATVIAN",
        "LITHUANIAN", "ICELANDIC", "CATALAN", "GERMAN DIN", "LATIN AMERICAN SPANISH", "CANADIAN FRENCH",
        "MEXICAN SPANISH", "EGYPTIAN", "INDONESIAN", "MALAY", "VIETNAMESE", "HINDI" };
    for (const char* x : languages)
        if (l == x)
            return true;
    return l == "AMERICAN" || l == "ENGLISH";
}

NlsParameters NlsParameters::parse(std::string_view text)
{
    NlsParameters p;
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    skip();
    if (i == text.size())
        invalid();
    while (i < text.size()) {
        size_t b = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            ++i;
        const std::string name = upper(std::string(text.substr(b, i - b)));
        skip();
        if (i >= text.size() || text[i] != '=')
            invalid();
        ++i;
        skip();
        std::string value;
        if (i < text.size() && (text[i] == '\'' || text[i] == '"')) {
            const char q = text[i++];
            while (i < text.size() && text[i] != q)
                value += text[i++];
            if (i >= text.size())
                invalid();
            ++i;
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
                value += text[i++];
        }
        if (value.empty())
            invalid();
        if (name == "NLS_DATE_LANGUAGE")
            p.dateLanguage = upper(value);
        else if (name == "NLS_NUMERIC_CHARACTERS") {
            // two different characters, none a digit, + - < > or a blank
            if (value.size() != 2 || value[0] == value[1])
                invalid();
            for (char c : value)
                if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '<' || c == '>'
                    || std::isspace(static_cast<unsigned char>(c)))
                    invalid();
            p.numericCharacters = value;
        } else if (name == "NLS_CURRENCY") {
            p.currency = value;
        } else if (name == "NLS_ISO_CURRENCY") {
            p.isoCurrency = upper(value);
        } else if (name == "NLS_DUAL_CURRENCY") {
            p.dualCurrency = value;
        } else {
            invalid();
        }
        skip();
    }
    return p;
}

bool NlsParameters::isDefault() const
{
    return (!dateLanguage || *dateLanguage == "AMERICAN" || *dateLanguage == "ENGLISH")
        && (!numericCharacters || *numericCharacters == ".,") && (!currency || *currency == "$")
        && (!isoCurrency || *isoCurrency == "AMERICA") && (!dualCurrency || *dualCurrency == "$");
}

void NlsParameters::checkForDates() const
{
    if (numericCharacters || currency || isoCurrency || dualCurrency)
        invalid();
    if (dateLanguage && !findDateLanguage(*dateLanguage)) {
        if (!knownLanguage(*dateLanguage))
            invalid();
        throw OraError(3001, "unimplemented feature: NLS_DATE_LANGUAGE = " + *dateLanguage);
    }
}

void NlsParameters::checkForNumbers() const
{
    if (dateLanguage)
        invalid();
    if (isoCurrency && *isoCurrency != "AMERICA")
        throw OraError(3001, "unimplemented feature: NLS_ISO_CURRENCY = " + *isoCurrency);
}

std::string localizeNumber(const std::string& formatted, const NumberElements& used, const NlsParameters& nls)
{
    std::string out = formatted;
    if (nls.numericCharacters && (used.decimal || used.group)) {
        for (char& c : out) {
            if (c == '.' && used.decimal)
                c = (*nls.numericCharacters)[0];
            else if (c == ',' && used.group)
                c = (*nls.numericCharacters)[1];
        }
    }
    auto replaceFirst = [&](const std::string& from, const std::string& to) {
        const size_t at = out.find(from);
        if (at != std::string::npos)
            out.replace(at, from.size(), to);
    };
    if (used.currency == 'L' && nls.currency)
        replaceFirst("$", *nls.currency);
    else if (used.currency == 'U' && nls.dualCurrency)
        replaceFirst("$", *nls.dualCurrency);
    return out;
}

std::string delocalizeNumber(std::string_view text, const NumberElements& used, const NlsParameters& nls)
{
    std::string out(text);
    auto replaceFirst = [&](const std::string& from, const std::string& to) {
        const size_t at = out.find(from);
        if (at != std::string::npos)
            out.replace(at, from.size(), to);
    };
    if (used.currency == 'L' && nls.currency)
        replaceFirst(*nls.currency, "$");
    else if (used.currency == 'U' && nls.dualCurrency)
        replaceFirst(*nls.dualCurrency, "$");
    if (nls.numericCharacters && (used.decimal || used.group)) {
        const char d = (*nls.numericCharacters)[0], g = (*nls.numericCharacters)[1];
        for (char& c : out) {
            if (c == d && used.decimal)
                c = '.';
            else if (c == g && used.group)
                c = ',';
            else if ((c == '.' && used.decimal) || (c == ',' && used.group))
                c = '#'; // the engine's own character where the settings have another: not part of the number
        }
    }
    return out;
}

} // namespace engine::fn
