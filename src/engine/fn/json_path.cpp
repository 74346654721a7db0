// The SQL/JSON path language: its parser and its evaluation in lax mode (json_path.h).
#include "engine/fn/json_path.h"

#include "engine/fn/arithmetic.h"
#include "engine/fn/decimal.h"
#include "engine/fn/number.h"
#include "engine/fn/oraerror.h"
#include "engine/fn/regex.h"

#include <cctype>
#include <cmath>
#include <deque>
#include <functional>

namespace engine::fn::json {

namespace {

struct Cond;

struct Selector {
    bool range = false;
    bool fromLast = false, toLast = false; // last - from / last - to
    int64_t from = 0, to = 0;
};

struct Step {
    enum class Kind { Member, AnyMember, Descendant, Elements, AnyElement, Filter, Method } kind = Kind::Member;
    std::string name; // Member, Descendant: the field; Method: the method
    std::vector<Selector> selectors;
    std::shared_ptr<const Cond> filter;
};

// An operand of a filter's comparison: a path from @ (relative) or $ (absolute), a $variable, or a literal.
struct Operand {
    enum class Kind { Relative, Absolute, Variable, Literal } kind = Kind::Literal;
    std::vector<Step> steps;
    std::string variable;
    Value literal;
};

struct Cond {
    enum class Kind {
        And,
        Or,
        Not,
        Compare,
        Exists,
        HasSubstring,
        StartsWith,
        Like,
        LikeRegex,
        EqRegex
    } kind
        = Kind::Compare;
    std::shared_ptr<const Cond> l, r;
    Operand a, b;
    std::string op; // Compare: == != < <= > >=; LikeRegex: the flag string
    std::shared_ptr<const OracleRegex> regex;
};

} // namespace

struct CompiledPath {
    std::vector<Step> steps;
};

namespace {

// ---- parsing

class PathParser {
public:
    explicit PathParser(std::string_view text)
        : t(text)
    {
    }

    CompiledPath parse(bool& endsInMethod)
    {
        CompiledPath out;
        skip();
        // An optional mode word: lax is the default, strict is taken as lax (the results Oracle gives for well-formed
        // documents agree).
        if (word("lax") || word("strict"))
            skip();
        expect('$');
        out.steps = steps(0);
        skip();
        if (p != t.size())
            fail();
        endsInMethod = !out.steps.empty() && out.steps.back().kind == Step::Kind::Method;
        return out;
    }

private:
    std::string_view t;
    size_t p = 0;
    int depth = 0;

