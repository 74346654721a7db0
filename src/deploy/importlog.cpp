#include "deploy/importlog.h"

#include "deploy/hostingstatements.h"

namespace deploy {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Follows the blocks of a trigger's text as it grows: counts BEGIN and the END that closes a block, as words of the
// PL/SQL text (not inside strings, quoted names or comments). A word or an END at the end of the text so far may
// still go on in the next piece, so the scan stops before it until more text comes.
class BlockScanner {
public:
    // Scans what was appended since the last call; true once the outermost block has closed.
    bool scan(const QString& text, bool final)
    {
        const qsizetype n = text.size();
        while (pos < n) {
            const QChar c = text.at(pos);
            if (lineComment) {
                if (c == QLatin1Char('\n'))
                    lineComment = false;
                ++pos;
                continue;
            }
            if (blockComment) {
                if (c == QLatin1Char('*') && pos + 1 < n && text.at(pos + 1) == QLatin1Char('/')) {
                    blockComment = false;
                    pos += 2;
                } else {
                    ++pos;
                }
                continue;
            }
            if (literal) {
                if (c == QLatin1Char('\''))
                    literal = false; // a doubled quote closes and opens again: the same outcome
                ++pos;
                continue;
            }
            if (quotedName) {
                if (c == QLatin1Char('"'))
                    quotedName = false;
                ++pos;
                continue;
            }
            if (c == QLatin1Char('\'')) {
                literal = true;
                ++pos;
            } else if (c == QLatin1Char('"')) {
                quotedName = true;
                ++pos;
            } else if ((c == QLatin1Char('-') || c == QLatin1Char('/')) && pos + 1 >= n && !final) {
                return false; // may open a comment with the next piece
            } else if (c == QLatin1Char('-') && text.at(pos + 1) == QLatin1Char('-')) {
                lineComment = true;
                pos += 2;
            } else if (c == QLatin1Char('/') && text.at(pos + 1) == QLatin1Char('*')) {
                blockComment = true;
                pos += 2;
            } else if (c.isLetter()) {
                const std::optional<bool> closed = word(text, final);
                if (!closed)
                    return false;
                if (*closed)
                    return true;
            } else {
                ++pos;
            }
        }
        return false;
    }

private:
    // The word at pos: nullopt when it (or what decides about it) may go on in the next piece; true when it closed
    // the outermost block.
    std::optional<bool> word(const QString& text, bool final)
    {
        const qsizetype n = text.size();
        qsizetype end = pos;
        while (end < n && isWordChar(text.at(end)))
            ++end;
        if (end >= n && !final)
            return std::nullopt;
        const QStringView w = QStringView(text).mid(pos, end - pos);
        if (w.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0) {
            ++depth;
            pos = end;
            return false;
        }
        if (w.compare(QLatin1String("CASE"), Qt::CaseInsensitive) == 0) {
            ++cases;
            pos = end;
            return false;
        }
        if (w.compare(QLatin1String("END"), Qt::CaseInsensitive) != 0) {
            pos = end;
            return false;
        }
        // END: what follows decides. END IF and END LOOP close no block; END CASE and the END of a CASE expression
        // close the CASE; END; and END name; close a block.
        qsizetype next = end;
        while (next < n && isBlank(text.at(next)))
            ++next;
        if (next >= n && !final)
            return std::nullopt;
        QStringView label;
        qsizetype afterLabel = next;
        if (next < n && text.at(next).isLetter()) {
            while (afterLabel < n && isWordChar(text.at(afterLabel)))
                ++afterLabel;
            if (afterLabel >= n && !final)
                return std::nullopt;
            label = QStringView(text).mid(next, afterLabel - next);
        }
        const auto is = [&label](const char* w) { return label.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
        if (is("IF") || is("LOOP")) {
            pos = afterLabel;
            return false;
        }
        if (is("CASE") || cases > 0) {
            if (cases > 0)
                --cases;
            pos = is("CASE") ? afterLabel : end;
            return false;
        }
        qsizetype semicolon = label.isEmpty() ? next : afterLabel;
        while (semicolon < n && isBlank(text.at(semicolon)))
            ++semicolon;
        if (semicolon >= n && !final)
            return std::nullopt;
        pos = end;
        if (semicolon >= n || text.at(semicolon) != QLatin1Char(';'))
            return false;
        pos = semicolon + 1;
        --depth;
        return depth <= 0;
    }

    qsizetype pos = 0;
    int depth = 0;
    int cases = 0;
    bool literal = false;
    bool quotedName = false;
    bool lineComment = false;
    bool blockComment = false;
};

// A log line without the quotes the log wraps it in: the first non-blank character and the last one.
QStringView unwrapped(QStringView line)
{
    qsizetype first = 0;
    while (first < line.size() && (line.at(first) == QLatin1Char(' ') || line.at(first) == QLatin1Char('\t')))
        ++first;
    if (first >= line.size() || line.at(first) != QLatin1Char('"'))
        return line;
    QStringView inner = line.mid(first + 1);
    if (inner.endsWith(QLatin1Char('"')))
        inner.chop(1);
    return inner;
}

// The quotes of names that need none go ("VZAS2".BT_X becomes VZAS2.BT_X); quotes inside strings and comments and
// around names that need them stay.
QString withoutNeedlessQuotes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        qsizetype end = -1;
        if (c == QLatin1Char('\'')) {
            end = text.indexOf(QLatin1Char('\''), i + 1);
        } else if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            end = text.indexOf(QLatin1Char('\n'), i);
            if (end > 0)
                --end;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end > 0)
                ++end;
        } else if (c == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            if (close > i) {
                const QString name = text.mid(i + 1, close - i - 1);
                if (isSimpleIdentifier(name) && name == name.toUpper()) {
                    out += name;
                    i = close + 1;
                    continue;
                }
            }
            end = close;
        } else {
            out += c;
            ++i;
            continue;
        }
        // A string, comment or quoted name that needs its quotes: as it is, to its end.
        if (end < 0)
            end = n - 1;
        out += QStringView(text).mid(i, end - i + 1);
        i = end + 1;
    }
    return out;
}

