// UTL_I18N's conversions between text and the bytes of a character set, as hashing and encryption code calls them:
// STRING_TO_RAW and RAW_TO_CHAR for the database's AL32UTF8 (also as UTF8), AL16UTF16, and the single-byte
// WE8ISO8859P1, WE8MSWIN1252 and US7ASCII, where a character the set lacks becomes '?', as Oracle converts it.
#include "engine/emit/runtime_functions.h"
#include "engine/plsql/native_state.h"

#include <algorithm>
#include <cctype>

namespace engine::plsql {

namespace {

using namespace native;

enum class Charset { Utf8, Utf16, Latin1, Ascii };

Charset charsetOf(NativeCall& c, size_t i)
{
    std::string name = text(c, i);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
    if (name.empty() || name == "AL32UTF8" || name == "UTF8")
        return Charset::Utf8;
    if (name == "AL16UTF16")
        return Charset::Utf16;
    if (name == "WE8ISO8859P1" || name == "WE8MSWIN1252")
        return Charset::Latin1;
    if (name == "US7ASCII")
        return Charset::Ascii;
    fail(3001, "unimplemented feature: character set " + name);
}

// The code points of UTF-8 text; a malformed byte stands for itself.
std::vector<uint32_t> codePoints(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (n == 1 || i + n > s.size()) {
            out.push_back(b);
            ++i;
            continue;
        }
        uint32_t cp = b & (0xFF >> (n + 1));
        for (size_t j = 1; j < n; ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<Value> stringToRaw(NativeCall& c)
{
    const Charset set = charsetOf(c, 1);
    if (isNull(c, 0))
        return Value::null();
    const std::string s = text(c, 0);
    std::string out;
    switch (set) {
    case Charset::Utf8:
        out = s;
        break;
    case Charset::Utf16:
        for (uint32_t cp : codePoints(s)) {
            auto unit = [&](uint32_t u) {
                out += static_cast<char>(u >> 8);
                out += static_cast<char>(u & 0xFF);
            };
            if (cp >= 0x10000) {
                cp -= 0x10000;
                unit(0xD800 | (cp >> 10));
                unit(0xDC00 | (cp & 0x3FF));
            } else {
                unit(cp);
            }
        }
        break;
    case Charset::Latin1:
    case Charset::Ascii:
        for (uint32_t cp : codePoints(s))
            out += static_cast<char>(cp < (set == Charset::Latin1 ? 0x100u : 0x80u) ? cp : '?');
        break;
    }
    return Value::fromBlob(std::move(out));
}

std::optional<Value> rawToChar(NativeCall& c)
{
    const Charset set = charsetOf(c, 1);
    if (isNull(c, 0))
        return Value::null();
    // Text given from SQL for the RAW is read as hexadecimal digits.
    std::string b = arg(c, 0).text;
    if (arg(c, 0).kind == Value::Kind::Text) {
        std::optional<std::string> bytes = emit::hexToRaw(b);
        if (!bytes)
            fail(1465, "invalid hex number");
        b = *bytes;
    }
    std::string out;
    switch (set) {
    case Charset::Utf8:
        out = b;
        break;
    case Charset::Utf16:
        for (size_t i = 0; i + 1 < b.size(); i += 2) {
            uint32_t u = (static_cast<unsigned char>(b[i]) << 8) | static_cast<unsigned char>(b[i + 1]);
            if (u >= 0xD800 && u < 0xDC00 && i + 3 < b.size()) {
                const uint32_t low = (static_cast<unsigned char>(b[i + 2]) << 8) | static_cast<unsigned char>(b[i + 3]);
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            appendUtf8(out, u);
        }
        break;
    case Charset::Latin1:
    case Charset::Ascii:
        for (unsigned char ch : b)
            appendUtf8(out, set == Charset::Ascii && ch >= 0x80 ? '?' : ch);
        break;
    }
    return out.empty() ? Value::null() : Value::fromText(std::move(out));
}

} // namespace

NativePackage makeUtlI18n()
{
    NativePackage p;
    p.name = "UTL_I18N";
    p.routines.push_back(routine("STRING_TO_RAW",
        { in("DATA", NativeType::Varchar2), inDefault("DST_CHARSET", NativeType::Varchar2, Value::null()) },
        stringToRaw, NativeType::Raw, true));
    p.routines.push_back(routine("RAW_TO_CHAR",
        { in("DATA", NativeType::Raw), inDefault("SRC_CHARSET", NativeType::Varchar2, Value::null()) }, rawToChar,
        NativeType::Varchar2, true));
    return p;
}

} // namespace engine::plsql