    [[noreturn]] void fail() const
    {
        throw OraError(40597, "JSON path expression syntax error ('" + std::string(t) + "')");
    }
    void skip()
    {
        while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p])))
            ++p;
    }
    bool peek(char c)
    {
        skip();
        return p < t.size() && t[p] == c;
    }
    bool accept(char c)
    {
        if (!peek(c))
            return false;
        ++p;
        return true;
    }
    void expect(char c)
    {
        if (!accept(c))
            fail();
    }
    bool accept(std::string_view s)
    {
        skip();
        if (t.substr(p, s.size()) != s)
            return false;
        p += s.size();
        return true;
    }
    static bool identChar(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'
            || static_cast<unsigned char>(c) >= 0x80;
    }
    // A keyword: the letters, then no identifier character.
    bool word(std::string_view w)
    {
        skip();
        if (t.size() - p < w.size())
            return false;
        for (size_t i = 0; i < w.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(t[p + i])) != w[i])
                return false;
        if (p + w.size() < t.size() && identChar(t[p + w.size()]))
            return false;
        p += w.size();
        return true;
    }
    std::string identifier()
    {
        skip();
        size_t b = p;
        while (p < t.size() && identChar(t[p]))
            ++p;
        if (b == p || std::isdigit(static_cast<unsigned char>(t[b])))
            fail();
        return std::string(t.substr(b, p - b));
    }
    std::string quoted()
    {
        expect('"');
        std::string s;
        while (p < t.size() && t[p] != '"') {
            if (t[p] == '\\' && p + 1 < t.size()) {
                const char e = t[++p];
                s += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                ++p;
                continue;
            }
            s += t[p++];
        }
        expect('"');
        return s;
    }
    int64_t integer()
    {
        skip();
        size_t b = p;
        while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p])))
            ++p;
        if (b == p || p - b > 9)
            fail();
        return std::stoll(std::string(t.substr(b, p - b)));
    }
    void index(bool& last, int64_t& n)
    {
        last = false;
        n = 0;
        if (word("last")) {
            last = true;
            if (accept('-'))
                n = integer();
            return;
        }
        n = integer();
    }

    std::vector<Step> steps(int level)
    {
        if (++depth > 64)
            fail();
        std::vector<Step> out;
        for (;;) {
            skip();
            if (accept("..")) {
                Step s;
                s.kind = Step::Kind::Descendant;
                s.name = peek('"') ? quoted() : identifier();
                out.push_back(std::move(s));
                continue;
            }
            if (accept('.')) {
                Step s;
                if (accept('*')) {
                    s.kind = Step::Kind::AnyMember;
                } else if (peek('"')) {
                    s.name = quoted();
                } else {
                    s.name = identifier();
                    if (accept('(')) {
                        expect(')');
                        s.kind = Step::Kind::Method;
                        static const char* const methods[] = { "size", "type", "length", "lower", "upper", "string",
                            "number", "double", "abs", "ceiling", "floor", "boolean", "count", "sum", "avg", "min",
                            "max", "stringOnly", "numberOnly", "booleanOnly" };
                        bool known = false;
                        for (const char* m : methods)
                            known = known || s.name == m;
                        if (!known)
                            fail();
                    }
                }
                out.push_back(std::move(s));
                continue;
            }
            if (accept('[')) {
                Step s;
                if (accept('*')) {
                    s.kind = Step::Kind::AnyElement;
                } else {
                    s.kind = Step::Kind::Elements;
                    do {
                        Selector sel;
                        index(sel.fromLast, sel.from);
                        if (word("to")) {
                            sel.range = true;
                            index(sel.toLast, sel.to);
                        }
                        s.selectors.push_back(sel);
                    } while (accept(','));
                }
                expect(']');
                out.push_back(std::move(s));
                continue;
            }
            if (accept('?')) {
                Step s;
                s.kind = Step::Kind::Filter;
                expect('(');
                s.filter = orCond();
                expect(')');
                out.push_back(std::move(s));
                continue;
            }
            break;
        }
        (void)level;
        --depth;
        return out;
    }

    std::shared_ptr<const Cond> orCond()
    {
        if (++depth > 64)
            fail();
        auto l = andCond();
        while (accept("||")) {
            auto c = std::make_shared<Cond>();
            c->kind = Cond::Kind::Or;
            c->l = l;
            c->r = andCond();
            l = c;
        }
        --depth;
        return l;
    }
    std::shared_ptr<const Cond> andCond()
    {
        auto l = unaryCond();
        while (accept("&&")) {
            auto c = std::make_shared<Cond>();
            c->kind = Cond::Kind::And;
            c->l = l;
            c->r = unaryCond();
            l = c;
        }
        return l;
    }
    std::shared_ptr<const Cond> unaryCond()
    {
        if (accept('!')) {
            auto c = std::make_shared<Cond>();
            c->kind = Cond::Kind::Not;
            expect('(');
            c->l = orCond();
            expect(')');
            return c;
        }
        if (word("exists")) {
            auto c = std::make_shared<Cond>();
            c->kind = Cond::Kind::Exists;
            expect('(');
            c->a = operand();
            expect(')');
            return c;
        }
        if (peek('(')) {
            ++p;
            auto c = orCond();
            expect(')');
            return c;
        }
        auto c = std::make_shared<Cond>();
        c->a = operand();
        static const char* const ops[] = { "==", "!=", "<>", "<=", ">=", "<", ">" };
        for (const char* o : ops)
            if (accept(std::string_view(o))) {
                c->kind = Cond::Kind::Compare;
                c->op = std::string(o) == "<>" ? "!=" : o;
                c->b = operand();
                return c;
            }
        if (word("has")) {
            if (!word("substring"))
                fail();
            c->kind = Cond::Kind::HasSubstring;
        } else if (word("starts")) {
            if (!word("with"))
                fail();
            c->kind = Cond::Kind::StartsWith;
        } else if (word("like_regex")) {
            c->kind = Cond::Kind::LikeRegex;
        } else if (word("eq_regex")) {
            c->kind = Cond::Kind::EqRegex;
        } else if (word("like")) {
            c->kind = Cond::Kind::Like;
        } else {
            // a path alone: whether it selects anything
            c->kind = Cond::Kind::Exists;
            return c;
        }
        c->b = operand();
        if (c->kind == Cond::Kind::LikeRegex || c->kind == Cond::Kind::EqRegex) {
            if (c->b.kind != Operand::Kind::Literal || c->b.literal.kind != Value::Kind::String)
                fail();
            std::string flags;
            if (word("flag")) {
                Operand f = operand();
                if (f.kind != Operand::Kind::Literal || f.literal.kind != Value::Kind::String)
                    fail();
                flags = f.literal.text;
            }
            std::string pattern = c->b.literal.text;
            if (c->kind == Cond::Kind::EqRegex)
                pattern = "^(" + pattern + ")$";
            try {
                c->regex = std::make_shared<OracleRegex>(pattern, flags);
            } catch (const OraError&) {
                fail();
            }
        }
        return c;
    }
    Operand operand()
    {
        skip();
        Operand o;
        if (accept('@')) {
            o.kind = Operand::Kind::Relative;
            o.steps = steps(1);
            return o;
        }
        if (peek('$')) {
            ++p;
            if (p < t.size() && identChar(t[p]) && t[p] != '$') {
                o.kind = Operand::Kind::Variable;
                o.variable = identifier();
                o.steps = steps(1);
                return o;
            }
            o.kind = Operand::Kind::Absolute;
            o.steps = steps(1);
            return o;
        }
        if (peek('"')) {
            o.literal = Value::string(quoted());
            return o;
        }
        if (word("true") || word("false")) {
            o.literal = Value::boolean(std::tolower(static_cast<unsigned char>(t[p - 1])) == 'e'
                && std::tolower(static_cast<unsigned char>(t[p - 2])) == 'u');
            return o;
        }
        if (word("null"))
            return o;
        // a number
        size_t b = p;
        if (p < t.size() && (t[p] == '-' || t[p] == '+'))
            ++p;
        while (p < t.size()
            && (std::isdigit(static_cast<unsigned char>(t[p])) || t[p] == '.' || t[p] == 'e' || t[p] == 'E'
                || ((t[p] == '-' || t[p] == '+') && (t[p - 1] == 'e' || t[p - 1] == 'E'))))
            ++p;
        NumberValue n;
        if (b == p || !tryParseNumberText(t.substr(b, p - b), n))
            fail();
        o.literal = Value::number(std::string(t.substr(b, p - b)));
        return o;
    }
};

