#include "develop/statementlist.h"

#include "db/sqltext.h"

#include <algorithm>

namespace develop {

StatementList::StatementList(QString text)
    : script(std::move(text))
{
    const int n = int(script.size());
    const QChar* s = script.constData();
    lineStarts.push_back(0);
    for (int i = 0; i < n; ++i) {
        const bool lineStart = i == 0 || s[i - 1] == QLatin1Char('\n');
        if (lineStart && i > 0)
            lineStarts.push_back(i);
        if (lineStart && s[i] == QLatin1Char('/') && !(i + 1 < n && s[i + 1] == QLatin1Char('*')))
            separators.push_back(i);
    }
}

StatementBounds StatementList::bounds(int index) const
{
    index = std::clamp(index, 0, count() - 1);
    StatementBounds b;
    b.index = index;
    b.start = index == 0 ? 0 : separators[size_t(index - 1)] + 1;
    if (index == count() - 1) {
        b.end = length();
    } else {
        // Up to the line break before the separator's "/".
        int end = separators[size_t(index)];
        if (end > 0 && script.at(end - 1) == QLatin1Char('\n'))
            --end;
        if (end > 0 && script.at(end - 1) == QLatin1Char('\r'))
            --end;
        b.end = std::max(end, b.start);
    }
    return b;
}

StatementBounds StatementList::boundsAt(int caret) const
{
    // The separators before the caret: a caret on a separator's "/" is still above it.
    const auto above = std::lower_bound(separators.begin(), separators.end(), caret);
    return bounds(int(above - separators.begin()));
}

int StatementList::textStart(const StatementBounds& b) const
{
    int from = b.start;
    while (from < b.end) {
        const QChar c = script.at(from);
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            break;
        ++from;
    }
    return from;
}

QString StatementList::statement(const StatementBounds& b) const
{
    const int from = textStart(b);
    return script.mid(from, b.end - from);
}

StatementList::Step StatementList::next(int caret) const
{
    const auto at = std::lower_bound(separators.begin(), separators.end(), caret);
    if (at == separators.end())
        return { length(), bounds(count() - 1) };
    const int after = *at + 1;
    return { after, bounds(int(at - separators.begin()) + 1) };
}

StatementList::Step StatementList::previous(int caret) const
{
    const auto at = std::lower_bound(separators.begin(), separators.end(), caret);
    if (at == separators.begin())
        return { 0, bounds(0) };
    const int separator = *(at - 1);
    return { separator, bounds(int(at - separators.begin()) - 1) };
}

std::vector<StatementBounds> StatementList::runOrder(int caret) const
{
    std::vector<StatementBounds> order;
    int lastCaret = -1;
    while (true) {
        const StatementBounds b = boundsAt(caret);
        if (!statement(b).isEmpty())
            order.push_back(b);
        const Step s = next(caret);
        const bool moved = s.caret != lastCaret;
        lastCaret = s.caret;
        caret = s.caret;
        if (!moved || caret >= length())
            break;
    }
    return order;
}

StatementList::Place StatementList::place(int offset) const
{
    offset = std::clamp(offset, 0, length());
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    const int line = int(after - lineStarts.begin()) - 1;
    return { line, offset - lineStarts[size_t(line)] };
}

int StatementList::offset(int line, int column) const
{
    if (line < 0)
        return 0;
    if (line >= int(lineStarts.size()))
        return length();
    return std::min(lineStarts[size_t(line)] + std::max(column, 0), length());
}

bool returnsRows(const QString& statement)
{
    for (const db::sqltext::Token& t : db::sqltext::tokenize(statement)) {
        if (t.kind == db::sqltext::Token::Kind::Symbol && t.text == QLatin1String("("))
            continue;
        return t.kind == db::sqltext::Token::Kind::Word
            && (t.text == QLatin1String("SELECT") || t.text == QLatin1String("WITH"));
    }
    return false;
}

} // namespace develop
