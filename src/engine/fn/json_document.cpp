// JSON documents read with the nlohmann library's SAX parser and written as Oracle writes them (json_document.h).
#include "engine/fn/json_document.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

namespace engine::fn::json {

const Value* Value::member(std::string_view key) const
{
    for (size_t i = 0; i < keys.size() && i < items.size(); ++i)
        if (keys[i] == key)
            return &items[i];
    return nullptr;
}

Value Value::number(std::string lexeme)
{
    Value v;
    v.kind = Kind::Number;
    v.text = std::move(lexeme);
    return v;
}

Value Value::string(std::string s)
{
    Value v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
}

Value Value::boolean(bool b)
{
    Value v;
    v.kind = b ? Kind::True : Kind::False;
    return v;
}

namespace {

// Builds the document from the parser's events.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Builder(bool uniqueKeys)
        : uniqueKeys(uniqueKeys)
    {
    }

    Value root;
    bool duplicate = false;

    bool null() override { return add(Value {}); }
    bool boolean(bool val) override { return add(Value::boolean(val)); }
    bool number_integer(number_integer_t val) override { return add(Value::number(std::to_string(val))); }
    bool number_unsigned(number_unsigned_t val) override { return add(Value::number(std::to_string(val))); }
    bool number_float(number_float_t, const string_t& s) override { return add(Value::number(s)); }
    bool string(string_t& val) override { return add(Value::string(std::move(val))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override
    {
        Value v;
        v.kind = Value::Kind::Object;
        if (!add(std::move(v)))
            return false;
        open.push_back(last);
        names.emplace_back();
        return true;
    }
    bool key(string_t& val) override
    {
        Value& o = *open.back();
        if (uniqueKeys && !names.back().insert(val).second) {
            duplicate = true;
            return false;
        }
        pendingKey = std::move(val);
        (void)o;
        return true;
    }
    bool end_object() override
    {
        open.pop_back();
        names.pop_back();
        return true;
    }
    bool start_array(std::size_t) override
    {
        Value v;
        v.kind = Value::Kind::Array;
        if (!add(std::move(v)))
            return false;
        open.push_back(last);
        names.emplace_back();
        return true;
    }
    bool end_array() override
    {
        open.pop_back();
        names.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool uniqueKeys;
    bool started = false;
    std::vector<Value*> open; // the containers being filled, innermost last
    std::vector<std::set<std::string>> names; // their member names, when duplicates are looked for
    std::string pendingKey;
    Value* last = nullptr;

    bool add(Value v)
    {
        if (open.empty()) {
            if (started)
                return false;
            started = true;
            root = std::move(v);
            last = &root;
            return true;
        }
        Value& c = *open.back();
        if (c.kind == Value::Kind::Object)
            c.keys.push_back(std::move(pendingKey));
        c.items.push_back(std::move(v));
        last = &c.items.back();
        return true;
    }
};

bool identStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

bool identChar(char c)
{
    return identStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

void appendEscaped(std::string& out, std::string_view s)
{
    for (char c : s) {
        if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
}

// Oracle's lax JSON made strict: unquoted and single-quoted names and strings become double-quoted, true, false
// and null in any case become lower case, numbers lose a leading + and leading zeros and gain the zero before or
// after a bare decimal point. Text it cannot make sense of is left for the parser to refuse.
std::string laxToStrict(std::string_view in)
{
    std::string out;
    out.reserve(in.size() + 16);
    // per open container: whether it is an object, and whether a member name comes next
    std::vector<std::pair<bool, bool>> stack;
    size_t i = 0;
    auto expectingName = [&] { return !stack.empty() && stack.back().first && stack.back().second; };
    while (i < in.size()) {
        const char c = in[i];
        if (c == '{' || c == '[') {
            stack.emplace_back(c == '{', c == '{');
            out += c;
            ++i;
        } else if (c == '}' || c == ']') {
            if (!stack.empty())
                stack.pop_back();
            out += c;
            ++i;
        } else if (c == ',') {
            if (!stack.empty() && stack.back().first)
                stack.back().second = true;
            out += c;
            ++i;
        } else if (c == ':') {
            if (!stack.empty() && stack.back().first)
                stack.back().second = false;
            out += c;
            ++i;
        } else if (c == '"') {
            size_t e = i + 1;
            while (e < in.size() && in[e] != '"')
                e += in[e] == '\\' ? 2 : 1;
            out.append(in.substr(i, std::min(e + 1, in.size()) - i));
            i = e + 1;
        } else if (c == '\'') {
            out += '"';
            size_t e = i + 1;
            while (e < in.size() && in[e] != '\'') {
                if (in[e] == '\\' && e + 1 < in.size()) {
                    if (in[e + 1] == '\'')
                        out += '\'';
                    else
                        out.append(in.substr(e, 2));
                    e += 2;
                    continue;
                }
                if (in[e] == '"')
                    out += "\\\"";
                else
                    out += in[e];
                ++e;
            }
            out += '"';
            i = e + 1;
        } else if (identStart(c)) {
            size_t e = i;
            while (e < in.size() && identChar(in[e]))
                ++e;
            std::string word(in.substr(i, e - i));
            std::string lower;
            for (char w : word)
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(w)));
            if (expectingName()) {
                out += '"';
                appendEscaped(out, word);
                out += '"';
            } else if (lower == "true" || lower == "false" || lower == "null") {
                out += lower;
            } else {
                out += word;
            }
            i = e;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.') {
            size_t e = i;
            std::string sign;
            if (in[e] == '+' || in[e] == '-') {
                if (in[e] == '-')
                    sign = "-";
                ++e;
            }
            size_t digits = e;
            while (e < in.size() && std::isdigit(static_cast<unsigned char>(in[e])))
                ++e;
            std::string whole(in.substr(digits, e - digits));
            while (whole.size() > 1 && whole[0] == '0')
                whole.erase(0, 1);
            std::string rest;
            if (e < in.size() && in[e] == '.') {
                ++e;
                size_t f = e;
                while (e < in.size() && std::isdigit(static_cast<unsigned char>(in[e])))
                    ++e;
                rest = "." + std::string(in.substr(f, e - f));
                if (rest == ".")
                    rest = ".0";
            }
            if (e < in.size() && (in[e] == 'e' || in[e] == 'E')) {
                size_t x = e++;
                if (e < in.size() && (in[e] == '+' || in[e] == '-'))
                    ++e;
                while (e < in.size() && std::isdigit(static_cast<unsigned char>(in[e])))
                    ++e;
                rest += std::string(in.substr(x, e - x));
            }
            if (whole.empty() && rest.empty()) {
                out.append(in.substr(i, std::max<size_t>(e - i, 1)));
                i = std::max(e, i + 1);
                continue;
            }
            out += sign + (whole.empty() ? "0" : whole) + rest;
            i = e;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::optional<Value> parseStrict(std::string_view text, const ParseOptions& options)
{
    Builder b(options.uniqueKeys);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b, nlohmann::json::input_format_t::json, true);
    } catch (const nlohmann::json::exception&) {
        ok = false;
    }
    if (!ok || b.duplicate)
        return std::nullopt;
    if (!options.allowScalar && b.root.isScalar())
        return std::nullopt;
    return std::move(b.root);
}

void writeTo(std::string& out, const Value& v, const WriteOptions& o, int depth)
{
    auto newline = [&](int d) {
        out += '\n';
        out.append(static_cast<size_t>(d) * 2, ' ');
    };
    switch (v.kind) {
    case Value::Kind::Null:
        out += "null";
        return;
    case Value::Kind::True:
        out += "true";
        return;
    case Value::Kind::False:
        out += "false";
        return;
    case Value::Kind::Number:
        out += v.text;
        return;
    case Value::Kind::String:
        out += quote(v.text, o.ascii);
        return;
    case Value::Kind::Array:
    case Value::Kind::Object: {
        const bool object = v.kind == Value::Kind::Object;
        out += object ? '{' : '[';
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (i)
                out += ',';
            if (o.pretty)
                newline(depth + 1);
            if (object) {
                out += quote(v.keys[i], o.ascii);
                out += o.pretty ? " :" : ":";
                if (o.pretty && !v.items[i].isScalar())
                    newline(depth + 1);
                else if (o.pretty)
                    out += ' ';
            }
            writeTo(out, v.items[i], o, depth + 1);
        }
        if (o.pretty && !v.items.empty())
            newline(depth);
        out += object ? '}' : ']';
        return;
    }
    }
}

} // namespace

std::optional<Value> parse(std::string_view text, const ParseOptions& options)
{
    if (std::optional<Value> v = parseStrict(text, options))
        return v;
    if (options.strict)
        return std::nullopt;
    return parseStrict(laxToStrict(text), options);
}

bool isJson(std::string_view text, const ParseOptions& options)
{
    return parse(text, options).has_value();
}

std::string quote(std::string_view s, bool ascii)
{
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\b':
            out += "\\b";
            continue;
        case '\f':
            out += "\\f";
            continue;
        default:
            break;
        }
        char buf[16];
        if (c < 0x20) {
            std::snprintf(buf, sizeof buf, "\\u%04X", c);
            out += buf;
        } else if (c >= 0x80 && ascii) {
            // one UTF-8 character as \uXXXX (a surrogate pair beyond the basic plane)
            uint32_t cp = 0;
            size_t n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            cp = c & (n == 3 ? 0x07 : n == 2 ? 0x0F : 0x1F);
            for (size_t k = 0; k < n && i + 1 < s.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F);
            if (cp >= 0x10000) {
                cp -= 0x10000;
                std::snprintf(buf, sizeof buf, "\\u%04X\\u%04X", 0xD800 + (cp >> 10), 0xDC00 + (cp & 0x3FF));
            } else {
                std::snprintf(buf, sizeof buf, "\\u%04X", cp);
            }
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string write(const Value& v, const WriteOptions& options)
{
    std::string out;
    writeTo(out, v, options, 0);
    return out;
}

} // namespace engine::fn::json