// ---- evaluation

using Items = std::vector<const Value*>;

class Evaluator {
public:
    Evaluator(const Value& root, const std::map<std::string, Value>& vars)
        : root(root)
        , vars(vars)
    {
    }

    Items run(const std::vector<Step>& steps, Items items)
    {
        for (const Step& s : steps)
            items = apply(s, items);
        return items;
    }

private:
    const Value& root;
    const std::map<std::string, Value>& vars;
    std::deque<Value> made; // values the item methods compute

    const Value* make(Value v)
    {
        made.push_back(std::move(v));
        return &made.back();
    }

    static void descend(const Value& v, const std::string& name, Items& out)
    {
        if (v.kind == Value::Kind::Object)
            for (size_t i = 0; i < v.items.size(); ++i) {
                if (v.keys[i] == name)
                    out.push_back(&v.items[i]);
                descend(v.items[i], name, out);
            }
        else if (v.kind == Value::Kind::Array)
            for (const Value& e : v.items)
                descend(e, name, out);
    }

    static void members(const Value& v, const Step& s, Items& out)
    {
        if (v.kind != Value::Kind::Object)
            return;
        for (size_t i = 0; i < v.items.size(); ++i)
            if (s.kind == Step::Kind::AnyMember || v.keys[i] == s.name) {
                out.push_back(&v.items[i]);
                if (s.kind == Step::Kind::Member)
                    return; // the first member of that name
            }
    }

