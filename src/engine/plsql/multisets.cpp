// Nested tables as multisets (see multisets.h).
#include "engine/plsql/multisets.h"

#include "engine/plsql/expr_nodes.h"
#include "engine/plsql/values.h"

namespace engine::plsql {

namespace {

// The elements of a collection in subscript order (a NULL collection has none).
std::vector<const Val*> elementsOf(const Val& t)
{
    std::vector<const Val*> out;
    if (t.c)
        for (const auto& [k, v] : t.c->elements)
            out.push_back(&v);
    return out;
}

bool sameElement(const Val& a, const Val& b, bool numeric, Ctx& c)
{
    if (a.v.isNull() || b.v.isNull())
        return a.v.isNull() && b.v.isNull();
    return compareValues(a.v, b.v, numeric, c.s) == 0;
}

bool isNumeric(const PlType& t)
{
    return t.element && t.element->kind == PlKind::Number;
}

Val tableOf(std::vector<Val> elements)
{
    Val r;
    r.c = std::make_shared<Composite>();
    int64_t i = 0;
    for (Val& e : elements)
        r.c->elements.emplace(TableKey { ++i }, std::move(e));
    r.c->size = i;
    return r;
}

std::vector<Val> distinctOf(const std::vector<const Val*>& in, bool numeric, Ctx& c)
{
    std::vector<Val> out;
    for (const Val* e : in) {
        bool seen = false;
        for (const Val& o : out)
            seen = seen || sameElement(o, *e, numeric, c);
        if (!seen)
            out.push_back(copyVal(*e));
    }
    return out;
}

} // namespace

Val CMultiset::eval(Ctx& c) const
{
    Val a = l->eval(c), b = r->eval(c);
    if (!a.c || !b.c)
        return Val {}; // atomically NULL
    const bool numeric = isNumeric(type);
    std::vector<const Val*> left = elementsOf(a), right = elementsOf(b);
    std::vector<Val> out;
    switch (op) {
    case MultisetOp::Union:
        for (const Val* e : left)
            out.push_back(copyVal(*e));
        for (const Val* e : right)
            out.push_back(copyVal(*e));
        break;
    case MultisetOp::Intersect:
    case MultisetOp::Except: {
        // Each element of b matches one element of a at most, so INTERSECT ALL keeps as many copies as both have
        // and EXCEPT ALL takes away as many as b has.
        std::vector<bool> used(right.size(), false);
        for (const Val* e : left) {
            bool matched = false;
            for (size_t j = 0; j < right.size() && !matched; ++j)
                if (!used[j] && sameElement(*e, *right[j], numeric, c))
                    used[j] = matched = true;
            if (matched == (op == MultisetOp::Intersect))
                out.push_back(copyVal(*e));
        }
        break;
    }
    }
    if (distinct) {
        std::vector<const Val*> all;
        for (const Val& e : out)
            all.push_back(&e);
        out = distinctOf(all, numeric, c);
        if (op == MultisetOp::Except) {
            // EXCEPT DISTINCT: the distinct elements of a that b does not hold at all
            std::vector<Val> kept;
            for (Val& e : out) {
                bool inRight = false;
                for (const Val* x : right)
                    inRight = inRight || sameElement(e, *x, numeric, c);
                if (!inRight)
                    kept.push_back(std::move(e));
            }
            out = std::move(kept);
        }
    }
    return tableOf(std::move(out));
}

Val CSetOf::eval(Ctx& c) const
{
    Val a = operand->eval(c);
    if (!a.c)
        return Val {};
    return tableOf(distinctOf(elementsOf(a), isNumeric(type), c));
}

Val CCardinality::eval(Ctx& c) const
{
    Val a = operand->eval(c);
    if (!a.c)
        return Val {};
    return Val { Value::fromInt(static_cast<int64_t>(a.c->elements.size())), nullptr };
}

Val CMultisetTest::eval(Ctx& c) const
{
    int result = -1;
    switch (test) {
    case Test::Empty: {
        Val t = l->eval(c);
        if (t.c)
            result = t.c->elements.empty() ? 1 : 0;
        break;
    }
    case Test::IsASet: {
        Val t = l->eval(c);
        if (t.c) {
            std::vector<const Val*> all = elementsOf(t);
            result = distinctOf(all, isNumeric(l->type), c).size() == all.size() ? 1 : 0;
        }
        break;
    }
    case Test::Member: {
        Val e = l->eval(c), t = r->eval(c);
        if (e.v.isNull() || !t.c || t.c->elements.empty())
            break;
        bool sawNull = false;
        result = 0;
        for (const Val* x : elementsOf(t)) {
            if (x->v.isNull())
                sawNull = true;
            else if (compareValues(e.v, x->v, isNumeric(r->type), c.s) == 0)
                result = 1;
        }
        if (result == 0 && sawNull)
            result = -1;
        break;
    }
    case Test::Submultiset: {
        Val a = l->eval(c), b = r->eval(c);
        if (!a.c || !b.c)
            break;
        std::vector<const Val*> left = elementsOf(a), right = elementsOf(b);
        std::vector<bool> used(right.size(), false);
        result = 1;
        for (const Val* e : left) {
            bool matched = false;
            for (size_t j = 0; j < right.size() && !matched; ++j)
                if (!used[j] && sameElement(*e, *right[j], isNumeric(l->type), c))
                    used[j] = matched = true;
            if (!matched) {
                result = 0;
                break;
            }
        }
        break;
    }
    }
    if (result >= 0 && negated)
        result = 1 - result;
    return boolVal(result);
}

} // namespace engine::plsql
