// Object types in PL/SQL: how the parser reads a type's methods (the SELF parameter Oracle gives them), and the
// compile errors Oracle reports for their misuse, checked by their PLS text (the case files see only ORA-06550).
#include "engine/plsql/parser.h"
#include "engine_fixture.h"

namespace {

using enginetest::EngineTest;

// Oracle: a MEMBER function's SELF is IN, a MEMBER procedure's and a constructor's IN OUT, a STATIC method has none;
// a constructor returns the type (RETURN SELF AS RESULT); a SELF declared explicitly is kept as written.
TEST(PlsqlObjectTypeParser, MethodsGetTheirSelfParameter)
{
    using engine::plsql::Param;
    using engine::plsql::Subprogram;
    engine::plsql::ParseOutput out = engine::plsql::parseUnit(
        "TYPE t AS OBJECT (a NUMBER, b VARCHAR2(5),\n"
        "  MEMBER FUNCTION f(x NUMBER) RETURN NUMBER,\n"
        "  MEMBER PROCEDURE p,\n"
        "  STATIC FUNCTION s RETURN t,\n"
        "  CONSTRUCTOR FUNCTION t(a NUMBER) RETURN SELF AS RESULT,\n"
        "  MAP MEMBER FUNCTION m RETURN NUMBER,\n"
        "  MEMBER FUNCTION g(SELF IN OUT NOCOPY t) RETURN NUMBER) NOT FINAL;");
    ASSERT_FALSE(out.error.has_value()) << out.error->text;
    const engine::plsql::Unit& u = *out.unit;
    EXPECT_TRUE(u.objectType);
    EXPECT_FALSE(u.finalType);
    ASSERT_EQ(u.attributes.size(), 2u);
    ASSERT_EQ(u.decls.size(), 6u);
    const struct {
        const char* name;
        Subprogram::Method kind;
        size_t params;
        bool self;
        Param::Mode selfMode;
    } expected[] = { { "F", Subprogram::Method::Member, 2, true, Param::Mode::In },
        { "P", Subprogram::Method::Member, 1, true, Param::Mode::InOut },
        { "S", Subprogram::Method::Static, 0, false, Param::Mode::In },
        { "T", Subprogram::Method::Constructor, 2, true, Param::Mode::InOut },
        { "M", Subprogram::Method::Member, 1, true, Param::Mode::In },
        { "G", Subprogram::Method::Member, 1, true, Param::Mode::InOut } };
    for (size_t i = 0; i < u.decls.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const Subprogram& sp = *u.decls[i].subprogram;
        EXPECT_EQ(sp.name, expected[i].name);
        EXPECT_EQ(sp.method, expected[i].kind);
        ASSERT_EQ(sp.params.size(), expected[i].params);
        if (expected[i].self) {
            EXPECT_EQ(sp.params[0].name, "SELF");
            EXPECT_EQ(sp.params[0].mode, expected[i].selfMode);
        }
    }
    EXPECT_TRUE(u.decls[4].subprogram->mapMethod);
    ASSERT_EQ(u.decls[3].subprogram->returnType.name.size(), 1u);
    EXPECT_EQ(u.decls[3].subprogram->returnType.name[0], "T");

    // Oracle: a constructor must carry the type's name (PLS-00768).
    out = engine::plsql::parseUnit("TYPE t AS OBJECT (a NUMBER, CONSTRUCTOR FUNCTION u RETURN SELF AS RESULT)");
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->text.substr(0, 10), "PLS-00768:");
}

class PlsqlObjectTypes : public EngineTest {
protected:
    std::unique_ptr<engine::Session> s;
    void SetUp() override
    {
        EngineTest::SetUp();
        s = logOn();
        s->execute("CREATE TYPE pot AS OBJECT (a NUMBER, b VARCHAR2(5), MEMBER FUNCTION f RETURN NUMBER, "
                   "MEMBER PROCEDURE p, STATIC FUNCTION s RETURN NUMBER)");
        s->execute("CREATE TYPE BODY pot AS MEMBER FUNCTION f RETURN NUMBER IS BEGIN RETURN a; END; "
                   "MEMBER PROCEDURE p IS BEGIN a := a + 1; END; "
                   "STATIC FUNCTION s RETURN NUMBER IS BEGIN RETURN 42; END; END;");
    }
    // The second line of the error a block fails with (the PLS error under ORA-06550), or "ok".
    std::string compileError(const std::string& block)
    {
        try {
            s->execute(block);
            return "ok";
        } catch (const engine::Error& e) {
            const std::string& m = e.message();
            const size_t nl = m.find('\n');
            if (nl == std::string::npos)
                return m;
            return m.substr(nl + 1, m.find('\n', nl + 1) - nl - 1);
        }
    }
};

// Oracle's compile errors for objects misused in PL/SQL.
TEST_F(PlsqlObjectTypes, MisuseGivesOraclesCompileErrors)
{
    const struct {
        const char* name;
        const char* block;
        const char* expected;
    } cases[] = {
        { "compare without MAP or ORDER", "DECLARE x pot := pot(1, 'a'); BEGIN IF x = x THEN NULL; END IF; END;",
            "PLS-00526: A MAP or ORDER function is required for comparing objects in PL/SQL" },
        { "default constructor short of an attribute", "DECLARE x pot := pot(1); BEGIN NULL; END;",
            "PLS-00306: wrong number or types of arguments in call to 'POT'" },
        { "unknown attribute", "DECLARE x pot := pot(1, 'a'); n NUMBER; BEGIN n := x.c; END;",
            "PLS-00302: component 'C' must be declared" },
        { "static method through an object", "DECLARE x pot := pot(1, 'a'); n NUMBER; BEGIN n := x.s(); END;",
            "PLS-00587: a static method cannot be invoked on an instance value" },
        { "member method through the type", "DECLARE n NUMBER; BEGIN n := pot.f(); END;",
            "PLS-00306: wrong number or types of arguments in call to 'F'" },
        { "type name as a value", "DECLARE n NUMBER; BEGIN n := pot; END;",
            "PLS-00330: invalid use of type name or subtype name" },
        { "procedure on a constant", "DECLARE x CONSTANT pot := pot(1, 'a'); BEGIN x.p; END;",
            "PLS-00363: expression 'SELF' cannot be used as an assignment target" },
        { "another type assigned", "DECLARE TYPE r IS RECORD (a NUMBER, b VARCHAR2(5)); x pot; y r; BEGIN x := y; END;",
            "PLS-00382: expression is of wrong type" },
        { "static, member and attribute used right", "DECLARE x pot := pot(1, 'a'); n NUMBER; BEGIN x.p; "
            "n := x.f() + pot.s() + x.a; IF n <> 46 THEN RAISE_APPLICATION_ERROR(-20001, n); END IF; END;", "ok" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compileError(c.block), c.expected);
    }
}

} // namespace
