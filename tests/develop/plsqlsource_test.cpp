// The source browser's logic: the first line that makes a stored source compilable, a trigger rebuilt from the
// dictionary, the filters of the tree and the source lines without their stored line breaks.
#include "develop/plsqlsource.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorFirstLine, PrefixAndOwner)
{
    struct Case {
        const char* name;
        const char* line;
        const char* owner;
        const char* first;
    };
    const std::vector<Case> cases = {
        { "a package body", "PACKAGE BODY PCK_A IS", "VOXA", "CREATE OR REPLACE  PACKAGE BODY VOXA.PCK_A IS" },
        { "a procedure", "PROCEDURE X IS", "VOXA", "CREATE OR REPLACE  PROCEDURE VOXA.X IS" },
        { "a function with its parameters", "FUNCTION F_X(P NUMBER) RETURN NUMBER IS", "VOXA",
            "CREATE OR REPLACE  FUNCTION VOXA.F_X(P NUMBER) RETURN NUMBER IS" },
        { "a function with a lower-case literal keeps its case",
            "function f_fmt(p varchar2 := 'dd.mm.yyyy') return varchar2 is", "VOXA",
            "CREATE OR REPLACE  function VOXA.f_fmt(p varchar2 := 'dd.mm.yyyy') return varchar2 is" },
        { "a qualified name keeps its owner", "PROCEDURE VOXA.dodeliPravice(pStatement IN VARCHAR2) IS", "VOXA",
            "CREATE OR REPLACE  PROCEDURE VOXA.dodeliPravice(pStatement IN VARCHAR2) IS" },
        { "a name qualified by another owner keeps it", "package body BILDOR.pck_ledger is", "VOXA",
            "CREATE OR REPLACE  package body BILDOR.pck_ledger is" },
        { "a quoted name", "PROCEDURE \"Mixed\" IS", "VOXA", "CREATE OR REPLACE  PROCEDURE VOXA.\"Mixed\" IS" },
        { "a quoted qualified name", "PACKAGE BODY \"VOXA\".\"P\" IS", "VOXA",
            "CREATE OR REPLACE  PACKAGE BODY \"VOXA\".\"P\" IS" },
        { "a unit whose name begins with BODY", "PROCEDURE BODY_COUNT IS", "VOXA",
            "CREATE OR REPLACE  PROCEDURE VOXA.BODY_COUNT IS" },
        { "an owner that needs quotes", "PROCEDURE X IS", "Odd", "CREATE OR REPLACE  PROCEDURE \"Odd\".X IS" },
        { "a trigger's CREATE line stays", "CREATE OR REPLACE TRIGGER VOXA.T_A before insert on VOXA.A", "VOXA",
            "CREATE OR REPLACE TRIGGER VOXA.T_A before insert on VOXA.A" },
        { "an empty line stays empty", "", "VOXA", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(develop::editorFirstLine(QString::fromLatin1(c.line), QString::fromLatin1(c.owner)),
            QString::fromLatin1(c.first));
    }
}

TEST(TriggerSource, DescriptionWhenClauseAndBody)
{
    EXPECT_EQ(develop::triggerSource(QStringLiteral("VOXA"),
                  QStringLiteral("VOXA.ORDERS_NOTE BEFORE UPDATE ON VOXA.ORDERS FOR EACH ROW\n"),
                  QStringLiteral("new.status = 'S'"), QStringLiteral("BEGIN\n  :new.note := 'x';\nEND;\n")),
        (QStringList { "CREATE OR REPLACE TRIGGER VOXA.ORDERS_NOTE BEFORE UPDATE ON VOXA.ORDERS FOR EACH ROW",
            "WHEN (new.status = 'S')", "BEGIN", "  :new.note := 'x';", "END;" }));
    // A description written without an owner gets the trigger's own; no WHEN clause, no WHEN line.
    EXPECT_EQ(
        develop::triggerSource(QStringLiteral("VOXA"), QStringLiteral("orders_touch\nAFTER INSERT ON VOXA.ORDERS\n"),
            QString(), QStringLiteral("BEGIN NULL; END;")),
        (QStringList {
            "CREATE OR REPLACE TRIGGER VOXA.orders_touch", "AFTER INSERT ON VOXA.ORDERS", "BEGIN NULL; END;" }));
}

TEST(SourceList, FiltersAndLines)
{
    struct Case {
        const char* name;
        const char* text;
        const char* filter;
    };
    for (const Case& c : std::vector<Case> {
             { "empty lists everything", "", "" },
             { "% alone lists everything", "%", "" },
             { "a text is upper-cased and matches lines that begin with it", "insert into", "INSERT INTO%" },
             { "a leading % matches anywhere in a line", "%insert into%", "%INSERT INTO%%" },
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(develop::sourceListFilter(QStringLiteral("pck"), QString::fromLatin1(c.text)).filter,
            QString::fromLatin1(c.filter));
    }
    EXPECT_EQ(develop::sourceListFilter(QStringLiteral("pck"), {}).objekt, QStringLiteral("PCK%"));
    EXPECT_EQ(develop::sourceLines({ "PROCEDURE X IS\n", "BEGIN\r\n", "  NULL;", "END;\n" }),
        (QStringList { "PROCEDURE X IS", "BEGIN", "  NULL;", "END;" }));
}

} // namespace
