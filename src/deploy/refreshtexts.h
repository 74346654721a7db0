// The refresh window's texts in English and Slovenian: captions, hints, page titles and the messages of its runs.
// The window was laid out in English only; every text it shows has its Slovenian beside it here.
#pragma once

#include <QString>

namespace deploy {

struct RefreshTexts {
    QString title, source, destination, dbLink, user, table, uniqueKey, uniqueKeyHint, update, del, columnsToTest,
        columnsHint, state, counter, updated, inserted, deleted;
    QString pageRefresh, pageOptions, pageErrors, pageBlock, pageScript, pageHelp;
    QString pipe, pipeHint, errorsOn, errorsOnHint, sequence, sequenceHint, field, sequenceName, procedure;
    QString start, stop, stopHint, commit, rollback, runFile, runFileHint, createPlsql, createPlsqlHint, exit;
    QString dialogTitle;
    // Run messages: %1 the destination table, %2 its counters.
    QString stopped, stoppedLine, endedLine, counters;
    QString errorOnTable, commitFirst, progressNotAvailable, fileUnreadable, fileNotEnded;
    QString pending, running, askOnClose;
    // The run's state as the state label shows it.
    QString stateRunning, stateEnded, stateError, stateStopped;
};

const RefreshTexts& refreshTexts(bool slovenian);

// A message of the block's checks or of the pipe (written in English by the code that makes them) in the window's
// language.
QString refreshMessage(const QString& english, bool slovenian);

} // namespace deploy
