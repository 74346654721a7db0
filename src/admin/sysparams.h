// The application's per-partner system parameters (VEXO_UTIL.SISTEMSKI_PARAMETRI) apart from their window: the check
// of an entered value against its parameter's definition, the value fields a definition uses, and the copy of the
// SETUP template's definitions to a partner (new parameters added, changed definitions updated, values kept, nothing
// deleted).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Session;
}

namespace admin {

inline constexpr const char* templatePartner = "SETUP";
// Rows the tool itself makes in the template carry this user code and date.
inline constexpr const char* templateUserCode = "VXT";

inline constexpr const char* sisParQuery = "select rowid,xxx.* from vexo_util.sistemski_parametri xxx\n"
                                           "where  param_partner=:partner and param_ime like :vred";

// The value fields an entry uses: "1", "2", "3" for the value fields and "M" for the memo, anywhere in the text.
struct ValueFields {
    bool value1 = false;
    bool value2 = false;
    bool value3 = false;
    bool memo = false;
    bool operator==(const ValueFields&) const = default;
};
ValueFields usedValueFields(const QString& definition);

// One value against its parameter's type ("C" text, "N" integer, "D" date) and list of allowed values (separated by
// commas; empty allows any). An empty value passes. The messages say what is wrong, both when the type and the list
// refuse it. isDate tells whether a text is a date in the program's short date format.
struct ValueCheck {
    bool ok = true;
    QStringList messages;
};
ValueCheck checkParameterValue(const QString& value, const QString& type, const QString& allowed, bool slovenian,
    const std::function<bool(const QString&)>& isDate);

// An entry as the window posts it: its definition and the values typed.
struct ParameterEntry {
    QString type;
    QString allowed;
    QString definition;
    QString value1, value2, value3, memo;
};
// Checks every value field the definition uses, in the order 1, 2, 3, memo, and stops at the first that fails.
ValueCheck checkEntry(const ParameterEntry& entry, bool slovenian, const std::function<bool(const QString&)>& isDate);

// A parameter's definition: what the template says and a partner's row must agree with.
struct ParameterDefinition {
    QString name;
    QString type;
    QString allowed;
    QString definition;
    bool operator==(const ParameterDefinition&) const = default;
};

// What copying the template to a partner changes: the template's parameters the partner lacks, and those whose
// definition differs there. A parameter only the partner has is never touched.
struct TemplateDiff {
    QList<ParameterDefinition> inserts;
    QList<ParameterDefinition> updates;
    bool empty() const { return inserts.isEmpty() && updates.isEmpty(); }
};
TemplateDiff templateDiff(const QList<ParameterDefinition>& setup, const QList<ParameterDefinition>& partner);

// The template's and the partner's definitions, read in one query. Throws db::OracleError.
struct TemplateDefinitions {
    QList<ParameterDefinition> setup;
    QList<ParameterDefinition> partner;
};
TemplateDefinitions readDefinitions(db::Session& session, const QString& partner);

struct TemplateCopy {
    enum class Outcome { Copied, NothingToDo, EmptyPartner, NotConfirmed, Failed } outcome = Outcome::Failed;
    int inserted = 0;
    int updated = 0;
    QString error; // Failed: the server's message
};

// Copies the template's definitions to the partner and commits. The rows are read once; nothing is written or
// committed when nothing differs. mayCommit is asked before anything is written (the main window's question about
// other windows' pending work). A failure part-way rolls back to a savepoint taken at the start, so the session's
// other work stays as it was.
TemplateCopy copyTemplateToPartner(
    db::Session& session, const QString& partner, const std::function<bool()>& mayCommit = {});

} // namespace admin
