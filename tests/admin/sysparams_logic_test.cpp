// The system parameters apart from their window: the value check, the value fields a definition uses, and what
// copying the template to a partner changes.
#include "admin/sysparams.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace admin;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Dates as the program reads them in the session format DD.MM.YYYY.
bool isDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("dd.MM.yyyy")).isValid();
}

} // namespace

TEST(SystemParameterValue, IsCheckedAgainstTypeAndAllowedValues)
{
    const struct {
        const char* name;
        const char* value;
        const char* type;
        const char* allowed;
        QStringList slovenian; // empty: the value passes
        QStringList english;
    } cases[] = {
        { "empty passes whatever the definition", "", "N", "8,15", {}, {} },
        { "integer", "30", "N", "", {}, {} },
        { "negative integer", "-4", "N", "", {}, {} },
        { "integer with a letter", "3a", "N", "", { "Vrednost:  '3a'   ni tipa N!" },
            { "Value:  '3a'   is not of type N!" } },
        { "fraction is no integer", "1.5", "N", "", { "Vrednost:  '1.5'   ni tipa N!" },
            { "Value:  '1.5'   is not of type N!" } },
        { "blank is no integer", " 7", "N", "", { "Vrednost:  ' 7'   ni tipa N!" },
            { "Value:  ' 7'   is not of type N!" } },
        { "integer beyond 32 bits", "9999999999", "N", "", { "Vrednost:  '9999999999'   ni tipa N!" },
            { "Value:  '9999999999'   is not of type N!" } },
        { "date in the session format", "31.12.2025", "D", "", {}, {} },
        { "date in another format", "2025-12-31", "D", "", { "Vrednost:  '2025-12-31'   ni tipa D!" },
            { "Value:  '2025-12-31'   is not of type D!" } },
        { "no such day", "31.02.2025", "D", "", { "Vrednost:  '31.02.2025'   ni tipa D!" },
            { "Value:  '31.02.2025'   is not of type D!" } },
        { "text of any kind", "anything, really", "C", "", {}, {} },
        { "a CHAR type keeps its blanks", "x1", "N ", "", { "Vrednost:  'x1'   ni tipa N!" },
            { "Value:  'x1'   is not of type N!" } },
        { "in the list", "USD", "C", "EUR,USD,CHF", {}, {} },
        { "first and last of the list", "EUR", "C", "EUR,USD,CHF", {}, {} },
        { "not in the list", "GBP", "C", "EUR,USD,CHF", { "Vrednost:  'GBP'  ni v definiranih vrednostih!" },
            { "Value:  'GBP'  is not among the defined values!" } },
        { "part of an allowed value is not allowed", "US", "C", "EUR,USD",
            { "Vrednost:  'US'  ni v definiranih vrednostih!" }, { "Value:  'US'  is not among the defined values!" } },
        { "both messages", "x", "N", "8,15,30",
            { "Vrednost:  'x'   ni tipa N!", "Vrednost:  'x'  ni v definiranih vrednostih!" },
            { "Value:  'x'   is not of type N!", "Value:  'x'  is not among the defined values!" } },
        { "integer in the list", "15", "N", "8,15,30", {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ValueCheck slo = checkParameterValue(c.value, c.type, c.allowed, true, isDate);
        EXPECT_EQ(slo.ok, c.slovenian.isEmpty());
        EXPECT_EQ(slo.messages, c.slovenian);
        const ValueCheck eng = checkParameterValue(c.value, c.type, c.allowed, false, isDate);
        EXPECT_EQ(eng.messages, c.english);
    }
}

TEST(SystemParameterValue, FieldsOfADefinition)
{
    const struct {
        const char* definition;
        ValueFields fields;
    } cases[] = {
        { "1", { true, false, false, false } },
        { "13", { true, false, true, false } },
        { "31", { true, false, true, false } },
        { "123", { true, true, true, false } },
        { "M", { false, false, false, true } },
        { "1M", { true, false, false, true } },
        { "m", { false, false, false, false } },
        { "", { false, false, false, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        EXPECT_TRUE(usedValueFields(c.definition) == c.fields);
    }
}

// Every field the definition uses is checked, in the order 1, 2, 3, memo, up to the first that fails.
TEST(SystemParameterValue, EntryChecksTheFieldsItsDefinitionUses)
{
    ParameterEntry e;
    e.type = "N";
    e.allowed = "";
    e.definition = "13";
    e.value1 = "1";
    e.value2 = "not checked: not used";
    e.value3 = "3";
    EXPECT_TRUE(checkEntry(e, false, isDate).ok);
    e.value3 = "three";
    EXPECT_EQ(checkEntry(e, false, isDate).messages, QStringList({ "Value:  'three'   is not of type N!" }));
    e.value1 = "one";
    EXPECT_EQ(checkEntry(e, false, isDate).messages, QStringList({ "Value:  'one'   is not of type N!" }))
        << "stops at the first field that fails";
    e.definition = "M";
    e.memo = "memo";
    EXPECT_EQ(checkEntry(e, false, isDate).messages, QStringList({ "Value:  'memo'   is not of type N!" }))
        << "the memo is a field the definition uses";
}

TEST(SystemParameterTemplate, DiffAddsAndUpdatesButNeverDeletes)
{
    const QList<ParameterDefinition> setup = {
        { "VALUTA", "C", "EUR,USD,CHF", "1" },
        { "DDV", "N", "", "123" },
        { "ZACETEK", "D", "", "1" },
        { "ZAKLEP", "C", "NONE,NEW,GUID", "1" },
        { "ROK", "N", "8,15", "13" },
    };
    const QList<ParameterDefinition> partner = {
        { "VALUTA", "C", "EUR,USD,CHF", "1" }, // the same
        { "DDV", "N ", "", "123" }, // a CHAR type padded with a blank is the same type
        { "ZAKLEP", "C", "NONE,NEW", "1" }, // another list
        { "ROK", "C", "8,15", "13" }, // another type
        { "STARO", "C", "", "1" }, // only the partner has it: it stays
    };
    const TemplateDiff diff = templateDiff(setup, partner);
    ASSERT_EQ(diff.inserts.size(), 1);
    EXPECT_EQ(diff.inserts.at(0).name, "ZACETEK");
    ASSERT_EQ(diff.updates.size(), 2);
    EXPECT_EQ(diff.updates.at(0), setup.at(3));
    EXPECT_EQ(diff.updates.at(1), setup.at(4));

    EXPECT_TRUE(templateDiff(setup, setup).empty()) << "copied twice, the second copy changes nothing";
    EXPECT_EQ(templateDiff(setup, {}).inserts.size(), setup.size());
    EXPECT_TRUE(templateDiff({}, partner).empty());
}
