// The CALL statement with binds: a function's result INTO a bind, IN binds as arguments, and the error stack a
// failing routine leaves. Each case states the Oracle behaviour it checks.
#include "engine_fixture.h"

namespace {

using enginetest::EngineTest;

class CallStatement : public EngineTest {
protected:
    std::unique_ptr<engine::Session> s;
    void SetUp() override
    {
        EngineTest::SetUp();
        s = logOn();
        s->execute("CREATE FUNCTION twice (n IN NUMBER) RETURN NUMBER IS BEGIN RETURN n * 2; END;");
        s->execute("CREATE PACKAGE pk IS FUNCTION greet (who VARCHAR2, how VARCHAR2 DEFAULT 'Hello') "
                   "RETURN VARCHAR2; END;");
        s->execute("CREATE PACKAGE BODY pk IS FUNCTION greet (who VARCHAR2, how VARCHAR2 DEFAULT 'Hello') "
                   "RETURN VARCHAR2 IS BEGIN RETURN how || ' ' || who; END; END;");
        s->execute("CREATE PROCEDURE fail_deep IS BEGIN RAISE_APPLICATION_ERROR(-20002, 'deep'); END;");
        s->execute("CREATE PROCEDURE fail_outer IS BEGIN fail_deep; END;");
    }
    // Runs the CALL with an IN bind :A (text) and an OUT bind :R, and returns :R as text.
    std::string into(const std::string& call, const std::string& a = {})
    {
        std::vector<engine::Bind> binds(2);
        binds[0].name = "A";
        binds[0].value = a.empty() ? engine::Value::null() : engine::Value::fromText(a);
        binds[1].name = "R";
        binds[1].dir = engine::BindDir::Out;
        s->execute(call, binds);
        return binds[1].value.isNull() ? "NULL" : binds[1].value.toString();
    }
};

// Oracle: CALL f(args) INTO :r puts a standalone or packaged function's result in the bind; arguments may be
// binds, named or defaulted.
TEST_F(CallStatement, FunctionResultGoesIntoTheBind)
{
    struct Case {
        const char* name;
        const char* call;
        const char* a;
        const char* expected;
    } cases[] = {
        { "standalone", "CALL twice(21) INTO :r", "", "42" },
        { "bind argument", "CALL twice(:a) INTO :r", "5", "10" },
        { "packaged with default", "CALL pk.greet('you') INTO :r", "", "Hello you" },
        { "named arguments", "CALL pk.greet(how => 'Hi', who => :a) INTO :r", "there", "Hi there" },
        { "schema-qualified", "CALL system.twice(1) INTO :r", "", "2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(into(c.call, c.a), c.expected);
    }
}

// Oracle: a routine's error reaches the caller with the routines' ORA-06512 lines and no line of a block around
// the CALL.
TEST_F(CallStatement, ErrorStackNamesTheRoutinesOnly)
{
    try {
        s->execute("CALL fail_outer()");
        FAIL() << "no error";
    } catch (const engine::Error& e) {
        EXPECT_EQ(e.code(), 20002);
        EXPECT_EQ(e.message(),
            "ORA-20002: deep\nORA-06512: at \"SYSTEM.FAIL_DEEP\", line 1\nORA-06512: at \"SYSTEM.FAIL_OUTER\", line 1");
    }
}

// Oracle (ORA-06576): CALL of a function without INTO, of a procedure with it, or of a name that is no routine.
TEST_F(CallStatement, NotARoutineOfThatKind)
{
    for (const char* call : { "CALL twice(1)", "CALL fail_deep() INTO :r", "CALL no_such_routine() INTO :r" }) {
        SCOPED_TRACE(call);
        EXPECT_EQ(enginetest::codeOf([&] { into(call); }), 6576);
    }
}

// Oracle (ORA-01008): CALL ... INTO a bind the client did not give is the statement's own error, not ORA-06576.
TEST_F(CallStatement, IntoABindNotGiven)
{
    EXPECT_EQ(enginetest::codeOf([&] { s->execute("CALL twice(2) INTO :missing"); }), 1008);
}

} // namespace