    Items apply(const Step& s, const Items& in)
    {
        Items out;
        switch (s.kind) {
        case Step::Kind::Member:
        case Step::Kind::AnyMember:
            for (const Value* v : in) {
                if (v->kind == Value::Kind::Array)
                    for (const Value& e : v->items)
                        members(e, s, out);
                else
                    members(*v, s, out);
            }
            return out;
        case Step::Kind::Descendant:
            for (const Value* v : in)
                descend(*v, s.name, out);
            return out;
        case Step::Kind::AnyElement:
            for (const Value* v : in) {
                if (v->kind == Value::Kind::Array)
                    for (const Value& e : v->items)
                        out.push_back(&e);
                else
                    out.push_back(v);
            }
            return out;
        case Step::Kind::Elements:
            for (const Value* v : in) {
                const bool array = v->kind == Value::Kind::Array;
                const int64_t size = array ? static_cast<int64_t>(v->items.size()) : 1;
                for (const Selector& sel : s.selectors) {
                    int64_t from = sel.fromLast ? size - 1 - sel.from : sel.from;
                    int64_t to = sel.range ? (sel.toLast ? size - 1 - sel.to : sel.to) : from;
                    for (int64_t i = std::max<int64_t>(from, 0); i <= to && i < size; ++i)
                        out.push_back(array ? &v->items[static_cast<size_t>(i)] : v);
                }
            }
            return out;
        case Step::Kind::Filter:
            for (const Value* v : in) {
                if (v->kind == Value::Kind::Array) {
                    for (const Value& e : v->items)
                        if (truth(*s.filter, e) == 1)
                            out.push_back(&e);
                } else if (truth(*s.filter, *v) == 1) {
                    out.push_back(v);
                }
            }
            return out;
        case Step::Kind::Method:
            return method(s.name, in);
        }
        return out;
    }

    static std::optional<NumberValue> numberOf(const Value& v)
    {
        NumberValue n;
        if ((v.kind == Value::Kind::Number || v.kind == Value::Kind::String) && tryParseNumberText(v.text, n))
            return n;
        return std::nullopt;
    }

    Items method(const std::string& m, const Items& in)
    {
        Items out;
        // the aggregates take the whole sequence, arrays opened one level
        if (m == "count" || m == "sum" || m == "avg" || m == "min" || m == "max") {
            Items all;
            for (const Value* v : in) {
                if (v->kind == Value::Kind::Array)
                    for (const Value& e : v->items)
                        all.push_back(&e);
                else
                    all.push_back(v);
            }
            if (m == "count") {
                out.push_back(make(Value::number(std::to_string(all.size()))));
                return out;
            }
            if (m == "min" || m == "max") {
                const Value* best = nullptr;
                for (const Value* v : all) {
                    if (!v->isScalar() || v->kind == Value::Kind::Null)
                        continue;
                    if (!best || compare(*v, *best) == (m == "min" ? -1 : 1))
                        best = v;
                }
                if (best)
                    out.push_back(best);
                return out;
            }
            DecimalTotal total;
            for (const Value* v : all)
                if (std::optional<NumberValue> n = numberOf(*v); n && v->kind == Value::Kind::Number)
                    total.add(*n);
            if (!total.isEmpty())
                out.push_back(make(Value::number(numberText(m == "sum" ? total.sum() : total.average()))));
            return out;
        }
        for (const Value* v : in) {
            if (m == "size") {
                out.push_back(make(Value::number(std::to_string(v->kind == Value::Kind::Array ? v->items.size() : 1))));
                continue;
            }
            if (m == "type") {
                static const char* const names[]
                    = { "null", "boolean", "boolean", "number", "string", "array", "object" };
                out.push_back(make(Value::string(names[static_cast<int>(v->kind)])));
                continue;
            }
            // the other methods apply to scalars, an array's elements one level down
            Items scalars;
            if (v->kind == Value::Kind::Array)
                for (const Value& e : v->items)
                    scalars.push_back(&e);
            else
                scalars.push_back(v);
            for (const Value* x : scalars)
                if (const Value* r = scalarMethod(m, *x))
                    out.push_back(r);
        }
        return out;
    }

