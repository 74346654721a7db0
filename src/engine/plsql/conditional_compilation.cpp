// The conditional compilation preprocessor (see conditional_compilation.h).
#include "engine/plsql/conditional_compilation.h"

#include "engine/plsql/parser.h"

#include <cctype>
#include <climits>

namespace engine::plsql {

namespace {

bool identChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'
        || static_cast<unsigned char>(c) >= 0x80;
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// One token of the text as the preprocessor sees it.
struct Tok {
    enum class K { End, Space, Comment, String, Quoted, Word, Number, Inquiry, Control, Other } k = K::End;
    size_t begin = 0, end = 0;
    std::string word; // Word, Inquiry and Control: the name upper case (without its $ or $$); String: its value
};

class Scanner {
public:
    Scanner(std::string_view text, size_t at)
        : t(text)
        , p(at)
    {
    }

    Tok next()
    {
        Tok k;
        k.begin = p;
        if (p >= t.size()) {
            k.end = p;
            return k;
        }
        const char c = t[p];
        auto at = [&](size_t i) { return i < t.size() ? t[i] : '\0'; };
        if (std::isspace(static_cast<unsigned char>(c))) {
            while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p])))
                ++p;
            k.k = Tok::K::Space;
        } else if (c == '-' && at(p + 1) == '-') {
            while (p < t.size() && t[p] != '\n')
                ++p;
            k.k = Tok::K::Comment;
        } else if (c == '/' && at(p + 1) == '*') {
            size_t e = t.find("*/", p + 2);
            p = e == std::string_view::npos ? t.size() : e + 2;
            k.k = Tok::K::Comment;
        } else if (c == '"') {
            size_t e = t.find('"', p + 1);
            p = e == std::string_view::npos ? t.size() : e + 1;
            k.k = Tok::K::Quoted;
        } else if (c == '\'' || ((c == 'q' || c == 'Q') && at(p + 1) == '\'')
            || ((c == 'n' || c == 'N')
                && (at(p + 1) == '\'' || ((at(p + 1) == 'q' || at(p + 1) == 'Q') && at(p + 2) == '\'')))) {
            string(k);
        } else if (c == '$' && at(p + 1) == '$') {
            p += 2;
            size_t b = p;
            while (p < t.size() && identChar(t[p]))
                ++p;
            k.k = Tok::K::Inquiry;
            k.word = upper(std::string(t.substr(b, p - b)));
        } else if (c == '$' && identChar(at(p + 1))) {
            ++p;
            size_t b = p;
            while (p < t.size() && identChar(t[p]))
                ++p;
            k.k = Tok::K::Control;
            k.word = upper(std::string(t.substr(b, p - b)));
        } else if (identChar(c) && !std::isdigit(static_cast<unsigned char>(c))) {
            while (p < t.size() && identChar(t[p]))
                ++p;
            k.k = Tok::K::Word;
            k.word = upper(std::string(t.substr(k.begin, p - k.begin)));
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p])))
                ++p;
            k.k = Tok::K::Number;
            k.word = std::string(t.substr(k.begin, p - k.begin));
        } else {
            // operators of two characters the conditions use
            static const char* const two[] = { "<>", "!=", "~=", "^=", "<=", ">=", "||" };
            size_t n = 1;
            for (const char* o : two)
                if (c == o[0] && at(p + 1) == o[1])
                    n = 2;
            p += n;
            k.k = Tok::K::Other;
            k.word = std::string(t.substr(k.begin, n));
        }
        k.end = p;
        return k;
    }

