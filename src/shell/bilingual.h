// Messages that exist in both languages of the program. A window shows the text of its language; a run without a
// person (standard error, the error file) says it in the run's language and, in Slovenian, follows it with the
// English text, so that a log read by anyone still says what happened. Messages made of parts keep each language's
// parts together.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace shell {

// A text with %1, %2, ... markers, in English and in Slovenian.
struct BilingualText {
    const char* en;
    const char* sl;
};

// A message filled in both languages. A plain text (a name, a server's message) is the same in both.
struct FilledText {
    FilledText() = default;
    FilledText(const QString& both) // NOLINT(google-explicit-constructor): a plain text is a message in both languages
        : en(both)
        , sl(both)
    {
    }
    FilledText(QString english, QString slovenian)
        : en(std::move(english))
        , sl(std::move(slovenian))
    {
    }
    QString en;
    QString sl;
};

// The text with its markers filled: each language's text with the arguments in that language. An argument holding a
// marker is not filled in again.
FilledText fill(const BilingualText& text, const std::vector<FilledText>& args = {});

// The text a window of this language shows: Slovenian for "SLO", else English.
QString forWindow(const FilledText& text, const QString& language);
// The text a run without a person says: English, or for "SLO" the Slovenian text, " / " and the English one.
QString forRun(const FilledText& text, const QString& language);

} // namespace shell
