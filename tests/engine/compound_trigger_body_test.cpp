// Reading the body of a compound trigger into one block (plsql/compound_triggers.cpp): the timing points it has,
// the errors Oracle gives for its shape, and a block that keeps each statement on its line.
#include "engine/engine.h"
#include "engine/plsql/compound_triggers.h"
#include "engine/plsql/parser.h"
#include "engine/plsql/trigger_unit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace engine::plsql;

Unit header()
{
    Unit u;
    u.kind = Unit::Kind::Trigger;
    u.compound = true;
    return u;
}

struct Case {
    const char* name;
    const char* body;
    unsigned sections; // expected timing points (bits 1 << TriggerType)
    const char* error; // expected compile error's start, or the ORA- code thrown, or "" for none
    int errorLine;
};

const Case kCases[] = {
    { "all four timing points with declarations",
        "COMPOUND TRIGGER\n  n NUMBER := 0;\n  PROCEDURE p IS BEGIN NULL; END;\n"
        "BEFORE STATEMENT IS\nBEGIN\n  n := 1;\nEND BEFORE STATEMENT;\n"
        "BEFORE EACH ROW IS\nBEGIN\n  :NEW.a := 1;\nEND BEFORE EACH ROW;\n"
        "AFTER EACH ROW IS\nBEGIN\n  n := n + :OLD.a;\nEXCEPTION WHEN OTHERS THEN NULL;\nEND AFTER EACH ROW;\n"
        "AFTER STATEMENT IS\nBEGIN\n  p;\nEND AFTER STATEMENT;\nEND t;",
        (1u << kBeforeStatement) | (1u << kBeforeRow) | (1u << kAfterRow) | (1u << kAfterStatement), "", 0 },
    { "one section, no declarations", "COMPOUND TRIGGER\nAFTER STATEMENT IS BEGIN NULL; END AFTER STATEMENT;\nEND;",
        1u << kAfterStatement, "", 0 },
    { "instead of each row", "COMPOUND TRIGGER INSTEAD OF EACH ROW IS BEGIN NULL; END INSTEAD OF EACH ROW; END;",
        1u << kInsteadOfRow, "", 0 },
    { "a section twice",
        "COMPOUND TRIGGER\nBEFORE STATEMENT IS BEGIN NULL; END BEFORE STATEMENT;\n"
        "BEFORE STATEMENT IS BEGIN NULL; END BEFORE STATEMENT;\nEND;",
        1u << kBeforeStatement, "PLS-00676", 3 },
    { ":OLD in a statement section", "COMPOUND TRIGGER\nAFTER STATEMENT IS\nBEGIN\n  x := :OLD.a;\nEND AFTER STATEMENT;\nEND;",
        1u << kAfterStatement, "PLS-00679", 4 },
    { "a section ended with another's name",
        "COMPOUND TRIGGER\nBEFORE EACH ROW IS BEGIN NULL;\nEND AFTER EACH ROW;\nEND;", 1u << kBeforeRow, "PLS-00103",
        3 },
    { ":NEW assigned after the row", "COMPOUND TRIGGER AFTER EACH ROW IS BEGIN :NEW.a := 1; END AFTER EACH ROW; END;",
        0, "ORA-04084", 0 },
    { "no sections", "COMPOUND TRIGGER n NUMBER; END;", 0, "ORA-04079", 0 },
    { "no COMPOUND word", "BEGIN NULL; END;", 0, "ORA-25029", 0 },
    { "text after the end", "COMPOUND TRIGGER AFTER STATEMENT IS BEGIN NULL; END AFTER STATEMENT; END; x", 0,
        "ORA-04079", 0 },
};

int lines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CompoundTriggerBody, ReadsSectionsAndErrors)
{
    const Unit h = header();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.error;
        if (expected.rfind("ORA-", 0) == 0) {
            try {
                readCompoundBody(c.body, h);
                ADD_FAILURE() << "no error";
            } catch (const engine::Error& e) {
                EXPECT_EQ(e.message().substr(0, expected.size()), expected);
            }
            continue;
        }
        CompoundBody b = readCompoundBody(c.body, h);
        EXPECT_EQ(b.sections, c.sections);
        if (expected.empty()) {
            ASSERT_FALSE(b.error) << b.error->text;
            // One block, each statement on the line it has in the body.
            EXPECT_EQ(lines(b.blockText), lines(c.body));
            ParseOutput parsed = parseUnit(b.blockText);
            EXPECT_FALSE(parsed.error) << (parsed.error ? parsed.error->text : "") << "\n" << b.blockText;
        } else {
            ASSERT_TRUE(b.error);
            EXPECT_EQ(b.error->text.substr(0, expected.size()), expected);
            EXPECT_EQ(b.error->line, c.errorLine);
        }
    }
}

} // namespace
