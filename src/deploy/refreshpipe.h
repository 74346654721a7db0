// The refresh block's progress messages as the refresh window reads them from the pipe: items of a kind letter, a
// value and "?" after a two-character prefix; the final message begins with "/". Values of error items come escaped
// ("\\" for a backslash, "\q" for "?"), so a "?" in a key value never ends an item.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace deploy {

struct RefreshPipeItem {
    QChar kind; // S rows read, U updated, I inserted, D deleted, + failed insert, - failed delete
    QString value;
    bool operator==(const RefreshPipeItem&) const = default;
};

struct RefreshPipeMessage {
    bool final = false;
    QList<RefreshPipeItem> items;
};

// The reader's call: every message waiting on the pipe in one round trip rather than one call per message (the block
// sends one every hundred rows). Each message comes as its length in characters, ":" and its text; an empty text
// means none was waiting. readPipe reads the block's empty first message as none, so a batch ends there too.
extern const QString kReadPipeBatch;

// The messages of one batch in the order sent. A batch cut short (a length beyond its end) keeps the messages before.
QStringList splitPipeBatch(const QString& batch);

// One message as readPipe hands it over (its leading "#" taken off or not); an empty text is no message.
RefreshPipeMessage parsePipeMessage(const QString& text);

// What the window shows of a run: the four counters and the lines of the "Errors" page.
struct RefreshProgress {
    QString counter, updated, inserted, deleted;
    QStringList errors;
    bool final = false;
    void apply(const RefreshPipeMessage& message);
};

} // namespace deploy
