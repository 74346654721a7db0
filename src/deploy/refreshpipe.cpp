#include "deploy/refreshpipe.h"

namespace deploy {

namespace {

QString unescaped(const QString& value)
{
    if (!value.contains(QLatin1Char('\\')))
        return value;
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            out += next == QLatin1Char('q') ? QChar(QLatin1Char('?')) : next;
            continue;
        }
        out += value.at(i);
    }
    return out;
}

} // namespace

// Stops well below the 32767 bytes of a VARCHAR2 out bind: a message the block sends is a few hundred bytes at most,
// and any message fits in the 4096 bytes of a pipe buffer.
const QString kReadPipeBatch = QStringLiteral(
    "declare\r\n"
    "  m varchar2(32767);\r\n"
    "  o varchar2(32767);\r\n"
    "begin\r\n"
    "  loop\r\n"
    "    readPipe(:pipe,0,m);\r\n"
    "    exit when m is null;\r\n"
    "    o:=o||to_char(length(m))||':'||m;\r\n"
    "    exit when lengthb(o)>28000;\r\n"
    "  end loop;\r\n"
    "  :outniz:=o;\r\n"
    "end;");

QStringList splitPipeBatch(const QString& batch)
{
    QStringList messages;
    qsizetype at = 0;
    while (at < batch.size()) {
        const qsizetype colon = batch.indexOf(QLatin1Char(':'), at);
        bool ok = false;
        const qsizetype length = colon > at ? batch.mid(at, colon - at).toLongLong(&ok) : 0;
        if (!ok || length <= 0)
            break;
        // The server counts characters: a character outside the BMP is one there and two UTF-16 units here.
        qsizetype end = colon + 1;
        qsizetype n = 0;
        for (; n < length && end < batch.size(); ++n)
            end += batch.at(end).isHighSurrogate() && end + 1 < batch.size() ? 2 : 1;
        if (n < length)
            break;
        messages << batch.mid(colon + 1, end - colon - 1);
        at = end;
    }
    return messages;
}

RefreshPipeMessage parsePipeMessage(const QString& text)
{
    RefreshPipeMessage m;
    if (text.isEmpty())
        return m;
    m.final = text.startsWith(QLatin1Char('/'));
    QString rest = text.mid(2);
    int q;
    while ((q = rest.indexOf(QLatin1Char('?'))) >= 0) {
        // A "?" at the start (the prefix of a message whose "#" was kept) is an empty item.
        if (q > 0)
            m.items << RefreshPipeItem { rest.at(0), unescaped(rest.mid(1, q - 1)) };
        rest = rest.mid(q + 1);
    }
    return m;
}

void RefreshProgress::apply(const RefreshPipeMessage& message)
{
    for (const RefreshPipeItem& item : message.items) {
        switch (item.kind.unicode()) {
        case 'S':
            counter = item.value;
            break;
        case 'U':
            updated = item.value;
            break;
        case 'I':
            inserted = item.value;
            break;
        case 'D':
            deleted = item.value;
            break;
        case '-':
            errors << QStringLiteral("ERROR ON DELETING:   ") + item.value;
            break;
        case '+':
            errors << QStringLiteral("ERROR ON INSERTING:   ") + item.value;
            break;
        default:
            break;
        }
    }
    final = final || message.final;
}

} // namespace deploy