private:
    std::string_view t;
    size_t p;

    void string(Tok& k)
    {
        if (t[p] == 'n' || t[p] == 'N')
            ++p;
        std::string value;
        if (t[p] == 'q' || t[p] == 'Q') {
            p += 2; // q'
            char open = p < t.size() ? t[p] : '\0';
            char close = open == '[' ? ']' : open == '{' ? '}' : open == '(' ? ')' : open == '<' ? '>' : open;
            ++p;
            size_t e = p;
            while (e + 1 < t.size() && !(t[e] == close && t[e + 1] == '\''))
                ++e;
            value = std::string(t.substr(std::min(p, t.size()), e - std::min(p, t.size())));
            p = std::min(t.size(), e + 2);
        } else {
            ++p;
            while (p < t.size()) {
                if (t[p] == '\'') {
                    if (p + 1 < t.size() && t[p + 1] == '\'') {
                        value += '\'';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                value += t[p++];
            }
        }
        k.k = Tok::K::String;
        k.word = value;
    }
};

using Flags = std::vector<std::pair<std::string, StaticValue>>;

struct Failure {
    size_t offset;
    std::string message;
};

// A static expression of a directive's condition or $ERROR message, over the tokens between its keywords.
class StaticExpr {
public:
    StaticExpr(const std::vector<Tok>& toks, std::string_view text,
        const std::function<StaticValue(const Tok&)>& inquiry, const CcEnvironment& env)
        : toks(toks)
        , text(text)
        , inquiry(inquiry)
        , env(env)
    {
    }

    StaticValue parse(size_t where)
    {
        at = where;
        if (toks.empty())
            throw Failure { where, "PLS-00174: a static boolean expression must be used" };
        StaticValue v = orExpr();
        if (i < toks.size())
            throw Failure { toks[i].begin, "PLS-00174: a static boolean expression must be used" };
        return v;
    }

private:
    const std::vector<Tok>& toks;
    std::string_view text;
    const std::function<StaticValue(const Tok&)>& inquiry;
    const CcEnvironment& env;
    size_t i = 0;
    size_t at = 0;
    int depth = 0;

    [[noreturn]] void wrong() const
    {
        throw Failure { i < toks.size() ? toks[i].begin : at, "PLS-00174: a static boolean expression must be used" };
    }
    bool word(const char* w) const { return i < toks.size() && toks[i].k == Tok::K::Word && toks[i].word == w; }
    bool op(const char* o) const { return i < toks.size() && toks[i].k == Tok::K::Other && toks[i].word == o; }

    static int truth(const StaticValue& v) { return v.kind == StaticValue::Kind::Null ? -1 : v.boolean ? 1 : 0; }
    static StaticValue ofTruth(int t) { return t < 0 ? StaticValue {} : StaticValue::ofBool(t == 1); }
    void needBoolean(const StaticValue& v) const
    {
        if (v.kind != StaticValue::Kind::Boolean && v.kind != StaticValue::Kind::Null)
            wrong();
    }

    StaticValue orExpr()
    {
        StaticValue l = andExpr();
        while (word("OR")) {
            ++i;
            StaticValue r = andExpr();
            needBoolean(l);
            needBoolean(r);
            int a = truth(l), b = truth(r);
            l = ofTruth(a == 1 || b == 1 ? 1 : (a < 0 || b < 0) ? -1 : 0);
        }
        return l;
    }
    StaticValue andExpr()
    {
        StaticValue l = notExpr();
        while (word("AND")) {
            ++i;
            StaticValue r = notExpr();
            needBoolean(l);
            needBoolean(r);
            int a = truth(l), b = truth(r);
            l = ofTruth(a == 0 || b == 0 ? 0 : (a < 0 || b < 0) ? -1 : 1);
        }
        return l;
    }
    StaticValue notExpr()
    {
        if (word("NOT")) {
            ++i;
            StaticValue v = notExpr();
            needBoolean(v);
            int a = truth(v);
            return ofTruth(a < 0 ? -1 : 1 - a);
        }
        return comparison();
    }
    StaticValue comparison()
    {
        StaticValue l = concat();
        if (word("IS")) {
            ++i;
            bool negated = false;
            if (word("NOT"))
                ++i, negated = true;
            if (!word("NULL"))
                wrong();
            ++i;
            return StaticValue::ofBool((l.kind == StaticValue::Kind::Null) != negated);
        }
        static const char* const ops[] = { "=", "<>", "!=", "~=", "^=", "<", "<=", ">", ">=" };
        for (const char* o : ops) {
            if (!op(o))
                continue;
            ++i;
            StaticValue r = concat();
            std::string c = o;
            if (l.kind == StaticValue::Kind::Null || r.kind == StaticValue::Kind::Null)
                return StaticValue {};
            if (l.kind != r.kind)
                wrong();
            int k = 0;
            if (l.kind == StaticValue::Kind::Boolean) {
                if (c != "=" && c != "<>" && c != "!=" && c != "~=" && c != "^=")
                    wrong();
                k = (l.boolean == r.boolean) ? 0 : 1;
            } else if (l.kind == StaticValue::Kind::Integer) {
                k = l.integer < r.integer ? -1 : l.integer > r.integer ? 1 : 0;
            } else {
                int x = l.text.compare(r.text);
                k = x < 0 ? -1 : x > 0 ? 1 : 0;
            }
            bool res = c == "=" ? k == 0
                : c == "<"      ? k < 0
                : c == "<="     ? k <= 0
                : c == ">"      ? k > 0
                : c == ">="     ? k >= 0
                                : k != 0;
            return StaticValue::ofBool(res);
        }
        return l;
    }
    StaticValue concat()
    {
        StaticValue l = primary();
        while (op("||")) {
            ++i;
            StaticValue r = primary();
            auto textOf = [&](const StaticValue& v) -> std::string {
                switch (v.kind) {
                case StaticValue::Kind::Text:
                    return v.text;
                case StaticValue::Kind::Integer:
                    return std::to_string(v.integer);
                case StaticValue::Kind::Null:
                    return {};
                default:
                    wrong();
                }
            };
            l = StaticValue::ofText(textOf(l) + textOf(r));
        }
        return l;
    }
    StaticValue primary()
    {
        if (i >= toks.size())
            wrong();
        const Tok& t = toks[i];
        if (t.k == Tok::K::Other && t.word == "(") {
            if (++depth > 50)
                wrong();
            ++i;
            StaticValue v = orExpr();
            if (!op(")"))
                wrong();
            ++i;
            --depth;
            return v;
        }
        if (t.k == Tok::K::Other && (t.word == "-" || t.word == "+") && i + 1 < toks.size()
            && toks[i + 1].k == Tok::K::Number) {
            const bool neg = t.word == "-";
            ++i;
            StaticValue v = number(toks[i++]);
            if (neg)
                v.integer = -v.integer;
            return v;
        }
        if (t.k == Tok::K::Number) {
            ++i;
            return number(t);
        }
        if (t.k == Tok::K::String) {
            ++i;
            return StaticValue::ofText(t.word);
        }
        if (t.k == Tok::K::Inquiry) {
            ++i;
            return inquiry(t);
        }
        if (t.k == Tok::K::Word) {
            if (t.word == "TRUE" || t.word == "FALSE") {
                ++i;
                return StaticValue::ofBool(t.word == "TRUE");
            }
            if (t.word == "NULL") {
                ++i;
                return StaticValue {};
            }
            // pkg.name or owner.pkg.name: a package's static constant
            std::vector<std::string> name { t.word };
            ++i;
            while (op(".") && i + 1 < toks.size() && toks[i + 1].k == Tok::K::Word) {
                name.push_back(toks[i + 1].word);
                i += 2;
            }
            if (name.size() == 2 && name[0] == "DBMS_DB_VERSION") {
                if (std::optional<StaticValue> v = dbVersionConstant(env.release, name[1]))
                    return *v;
                throw Failure { t.begin, "PLS-00302: component '" + name[1] + "' must be declared" };
            }
            if (name.size() >= 2 && env.packageConstant)
                if (std::optional<StaticValue> v = env.packageConstant(name))
                    return *v;
            throw Failure { t.begin, "PLS-00174: a static boolean expression must be used" };
        }
        wrong();
    }
    StaticValue number(const Tok& t) const
    {
        if (t.word.size() > 10 || std::stoll(t.word) > INT32_MAX)
            throw Failure { t.begin, "PLS-00174: a static boolean expression must be used" };
        return StaticValue::ofInt(std::stoll(t.word));
    }
};

// The literal text of a value, as an inquiry directive is replaced by it.
std::string literalOf(const StaticValue& v)
{
    switch (v.kind) {
    case StaticValue::Kind::Boolean:
        return v.boolean ? "TRUE" : "FALSE";
    case StaticValue::Kind::Integer:
        return v.integer < 0 ? "(" + std::to_string(v.integer) + ")" : std::to_string(v.integer);
    case StaticValue::Kind::Text: {
        std::string out = "'";
        for (char c : v.text)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }
    case StaticValue::Kind::Null:
        break;
    }
    return "NULL";
}

class Preprocessor {
public:
    Preprocessor(std::string_view text, const CcEnvironment& env)
        : text(text)
        , env(env)
    {
        if (std::optional<Flags> f = parseCcflags(env.ccflags))
            flags = std::move(*f);
    }

    std::string run(size_t begin)
    {
        out.assign(text.substr(0, begin));
        Scanner sc(text, begin);
        // Each open $IF: whether its own text is being kept, whether a branch was taken, whether the text around it
        // is kept.
        struct Level {
            bool keep;
            bool taken;
            bool outer;
            size_t at;
            bool sawElse;
        };
        std::vector<Level> levels;
        auto keeping = [&] { return levels.empty() || levels.back().keep; };
        for (;;) {
            Tok t = sc.next();
            if (t.k == Tok::K::End)
                break;
            if (t.k == Tok::K::Control) {
                blank(t);
                if (t.word == "IF" || t.word == "ELSIF") {
                    const bool outer = t.word == "IF" ? keeping() : (!levels.empty() && levels.back().outer);
                    if (t.word == "ELSIF" && (levels.empty() || levels.back().sawElse))
                        throw Failure { t.begin, unexpected(t, "$END") };
                    std::vector<Tok> cond;
                    Tok then = gather(sc, cond, "THEN", t);
                    blank(then);
                    bool hit = false;
                    const bool decide = outer && (t.word == "IF" || !levels.back().taken);
                    if (decide) {
                        StaticValue v = evaluate(cond, t.end);
                        if (v.kind != StaticValue::Kind::Boolean && v.kind != StaticValue::Kind::Null)
                            throw Failure { cond.empty() ? t.end : cond.front().begin,
                                "PLS-00174: a static boolean expression must be used" };
                        hit = v.kind == StaticValue::Kind::Boolean && v.boolean;
                    }
                    if (t.word == "IF") {
                        if (levels.size() >= 100)
                            throw Failure { t.begin, "PLS-00123: program too large (Diana nodes)" };
                        levels.push_back(Level { hit, hit, outer, t.begin, false });
                    } else {
                        Level& l = levels.back();
                        l.keep = decide && hit;
                        l.taken = l.taken || l.keep;
                    }
                    continue;
                }
                if (t.word == "ELSE") {
                    if (levels.empty() || levels.back().sawElse)
                        throw Failure { t.begin, unexpected(t, "$END") };
                    Level& l = levels.back();
                    l.keep = l.outer && !l.taken;
                    l.taken = true;
                    l.sawElse = true;
                    continue;
                }
                if (t.word == "END") {
                    if (levels.empty())
                        throw Failure { t.begin, unexpected(t, "$IF") };
                    levels.pop_back();
                    continue;
                }
                if (t.word == "ERROR") {
                    std::vector<Tok> message;
                    Tok end = gather(sc, message, "END", t);
                    blank(end);
                    if (keeping()) {
                        StaticValue v = evaluate(message, t.end);
                        if (v.kind != StaticValue::Kind::Text && v.kind != StaticValue::Kind::Null)
                            throw Failure { t.begin, "PLS-00174: a static boolean expression must be used" };
                        throw Failure { t.begin, "PLS-00179: $ERROR: " + v.text };
                    }
                    continue;
                }
                if (t.word == "THEN")
                    throw Failure { t.begin, unexpected(t, "$IF") };
                throw Failure { t.begin, "PLS-00181: unsupported preprocessor directive '$" + t.word + "'" };
            }
            if (!keeping()) {
                blank(t);
                continue;
            }
            if (t.k == Tok::K::Inquiry) {
                out += literalOf(inquiryValue(t));
                continue;
            }
            out.append(text.substr(t.begin, t.end - t.begin));
        }
        if (!levels.empty())
            throw Failure { text.size(),
                "PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the "
                "following:\n\n   $ELSE $ELSIF $END\n" };
        return out;
    }

    // What was written before a failure stopped the run.
    const std::string& partial() const { return out; }

    StaticValue inquiryValue(const Tok& t) const
    {
        const std::string& n = t.word;
        // The flags of PLSQL_CCFLAGS first (the last one given wins), then the predefined directives.
        for (const auto& [name, value] : flags)
            if (name == n)
                return value;
        if (n == "PLSQL_LINE")
            return StaticValue::ofInt(positionOf(text, static_cast<int>(t.begin)).line);
        if (n == "PLSQL_UNIT")
            return StaticValue::ofText(env.unitName);
        if (n == "PLSQL_UNIT_OWNER")
            return StaticValue::ofText(env.unitOwner);
        if (n == "PLSQL_UNIT_TYPE")
            return StaticValue::ofText(env.unitType);
        if (n == "PLSQL_CCFLAGS")
            return StaticValue::ofText(env.ccflags);
        if (n == "PLSQL_OPTIMIZE_LEVEL")
            return StaticValue::ofInt(2);
        if (n == "PLSQL_CODE_TYPE")
            return StaticValue::ofText("INTERPRETED");
        if (n == "PLSQL_DEBUG")
            return StaticValue::ofBool(false);
        if (n == "PLSQL_WARNINGS")
            return StaticValue::ofText("DISABLE:ALL");
        if (n == "NLS_LENGTH_SEMANTICS")
            return StaticValue::ofText("BYTE");
        if (n == "PLSCOPE_SETTINGS")
            return StaticValue::ofText("IDENTIFIERS:NONE");
        return StaticValue {}; // an undefined directive is NULL (Oracle's warning PLW-06003)
    }

private:
    std::string_view text;
    const CcEnvironment& env;
    Flags flags;
    std::string out;

    void blank(const Tok& t)
    {
        for (size_t i = t.begin; i < t.end; ++i)
            out += text[i] == '\n' || text[i] == '\r' ? text[i] : ' ';
    }

    std::string unexpected(const Tok& t, const char* expecting) const
    {
        return "PLS-00103: Encountered the symbol \"$" + t.word + "\" when expecting one of the following:\n\n   "
            + expecting + "\n";
    }

    // The tokens up to the control word `stop` ($THEN, $END), each blanked; the stop token itself returned.
    Tok gather(Scanner& sc, std::vector<Tok>& into, const char* stop, const Tok& from)
    {
        for (;;) {
            Tok t = sc.next();
            if (t.k == Tok::K::End)
                throw Failure { text.size(),
                    std::string("PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the "
                                "following:\n\n   $")
                        + stop + "\n" };
            if (t.k == Tok::K::Control) {
                if (t.word == stop)
                    return t;
                throw Failure { t.begin, unexpected(t, (std::string("$") + stop).c_str()) };
            }
            blank(t);
            if (t.k != Tok::K::Space && t.k != Tok::K::Comment)
                into.push_back(t);
            (void)from;
        }
    }

    StaticValue evaluate(const std::vector<Tok>& toks, size_t at)
    {
        std::function<StaticValue(const Tok&)> inquiry = [this](const Tok& t) { return inquiryValue(t); };
        StaticExpr e(toks, text, inquiry, env);
        return e.parse(at);
    }
};

} // namespace

