// A table's constructors apart from their window: its primary key, indexes, referential, unique and check
// constraints and triggers as the node texts of six groups, read from the dictionary with the owner and table bound.
// A database-link suffix, when given, must be "@" and a name, and is appended to each dictionary view.
#pragma once

#include "shell/bilingual.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Session;
}

namespace develop {

// The six groups in the order the tree shows them.
enum class ConstructorGroup { PrimaryKey, Indices, Referential, Unique, Check, Triggers };
inline constexpr int constructorGroupCount = 6;
// "primary key ", "indices", "referential constraint", "unique constraints", "check constraint", "triggers".
QString constructorGroupText(ConstructorGroup group);

struct TableConstructors {
    QList<QStringList> groups = QList<QStringList>(constructorGroupCount); // node texts per group
    QStringList& operator[](ConstructorGroup g) { return groups[int(g)]; }
    const QStringList& operator[](ConstructorGroup g) const { return groups[int(g)]; }
};

// Why a link suffix cannot be used; none for an empty one or "@" followed by a name (dots allowed between parts).
std::optional<shell::FilledText> linkSuffixProblem(const QString& suffix);

// The node texts of one constraint row (type P, R, U or C; none for other types).
std::optional<QString> constraintNode(const QString& type, const QString& owner, const QString& name,
    const QString& columns, const QString& rConstraint, const QString& deleteRule, const QString& searchCondition);
// An index: owner.name, its columns in parentheses, and UNIQUE or NONUNIQUE.
QString indexNode(const QString& owner, const QString& name, const QString& columns, const QString& uniqueness);

// Reads the constructors of owner.table (names as the dictionary holds them) through the link suffix (checked by
// the caller).
TableConstructors readTableConstructors(
    db::Session& session, const QString& owner, const QString& table, const QString& linkSuffix = {});

} // namespace develop
