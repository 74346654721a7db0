// Oracle's operators on nested tables as multisets: MULTISET UNION, INTERSECT and EXCEPT [ALL | DISTINCT], SET,
// CARDINALITY, [NOT] MEMBER OF, [NOT] SUBMULTISET OF, IS [NOT] EMPTY and IS [NOT] A SET. Elements match when they
// compare equal; two NULL elements count as the same element, as Oracle's multiset operators treat them.
#pragma once

#include "engine/plsql/nodes.h"

namespace engine::plsql {

enum class MultisetOp { Union, Intersect, Except };

// a op b: a new nested table of a's type (NULL when either is NULL), elements in the order of a, then b's.
struct CMultiset : CExpr {
    MultisetOp op = MultisetOp::Union;
    bool distinct = false;
    CExprPtr l, r;
    Val eval(Ctx& c) const override;
};

// SET(t): t without its duplicates; CARDINALITY(t): its number of elements (NULL for a NULL table).
struct CSetOf : CExpr {
    CExprPtr operand;
    Val eval(Ctx& c) const override;
};
struct CCardinality : CExpr {
    CExprPtr operand;
    Val eval(Ctx& c) const override;
};

// e [NOT] MEMBER OF t, a [NOT] SUBMULTISET OF b, t IS [NOT] EMPTY, t IS [NOT] A SET: BOOLEAN, NULL when the answer
// depends on a NULL.
struct CMultisetTest : CExpr {
    enum class Test { Member, Submultiset, Empty, IsASet } test = Test::Member;
    bool negated = false;
    CExprPtr l, r; // r: the table of MEMBER OF and SUBMULTISET OF
    Val eval(Ctx& c) const override;
};

} // namespace engine::plsql
