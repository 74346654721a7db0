// The filter of the page that deletes stored scripts by name and date: the three fields become conditions on the
// script table with bound values (a name with an apostrophe is just a name) and the date read as DD.MM.YYYY, never
// in the session's date format. The list and the deletion use the same filter, so a deletion removes exactly the
// rows of the names the list showed.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace deploy {

// What the three fields hold; "%" or an empty field sets no condition.
struct ScriptDeleteFields {
    QString below; // "Skripte manjše od:": script names up to this one
    QString like; // "Skripta enaka:": script names beginning with this
    QString until; // "Izvedeno OD:": rows executed up to this date (DD.MM.YYYY)

    bool operator==(const ScriptDeleteFields&) const = default;
};

struct ScriptDeleteFilter {
    QString where; // empty, or " where " and the conditions joined by " and "
    std::vector<std::pair<QString, QVariant>> binds;
    bool dateInvalid = false; // the date field holds no date DD.MM.YYYY: no filter may be used
    bool empty() const { return where.isEmpty(); }
};

ScriptDeleteFilter scriptDeleteFilter(const ScriptDeleteFields& fields);

// The two statements over the filter.
QString scriptDeleteListSql(const ScriptDeleteFilter& filter);
QString scriptDeleteSql(const ScriptDeleteFilter& filter);

// A date typed as DD.MM.YYYY (a day and month of one or two digits are taken too); nullopt when it is none.
std::optional<QString> normalisedDate(const QString& text);

} // namespace deploy
