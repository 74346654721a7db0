#include "develop/plsqlsource.h"

#include "develop/plsqlcompile.h"
#include "develop/scriptoutput.h"

namespace develop {

namespace {

bool identifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

int skipBlanks(const QString& s, int i)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

// The end of the name (plain or in double quotes) that begins at i.
int nameEnd(const QString& s, int i)
{
    if (i < s.size() && s.at(i) == QLatin1Char('"')) {
        const int close = int(s.indexOf(QLatin1Char('"'), i + 1));
        return close < 0 ? int(s.size()) : close + 1;
    }
    while (i < s.size() && identifierChar(s.at(i)))
        ++i;
    return i;
}

// The text with the owner before the name that begins at i, unless the name is already qualified.
QString qualified(const QString& text, int i, const QString& owner)
{
    if (i >= text.size() || owner.isEmpty())
        return text;
    const int end = nameEnd(text, i);
    const int after = skipBlanks(text, end);
    if (end == i || (after < text.size() && text.at(after) == QLatin1Char('.')))
        return text;
    return text.left(i) + quoteIdentifier(owner) + QLatin1Char('.') + text.mid(i);
}

} // namespace

SourceListFilter sourceListFilter(const QString& nameFilter, const QString& textFilter)
{
    SourceListFilter f;
    f.objekt = nameFilter.toUpper() + QLatin1Char('%');
    const QString text = textFilter.trimmed();
    if (!text.isEmpty() && text != QLatin1String("%"))
        f.filter = text.toUpper() + QLatin1Char('%');
    return f;
}

QStringList sourceLines(const QStringList& rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (QString row : rows) {
        while (row.endsWith(QLatin1Char('\n')) || row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        lines << row;
    }
    return lines;
}

QStringList triggerSource(
    const QString& owner, const QString& description, const QString& whenClause, const QString& body)
{
    QString head = description;
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    head = qualified(head, skipBlanks(head, 0), owner);
    QStringList lines = textLines(QStringLiteral("CREATE OR REPLACE TRIGGER ") + head);
    // The description ends before the WHEN clause, which the dictionary keeps apart.
    if (!whenClause.trimmed().isEmpty())
        lines << QStringLiteral("WHEN (") + whenClause.trimmed() + QLatin1Char(')');
    lines << textLines(body);
    return lines;
}

QString editorFirstLine(const QString& line, const QString& owner)
{
    const QString s = line.mid(skipBlanks(line, 0));
    if (s.isEmpty() || s.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive))
        return line;
    // The unit's name follows its type word, or the word BODY after it (a unit named BODY_COUNT is no body).
    int i = nameEnd(s, 0);
    i = skipBlanks(s, i);
    const int secondEnd = nameEnd(s, i);
    if (s.mid(i, secondEnd - i).compare(QLatin1String("BODY"), Qt::CaseInsensitive) == 0)
        i = skipBlanks(s, secondEnd);
    return QStringLiteral("CREATE OR REPLACE  ") + qualified(s, i, owner);
}

} // namespace develop
