// The reader of an import log: the CREATE TRIGGER statements an import could not run, taken back out of the log so
// that the several-installations window can run them again. The log writes each statement in lines wrapped in
// double quotes, and cuts a long line into pieces of 77 characters or more; the reader joins those pieces again and
// ends a trigger with the END that closes its outermost block.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace deploy {

struct LogTrigger {
    QString statement; // from "CREATE TRIGGER" to the END that closes it, ready to run
    int line = 0; // 1-based line of the log where it begins
    int firstLineLength = 0; // the statement's first line, without its trailing blanks, is this long
    bool complete = true; // false: the log ended (or the next trigger began) before its outermost END

    // The statement's first line, to name it in messages. Kept as a length, not a second string: a log of a
    // hundred thousand triggers then holds each one's text once.
    QString firstLine() const { return statement.left(firstLineLength); }
};

// The triggers of the log, in order. Rules:
// - a line holding "CREATE TRIGGER" (in this case) outside a trigger begins one, from those words on;
// - a line's wrapping quotes (the first non-blank character and a last one) go; a quoted name that needs no
//   quotes ("VZAS2") loses them, so that schema names can be substituted; other double quotes stay; when the
//   trigger's lines are wrapped, a line that is not is the log's own and cuts the trigger off;
// - a line that follows one of 77 or more characters and holds no "END;" continues that line: it is joined to it
//   without a line break and without its leading blanks;
// - BEGIN and END count as words only (not inside a name such as BEGIN_DATE, a string or a comment); END IF, END
//   LOOP and END CASE close no block; the END; (or END name;) that closes the outermost BEGIN ends the trigger.
std::vector<LogTrigger> readImportLog(QStringView text);

// The same triggers handed to `found` one by one as they are read, for a caller that uses each and keeps none.
void forEachTrigger(QStringView text, const std::function<void(LogTrigger&&)>& found);

} // namespace deploy
