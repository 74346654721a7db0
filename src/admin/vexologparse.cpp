// The server log: reading, events, saved form.
#include "admin/vexologparse.h"

#include <QStringView>

#include <algorithm>

namespace admin::vexolog {

QString Event::detailText() const
{
    QString out;
    for (const QString& d : details)
        out += d + QStringLiteral("\r\n");
    return out;
}

namespace {

Event eventOf(QStringView line, const QString& month, const QString& year)
{
    Event e;
    const QStringView day = line.mid(2, 2);
    const qsizetype slash1 = line.indexOf(QLatin1Char('/'));
    const QStringView time = slash1 < 0 ? line.mid(5) : line.mid(5, std::max<qsizetype>(0, slash1 - 5));
    QStringView user;
    QStringView action;
    if (slash1 >= 0) {
        const QStringView rest = line.mid(slash1 + 1);
        const qsizetype slash2 = rest.indexOf(QLatin1Char('/'));
        if (slash2 >= 0) {
            user = rest.left(slash2);
            const QStringView rest2 = rest.mid(slash2 + 1);
            const qsizetype slash3 = rest2.indexOf(QLatin1Char('/'));
            if (slash3 >= 0)
                action = rest2.left(slash3);
        }
    }
    e.date = QLatin1Char(' ') + day.toString() + QLatin1Char('.') + month + QLatin1Char('.') + year + QStringLiteral("  ")
        + time.toString();
    e.user = QStringLiteral("  ") + user.toString();
    e.action = QStringLiteral("  ") + action.toString();
    return e;
}

} // namespace

QList<Event> parseLog(const QString& text, const QString& month, const QString& year)
{
    QList<Event> events;
    QStringList pending;
    bool haveEvent = false;
    Event current;
    const QStringView all(text);
    qsizetype from = 0;
    while (from < all.size()) {
        qsizetype to = all.indexOf(QLatin1Char('\n'), from);
        if (to < 0)
            to = all.size();
        QStringView line = all.mid(from, to - from);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        from = to + 1;
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("##"))) {
            if (haveEvent)
                current.details.append(line.toString());
            continue;
        }
        if (haveEvent)
            events.append(std::move(current));
        current = eventOf(line, month, year);
        haveEvent = true;
    }
    if (haveEvent)
        events.append(std::move(current));
    std::reverse(events.begin(), events.end());
    return events;
}

QStringList saveLines(const QList<Event>& events, const QStringList& titles)
{
    QStringList out;
    out << titles.join(QLatin1Char('\t'));
    for (const Event& e : events) {
        out << e.date + QLatin1Char('\t') + e.user + QLatin1Char('\t') + e.action;
        for (const QString& d : e.details)
            if (!d.isEmpty())
                out << QLatin1Char('\t') + d;
    }
    return out;
}

ReadResult readLog(const std::function<QString()>& piece, const std::function<bool()>& between, qint64 maxBytes)
{
    ReadResult r;
    qint64 bytes = 0;
    for (;;) {
        const QString p = piece();
        if (p == QLatin1String("END")) {
            r.end = ReadEnd::End;
            return r;
        }
        if (p == QLatin1String("NOK")) {
            r.end = ReadEnd::Nok;
            return r;
        }
        if (p.isEmpty()) {
            r.end = ReadEnd::EmptyPiece;
            return r;
        }
        bytes += p.size();
        if (bytes > maxBytes) {
            r.end = ReadEnd::TooLarge;
            return r;
        }
        r.text += p;
        if (between && !between()) {
            r.end = ReadEnd::Stopped;
            return r;
        }
    }
}

} // namespace admin::vexolog
