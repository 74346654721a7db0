// PL/SQL's types as the compiler resolves them: scalars with their constraints, records, collections (associative
// arrays, nested tables, VARRAYs) and REF CURSORs.
#pragma once

#include "engine/engine.h"
#include "engine/types/oratype.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::plsql {

enum class PlKind {
    Number,
    Varchar2,
    Char,
    Date,
    Boolean,
    Long,
    Clob,
    Blob,
    Raw,
    Rowid,
    Record,
    Table,
    RefCursor,
    // datetime_values.h: scale holds the fraction digits, precision an interval's leading digits
    Timestamp,
    TimestampTz,
    TimestampLtz,
    IntervalYM,
    IntervalDS,
};

// The three kinds of collection: an associative array (INDEX BY), a nested table, a VARRAY.
enum class CollKind { Assoc, Nested, Varray };

struct RecordDef;
struct ObjectTypeInfo;
struct CExpr;

struct PlType {
    PlKind kind = PlKind::Varchar2;
    int size = 0; // VARCHAR2/CHAR/RAW length; 0 = the type's maximum
    int precision = 0; // NUMBER(p,s)
    int scale = 0;
    bool scaleDeclared = false;
    bool integerOnly = false; // PLS_INTEGER, BINARY_INTEGER, INTEGER: values are rounded to integers
    bool notNull = false;
    std::shared_ptr<const RecordDef> record; // Record
    std::shared_ptr<const PlType> element; // Table
    bool indexByText = false; // Table INDEX BY VARCHAR2
    CollKind coll = CollKind::Assoc; // Table
    int64_t limit = 0; // VARRAY(n)
    // PLS_INTEGER and its subtypes: values outside -2147483648 .. 2147483647 are ORA-01426, and a range subtype's
    // bounds (NATURAL, POSITIVE, SIGNTYPE) are ORA-06502.
    bool plsInteger = false;
    bool ranged = false; // a subtype's RANGE rangeLow .. rangeHigh
    int64_t rangeLow = 0, rangeHigh = 0;
    std::string name; // a user type's name, for messages
    // Who the declared record or collection type is: values of a collection type are assigned only to variables of
    // the same type, as Oracle checks. Empty for types without a declaration (a %ROWTYPE, a cursor's row).
    std::string typeKey;
    // An object type of the schema (kind Record over its attributes): its methods and where they are compiled.
    std::shared_ptr<const ObjectTypeInfo> object;

    static PlType of(PlKind k)
    {
        PlType t;
        t.kind = k;
        return t;
    }
    static PlType number() { return of(PlKind::Number); }
    static PlType varchar2(int size = 0)
    {
        PlType t = of(PlKind::Varchar2);
        t.size = size;
        return t;
    }
    static PlType date() { return of(PlKind::Date); }
    static PlType boolean() { return of(PlKind::Boolean); }
    static PlType integer()
    {
        PlType t = of(PlKind::Number);
        t.integerOnly = true;
        return t;
    }
    bool isScalar() const { return kind != PlKind::Record && kind != PlKind::Table && kind != PlKind::RefCursor; }
    bool isCollection() const { return kind == PlKind::Table; }
    // A nested table or VARRAY: atomically NULL until constructed, indexed 1 .. its size.
    bool isDenseCollection() const { return kind == PlKind::Table && coll != CollKind::Assoc; }
    bool isText() const
    {
        return kind == PlKind::Varchar2 || kind == PlKind::Char || kind == PlKind::Long || kind == PlKind::Clob
            || kind == PlKind::Rowid;
    }
};

struct RecordDef {
    std::vector<std::string> names;
    std::vector<PlType> types;
    // A declared record type's field defaults (`f NUMBER := 5`), null where a field has none, compiled where the
    // type is declared: at compile level `level` of its unit, or at level 0 of the package `packageUnit` for a
    // package's type, whose state frame is what they read.
    std::vector<std::shared_ptr<const CExpr>> defaults;
    int level = 0;
    int64_t packageUnit = 0;
    bool hasDefaults() const
    {
        for (const auto& d : defaults)
            if (d)
                return true;
        return false;
    }
    int find(const std::string& n) const
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == n)
                return static_cast<int>(i);
        return -1;
    }
};

// Whether two types are of one family (numbers, character types, dates, ...), as overloads are told apart and a
// call's arguments matched to them; records and collections of declared types are of their own type.
inline bool sameFamily(const PlType& a, const PlType& b)
{
    auto family = [](PlKind k) {
        switch (k) {
        case PlKind::Varchar2:
        case PlKind::Char:
        case PlKind::Long:
        case PlKind::Rowid:
            return PlKind::Varchar2;
        case PlKind::Raw:
            return PlKind::Blob;
        default:
            return k;
        }
    };
    if (family(a.kind) != family(b.kind))
        return false;
    if ((a.kind == PlKind::Record || a.kind == PlKind::Table) && !a.typeKey.empty() && !b.typeKey.empty())
        return a.typeKey == b.typeKey;
    return true;
}

// What passing an argument of type `arg` to a parameter of type `param` costs when overloads are told apart: 0 in
// the same family, 1 between DATE and the timestamps (one datetime converts to the other), 2 otherwise.
inline int conversionCost(const PlType& arg, const PlType& param)
{
    if (sameFamily(arg, param))
        return 0;
    auto datetime = [](PlKind k) {
        return k == PlKind::Date || k == PlKind::Timestamp || k == PlKind::TimestampTz || k == PlKind::TimestampLtz;
    };
    return datetime(arg.kind) && datetime(param.kind) ? 1 : 2;
}

// The engine's type of a PL/SQL scalar, for SQL binds and column comparisons.
types::ExprType sqlTypeOf(const PlType& t);
// A PL/SQL scalar type for a column or expression type of SQL.
PlType plTypeOf(const types::ExprType& t);
PlType plTypeOf(const ColumnDesc& c);
OraType oraTypeOf(const PlType& t);
// Oracle's name of the type in messages (NUMBER, VARCHAR2, BOOLEAN ...).
std::string typeName(const PlType& t);

} // namespace engine::plsql