    const Value* scalarMethod(const std::string& m, const Value& v)
    {
        const bool text = v.kind == Value::Kind::String;
        if (m == "length")
            return text ? make(Value::number(std::to_string(utf8Length(v.text)))) : nullptr;
        if (m == "lower" || m == "upper") {
            if (!text)
                return nullptr;
            std::string s = v.text;
            for (char& c : s)
                if (static_cast<unsigned char>(c) < 0x80)
                    c = static_cast<char>(m == "lower" ? std::tolower(static_cast<unsigned char>(c))
                                                       : std::toupper(static_cast<unsigned char>(c)));
            return make(Value::string(s));
        }
        if (m == "string" || m == "stringOnly") {
            if (m == "stringOnly" && !text)
                return nullptr;
            if (v.kind == Value::Kind::True || v.kind == Value::Kind::False)
                return make(Value::string(v.kind == Value::Kind::True ? "true" : "false"));
            if (v.kind == Value::Kind::Number) {
                NumberValue n;
                return make(Value::string(tryParseNumberText(v.text, n) ? numberText(n) : v.text));
            }
            return text ? &v : nullptr;
        }
        if (m == "boolean" || m == "booleanOnly") {
            if (v.kind == Value::Kind::True || v.kind == Value::Kind::False)
                return &v;
            if (m == "boolean" && text && (v.text == "true" || v.text == "false"))
                return make(Value::boolean(v.text == "true"));
            return nullptr;
        }
        if (m == "numberOnly" && v.kind != Value::Kind::Number)
            return nullptr;
        std::optional<NumberValue> n = numberOf(v);
        if (!n)
            return nullptr;
        if (m == "number" || m == "numberOnly")
            return make(Value::number(numberText(*n)));
        if (m == "double")
            return make(Value::number(numberText(canonicalNumber(n->toDouble()))));
        if (m == "abs")
            return make(
                Value::number(numberText(n->isNegative() ? subtractNumbers(NumberValue::ofInteger(0), *n) : *n)));
        if (m == "ceiling" || m == "floor") {
            NumberValue t = truncNumber(*n, 0);
            if (compareNumbers(t, *n) != 0 && (m == "ceiling") != n->isNegative())
                t = addNumbers(t, NumberValue::ofInteger(m == "ceiling" ? 1 : -1));
            return make(Value::number(numberText(t)));
        }
        return nullptr;
    }

    static size_t utf8Length(const std::string& s)
    {
        size_t n = 0;
        for (unsigned char c : s)
            if ((c & 0xC0) != 0x80)
                ++n;
        return n;
    }

