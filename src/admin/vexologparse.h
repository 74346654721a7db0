// The application's server log as the log viewer shows it: reading it piece by piece from the server function,
// splitting it into events (newest first) with their detail lines, and the list in its saved form.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace admin::vexolog {

// One event of the log: the grid's three columns and the detail lines ("##...") that follow it in the file.
struct Event {
    QString date;   // " dd.mm.yyyy  hh:mi:ss"
    QString user;   // "  user"
    QString action; // "  action"
    QStringList details;
    // The details as the viewer shows them: each line followed by CR LF.
    QString detailText() const;
};

// Splits the log text (lines ending in CR LF or LF; the last line counts also without a break; empty lines are
// skipped) into its events, from the end of the log to its beginning. Detail lines before the first event belong to
// none. An event line: characters 3-4 the day, from character 6 up to the first "/" the time, then "/"-separated
// the user and the action (each only when the "/" after it is there).
QList<Event> parseLog(const QString& text, const QString& month, const QString& year);

// The list in the saved form: the title row, then each event as date TAB user TAB action, each non-empty detail
// line after it preceded by a TAB.
QStringList saveLines(const QList<Event>& events, const QStringList& titles);

// How a read of the log ended.
enum class ReadEnd {
    End,        // "END": the whole log
    Nok,        // "NOK": the server cannot read the log
    EmptyPiece, // an empty or null piece: the server broke the protocol
    TooLarge,   // more than kMaxLogBytes: the read stopped
    Stopped,    // the caller asked to stop
};

constexpr qint64 kMaxLogBytes = 100LL * 1024 * 1024;

struct ReadResult {
    QString text;
    ReadEnd end = ReadEnd::End;
};

// Calls `piece` until "END", "NOK", an empty piece or the limit; `between` runs after each piece (the window pumps
// its events there) and returns false to stop.
ReadResult readLog(const std::function<QString()>& piece, const std::function<bool()>& between = {},
    qint64 maxBytes = kMaxLogBytes);

} // namespace admin::vexolog
