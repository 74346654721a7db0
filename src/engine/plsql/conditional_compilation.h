// PL/SQL's conditional compilation: the preprocessor that runs over a unit's text before it is parsed. Selection
// directives ($IF ... $THEN ... $ELSIF ... $ELSE ... $END) keep the text of the branch whose static condition is
// TRUE, $ERROR ... $END fails the compile with PLS-00179, and inquiry directives ($$NAME) become the literal of their
// value: a flag of PLSQL_CCFLAGS, a predefined one ($$PLSQL_LINE, $$PLSQL_UNIT, ...) or NULL. The text keeps its
// lines: what is left out becomes blanks, so lines (and, but for replaced inquiries, columns) stay where they were.
#pragma once

#include "engine/plsql/ast.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::plsql {

// A value of a static expression: BOOLEAN, PLS_INTEGER, VARCHAR2 or NULL.
struct StaticValue {
    enum class Kind { Null, Boolean, Integer, Text } kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    std::string text;
    static StaticValue ofBool(bool b)
    {
        StaticValue v;
        v.kind = Kind::Boolean;
        v.boolean = b;
        return v;
    }
    static StaticValue ofInt(int64_t i)
    {
        StaticValue v;
        v.kind = Kind::Integer;
        v.integer = i;
        return v;
    }
    static StaticValue ofText(std::string t)
    {
        StaticValue v;
        if (t.empty())
            return v; // '' is NULL
        v.kind = Kind::Text;
        v.text = std::move(t);
        return v;
    }
};

// What the preprocessor reads besides the text.
struct CcEnvironment {
    std::string unitName; // empty for an anonymous block ($$PLSQL_UNIT is NULL there)
    std::string unitOwner;
    std::string unitType; // ANONYMOUS BLOCK, PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TRIGGER, TYPE, TYPE BODY
    std::string ccflags; // PLSQL_CCFLAGS in force for the unit
    std::string release; // the release the database presents, "19.0.0.0.0"
    // The value of a package's static constant named by pkg.name or owner.pkg.name (a BOOLEAN, PLS_INTEGER or
    // VARCHAR2 constant of a package header with a literal value); nothing when there is none.
    std::function<std::optional<StaticValue>(const std::vector<std::string>&)> packageConstant;
};

struct Preprocessed {
    // the text to parse and compile (the input itself when it has no directive); after an error, what was written
    // before it
    std::string text;
    std::optional<CompileError> error;
};

// Runs the preprocessor over text[begin ..]; the text before `begin` is kept as it is.
Preprocessed preprocess(std::string_view text, int begin, const CcEnvironment& env);

// Whether the text may hold a directive (a '$' anywhere): texts without one are compiled as they are.
bool mayHaveDirectives(std::string_view text);

// The flags of a PLSQL_CCFLAGS value, later ones first ("name:value, ..."; names upper case): nothing when the value
// is not of that form.
std::optional<std::vector<std::pair<std::string, StaticValue>>> parseCcflags(const std::string& flags);

// A constant of DBMS_DB_VERSION (VERSION, RELEASE, VER_LE_10_2, ...) for the release the database presents;
// nothing when the release has no such constant.
std::optional<StaticValue> dbVersionConstant(const std::string& release, const std::string& name);

} // namespace engine::plsql