    // -2 when the two cannot be compared; else the order.
    static int compare(const Value& a, const Value& b)
    {
        if (a.kind == Value::Kind::Number && b.kind == Value::Kind::Number) {
            NumberValue x, y;
            if (!tryParseNumberText(a.text, x) || !tryParseNumberText(b.text, y))
                return -2;
            return compareNumbers(x, y);
        }
        if (a.kind == Value::Kind::String && b.kind == Value::Kind::String) {
            const int c = a.text.compare(b.text);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        const bool ab = a.kind == Value::Kind::True || a.kind == Value::Kind::False;
        const bool bb = b.kind == Value::Kind::True || b.kind == Value::Kind::False;
        if (ab && bb)
            return a.kind == b.kind ? 0 : (a.kind == Value::Kind::False ? -1 : 1);
        if (a.kind == Value::Kind::Null && b.kind == Value::Kind::Null)
            return 0;
        return -2;
    }

    Items operand(const Operand& o, const Value& at)
    {
        switch (o.kind) {
        case Operand::Kind::Relative:
            return run(o.steps, Items { &at });
        case Operand::Kind::Absolute:
            return run(o.steps, Items { &root });
        case Operand::Kind::Variable: {
            auto it = vars.find(o.variable);
            if (it == vars.end())
                return {};
            return run(o.steps, Items { &it->second });
        }
        case Operand::Kind::Literal:
            return Items { &o.literal };
        }
        return {};
    }

    static bool likeMatch(std::string_view s, std::string_view p)
    {
        // SQL LIKE: % any run, _ one character
        size_t si = 0, pi = 0, star = std::string_view::npos, mark = 0;
        while (si < s.size()) {
            if (pi < p.size() && (p[pi] == '_' || p[pi] == s[si])) {
                ++si;
                ++pi;
            } else if (pi < p.size() && p[pi] == '%') {
                star = pi++;
                mark = si;
            } else if (star != std::string_view::npos) {
                pi = star + 1;
                si = ++mark;
            } else {
                return false;
            }
        }
        while (pi < p.size() && p[pi] == '%')
            ++pi;
        return pi == p.size();
    }

    // 1 true, 0 false, -1 unknown
    int truth(const Cond& c, const Value& at)
    {
        switch (c.kind) {
        case Cond::Kind::And: {
            const int a = truth(*c.l, at);
            if (a == 0)
                return 0;
            const int b = truth(*c.r, at);
            return b == 0 ? 0 : (a < 0 || b < 0) ? -1 : 1;
        }
        case Cond::Kind::Or: {
            const int a = truth(*c.l, at);
            if (a == 1)
                return 1;
            const int b = truth(*c.r, at);
            return b == 1 ? 1 : (a < 0 || b < 0) ? -1 : 0;
        }
        case Cond::Kind::Not: {
            const int a = truth(*c.l, at);
            return a < 0 ? -1 : 1 - a;
        }
        case Cond::Kind::Exists:
            return operand(c.a, at).empty() ? 0 : 1;
        default:
            break;
        }
        Items left = operand(c.a, at);
        Items right;
        if (c.kind == Cond::Kind::Compare || c.kind == Cond::Kind::HasSubstring || c.kind == Cond::Kind::StartsWith
            || c.kind == Cond::Kind::Like)
            right = operand(c.b, at);
        // Lax: an array operand compares each of its elements.
        auto open = [](Items items) {
            Items out;
            for (const Value* v : items) {
                if (v->kind == Value::Kind::Array)
                    for (const Value& e : v->items)
                        out.push_back(&e);
                else
                    out.push_back(v);
            }
            return out;
        };
        left = open(left);
        right = open(right);
        for (const Value* x : left) {
            if (c.kind == Cond::Kind::LikeRegex || c.kind == Cond::Kind::EqRegex) {
                OracleRegex::Match m;
                if (x->kind == Value::Kind::String && c.regex->find(x->text, 0, m))
                    return 1;
                continue;
            }
            for (const Value* y : right) {
                if (c.kind == Cond::Kind::Compare) {
                    const int k = compare(*x, *y);
                    if (k == -2)
                        continue;
                    const std::string& op = c.op;
                    if ((op == "==" && k == 0) || (op == "!=" && k != 0) || (op == "<" && k < 0)
                        || (op == "<=" && k <= 0) || (op == ">" && k > 0) || (op == ">=" && k >= 0))
                        return 1;
                    continue;
                }
                if (x->kind != Value::Kind::String || y->kind != Value::Kind::String)
                    continue;
                if ((c.kind == Cond::Kind::HasSubstring && x->text.find(y->text) != std::string::npos)
                    || (c.kind == Cond::Kind::StartsWith && x->text.rfind(y->text, 0) == 0)
                    || (c.kind == Cond::Kind::Like && likeMatch(x->text, y->text)))
                    return 1;
            }
        }
        return 0;
    }
};

} // namespace

Path compilePath(std::string_view text)
{
    Path p;
    p.text = std::string(text);
    auto compiled = std::make_shared<CompiledPath>(PathParser(text).parse(p.endsInMethod));
    p.compiled = compiled;
    return p;
}

std::vector<Value> evaluate(const Path& path, const Value& doc, const std::map<std::string, Value>& vars)
{
    Evaluator e(doc, vars);
    Items items = e.run(path.compiled->steps, Items { &doc });
    std::vector<Value> out;
    out.reserve(items.size());
    for (const Value* v : items)
        out.push_back(*v);
    return out;
}

} // namespace engine::fn::json
