// The PL/SQL source browser's logic apart from its window: the dictionary statements of the object tree and of a
// source, the filters they are given, a trigger's text rebuilt from the dictionary, and the first line that makes a
// stored source a CREATE OR REPLACE statement the PL/SQL editor can compile.
#pragma once

#include <QString>
#include <QStringList>

namespace develop {

// The object types of the tree, in the order of its root nodes.
inline const QStringList& sourceTypes()
{
    static const QStringList types { QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"),
        QStringLiteral("PACKAGE BODY"), QStringLiteral("TRIGGER") };
    return types;
}

// The owner's units and triggers whose names are like :objekt, by type and name (OBJECT_TYPE, OBJECT_NAME).
inline constexpr const char* sourceObjectsQuery
    = "select object_type,object_name,timestamp from all_objects\r\n"
      "where owner =:upor  and object_name like :objekt and \r\n"
      " object_type in ('PROCEDURE','FUNCTION','PACKAGE','PACKAGE BODY','TRIGGER')\r\n"
      "order by object_type,object_name";
// The same list narrowed to the units whose source has a line like :filter (in upper case); triggers are not listed.
// The source is read once for all the units rather than once per unit.
inline constexpr const char* sourceObjectsWithTextQuery
    = "select o.object_type,o.object_name,o.timestamp from all_objects o,\r\n"
      " (select distinct type,name from all_source where owner=:upor and upper(text) like :filter) s\r\n"
      "where o.owner =:upor  and o.object_name like :objekt and \r\n"
      " o.object_type in ('PROCEDURE','FUNCTION','PACKAGE','PACKAGE BODY') and\r\n"
      " s.type=o.object_type and s.name=o.object_name\r\n"
      "order by o.object_type,o.object_name";
inline constexpr const char* sourceLinesQuery = "select text from all_source\r\n"
                                                "  where owner=:upor and name=:objekt and type=:tip\r\n"
                                                "order by line";
// A trigger under its own owner, as the tree lists it.
inline constexpr const char* triggerQuery = "select * from all_triggers\r\n"
                                            "where owner=:upor and trigger_name=:objekt";

struct SourceListFilter {
    QString objekt; // the name filter with "%" after it
    QString filter; // the text filter in upper case with "%" after it; empty for every object
};
// An empty text filter or "%" alone lists every object; any other matches lines that begin with it (unless it
// begins with "%").
SourceListFilter sourceListFilter(const QString& nameFilter, const QString& textFilter);

// The source rows as lines, without the line breaks the dictionary keeps at their ends.
QStringList sourceLines(const QStringList& rows);

// A trigger as a statement: "CREATE OR REPLACE TRIGGER ", its description (its name given the owner when it has
// none), its WHEN clause when it has one, and its body.
QStringList triggerSource(
    const QString& owner, const QString& description, const QString& whenClause, const QString& body);

// The first line of a stored source as the editor compiles it: "CREATE OR REPLACE  " before it and the owner before
// the unit's name, unless the name carries one; the rest of the line keeps its case. A line that begins with CREATE
// stays as it is; an empty line stays empty.
QString editorFirstLine(const QString& line, const QString& owner);

} // namespace develop