bool mayHaveDirectives(std::string_view text)
{
    return text.find('$') != std::string_view::npos;
}

Preprocessed preprocess(std::string_view text, int begin, const CcEnvironment& env)
{
    Preprocessed r;
    if (!mayHaveDirectives(text.substr(static_cast<size_t>(std::max(0, begin))))) {
        r.text = std::string(text);
        return r;
    }
    Preprocessor p(text, env);
    try {
        r.text = p.run(static_cast<size_t>(std::max(0, begin)));
    } catch (const Failure& f) {
        r.text = p.partial();
        Pos at = positionOf(text, static_cast<int>(std::min(f.offset, text.size())));
        r.error = CompileError { at.line, at.col, f.message, at.offset };
    }
    return r;
}

std::optional<Flags> parseCcflags(const std::string& flags)
{
    Flags out;
    std::string rest = trim(flags);
    if (rest.empty())
        return out;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t comma = rest.find(',', start);
        std::string item = trim(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        size_t colon = item.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        std::string name = upper(trim(item.substr(0, colon)));
        std::string value = upper(trim(item.substr(colon + 1)));
        if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
            return std::nullopt;
        for (char c : name)
            if (!identChar(c))
                return std::nullopt;
        StaticValue v;
        if (value == "TRUE" || value == "FALSE")
            v = StaticValue::ofBool(value == "TRUE");
        else if (value == "NULL")
            v = StaticValue {};
        else {
            size_t digits = value[0] == '-' || value[0] == '+' ? 1 : 0;
            if (value.size() <= digits || value.size() - digits > 10
                || value.find_first_not_of("0123456789", digits) != std::string::npos)
                return std::nullopt;
            long long n = std::stoll(value);
            if (n < INT32_MIN || n > INT32_MAX)
                return std::nullopt;
            v = StaticValue::ofInt(n);
        }
        out.emplace(out.begin(), name, v); // later flags first: the last one given wins
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

std::optional<StaticValue> dbVersionConstant(const std::string& release, const std::string& name)
{
    int version = 19, rel = 0;
    try {
        size_t dot = release.find('.');
        version = std::stoi(release.substr(0, dot));
        if (dot != std::string::npos)
            rel = std::stoi(release.substr(dot + 1));
    } catch (...) {
    }
    // From release 18 on, the second number is an update, not a release: DBMS_DB_VERSION.RELEASE is 0.
    if (version >= 18)
        rel = 0;
    if (name == "VERSION")
        return StaticValue::ofInt(version);
    if (name == "RELEASE")
        return StaticValue::ofInt(rel);
    static const std::pair<int, int> constants[]
        = { { 9, -1 }, { 9, 1 }, { 9, 2 }, { 10, -1 }, { 10, 1 }, { 10, 2 }, { 11, -1 }, { 11, 1 }, { 11, 2 },
              { 12, -1 }, { 12, 1 }, { 12, 2 }, { 18, -1 }, { 19, -1 }, { 20, -1 }, { 21, -1 }, { 23, -1 } };
    for (const auto& [v, r] : constants) {
        const std::string n = "VER_LE_" + std::to_string(v) + (r < 0 ? "" : "_" + std::to_string(r));
        if (n != name)
            continue;
        // A release knows the constants of itself and of the releases before it.
        if (v > version || (v == version && r > rel))
            return std::nullopt;
        const bool le = r < 0 ? version <= v : (version < v || (version == v && rel <= r));
        return StaticValue::ofBool(le);
    }
    return std::nullopt;
}

} // namespace engine::plsql