qsizetype leadingBlanks(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s.at(i) == QLatin1Char(' ') || s.at(i) == QLatin1Char('\t')))
        ++i;
    return i;
}

constexpr qsizetype wrappedLineLength = 77;

} // namespace

std::vector<LogTrigger> readImportLog(QStringView text)
{
    const QLatin1String createTrigger("CREATE TRIGGER");
    std::vector<LogTrigger> triggers;
    bool inside = false;
    bool continued = false;
    bool wrapped = false; // the trigger's lines are wrapped in quotes: a line that is not belongs to the log
    LogTrigger current;
    BlockScanner scanner;
    // The statement being read grows in one buffer that keeps its room from trigger to trigger; each trigger keeps
    // only its finished text, so the heap is not strewn with the room each statement outgrew.
    QString statement;
    statement.reserve(4096);

    const auto finish = [&](bool complete) {
        current.complete = complete;
        while (!statement.isEmpty() && isBlank(statement.back()))
            statement.chop(1);
        current.statement = withoutNeedlessQuotes(statement);
        statement.resize(0); // keeps its room
        current.firstLine = current.statement.section(QLatin1Char('\n'), 0, 0).trimmed();
        triggers.push_back(std::move(current));
        current = LogTrigger();
        inside = false;
    };

    int lineNo = 0;
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        QStringView raw = text.mid(from, end - from);
        from = end + 1;
        ++lineNo;
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);

        const qsizetype start = raw.indexOf(createTrigger);
        if (start >= 0) {
            if (inside)
                finish(false);
            inside = true;
            scanner = BlockScanner();
            current.line = lineNo;
            QStringView piece = raw.mid(start);
            wrapped = unwrapped(raw).size() != raw.size();
            if (wrapped && piece.endsWith(QLatin1Char('"')))
                piece.chop(1);
            statement.resize(0);
            statement += piece;
        } else if (inside && wrapped && unwrapped(raw).size() == raw.size()) {
            // The log goes on with its own lines: the trigger was cut off.
            finish(false);
            if (end >= text.size())
                break;
            continue;
        } else if (inside) {
            const QStringView piece = unwrapped(raw);
            if (continued && !piece.contains(QLatin1String("END;"), Qt::CaseInsensitive)) {
                statement += piece.mid(leadingBlanks(piece));
            } else {
                statement += QLatin1Char('\n');
                statement += piece;
            }
        } else {
            if (end >= text.size())
                break;
            continue;
        }
        continued = raw.size() >= wrappedLineLength;
        if (scanner.scan(statement, false))
            finish(true);
        if (end >= text.size())
            break;
    }
    if (inside)
        finish(scanner.scan(statement, true));
    return triggers;
}

} // namespace deploy
