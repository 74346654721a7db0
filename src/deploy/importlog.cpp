#include "deploy/importlog.h"

#include "deploy/hostingstatements.h"

#include <cstring>
#include <optional>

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

// Whether a word of the text is the given keyword (written in upper case), in any case.
bool isWord(QStringView w, const char* keyword)
{
    const QLatin1String k(keyword);
    return w.size() == k.size() && w.compare(k, Qt::CaseInsensitive) == 0;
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
            } else if ((c == QLatin1Char('-') || c == QLatin1Char('/')) && pos + 1 >= n) {
                if (!final)
                    return false; // may open a comment with the next piece
                ++pos; // the text's last character opens nothing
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
        if (isWord(w, "BEGIN")) {
            ++depth;
            pos = end;
            return false;
        }
        if (isWord(w, "CASE")) {
            ++cases;
            pos = end;
            return false;
        }
        if (!isWord(w, "END")) {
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
        const auto is = [&label](const char* w) { return isWord(label, w); };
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

// Whether a quoted name needs no quotes: a simple identifier written in upper case, as it would be read unquoted.
bool quotesNeedless(QStringView name)
{
    if (name.isEmpty() || name.size() > 30 || name.at(0) < QLatin1Char('A') || name.at(0) > QLatin1Char('Z'))
        return false;
    for (const QChar c : name)
        if (!(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) && !c.isDigit() && c != QLatin1Char('_')
            && c != QLatin1Char('$') && c != QLatin1Char('#'))
            return false;
    // A reserved word keeps its quotes; the name is looked up without a copy of it.
    return isSimpleIdentifier(QString::fromRawData(name.data(), name.size()));
}

// The quotes of names that need none go ("VZAS2".BT_X becomes VZAS2.BT_X); quotes inside strings and comments and
// around names that need them stay. The text only shrinks, so it is rewritten in its own room.
void dropNeedlessQuotes(QString& text)
{
    QChar* const data = text.data();
    const qsizetype n = text.size();
    qsizetype in = 0; // the next character read
    qsizetype out = 0; // where the next character kept goes; never after `in`
    const auto keep = [&](qsizetype from, qsizetype count) {
        if (out != from)
            std::memmove(static_cast<void*>(data + out), data + from, size_t(count) * sizeof(QChar));
        out += count;
    };
    const QStringView all(data, n);
    while (in < n) {
        // Plain text up to the next character that may begin a string, a comment or a quoted name.
        qsizetype plain = in;
        while (plain < n) {
            const char16_t c = data[plain].unicode();
            if (c == u'\'' || c == u'"' || c == u'-' || c == u'/')
                break;
            ++plain;
        }
        keep(in, plain - in);
        in = plain;
        if (in >= n)
            break;
        const QChar c = data[in];
        const QChar next = in + 1 < n ? data[in + 1] : QChar();
        qsizetype end; // the last character of the string, comment or quoted name kept as it is; n - 1: to the end
        if (c == QLatin1Char('\'')) {
            end = all.indexOf(QLatin1Char('\''), in + 1);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            end = all.indexOf(QLatin1Char('\n'), in);
            if (end > 0)
                --end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            end = all.indexOf(QLatin1String("*/"), in + 2);
            if (end > 0)
                ++end;
        } else if (c == QLatin1Char('"')) {
            end = all.indexOf(QLatin1Char('"'), in + 1);
            if (end > in && quotesNeedless(QStringView(data + in + 1, end - in - 1))) {
                keep(in + 1, end - in - 1);
                in = end + 1;
                continue;
            }
        } else {
            keep(in, 1); // a lone "-" or "/"
            ++in;
            continue;
        }
        if (end < 0)
            end = n - 1;
        keep(in, end - in + 1);
        in = end + 1;
    }
    text.truncate(out);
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

void forEachTrigger(QStringView text, const std::function<void(LogTrigger&&)>& found)
{
    const QStringView createTrigger(u"CREATE TRIGGER");
    bool inside = false;
    bool continued = false;
    bool wrapped = false; // the trigger's lines are wrapped in quotes: a line that is not belongs to the log
    LogTrigger current;
    BlockScanner scanner;
    // The statement being read grows in one buffer that keeps its room from trigger to trigger; each trigger gets
    // a string of its finished text's size alone, so that a long log's triggers take no more room than their text.
    QString statement;
    statement.reserve(4096);

    const auto finish = [&](bool complete) {
        current.complete = complete;
        qsizetype size = statement.size();
        while (size > 0 && isBlank(statement.at(size - 1)))
            --size;
        statement.truncate(size);
        dropNeedlessQuotes(statement);
        current.statement = QString(statement.constData(), statement.size());
        statement.resize(0); // keeps its room
        // The statement begins with CREATE TRIGGER: its first line ends at the first line break.
        qsizetype first = current.statement.indexOf(QLatin1Char('\n'));
        if (first < 0)
            first = current.statement.size();
        current.firstLineLength = int(QStringView(current.statement).left(first).trimmed().size());
        found(std::move(current));
        current = LogTrigger();
        inside = false;
    };

    int lineNo = 0;
    qsizetype from = 0;
    // Where the words CREATE TRIGGER come next in the log, looked for once over the whole text rather than in
    // every line; none left: past the end.
    qsizetype nextCreate = -1;
    while (from <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        QStringView raw = text.mid(from, end - from);
        if (nextCreate < from) {
            nextCreate = text.indexOf(createTrigger, from);
            if (nextCreate < 0)
                nextCreate = text.size() + 1;
        }
        const qsizetype start = nextCreate < end ? nextCreate - from : -1;
        from = end + 1;
        ++lineNo;
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);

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
}

std::vector<LogTrigger> readImportLog(QStringView text)
{
    std::vector<LogTrigger> triggers;
    forEachTrigger(text, [&triggers](LogTrigger&& trigger) { triggers.push_back(std::move(trigger)); });
    return triggers;
}

} // namespace deploy
