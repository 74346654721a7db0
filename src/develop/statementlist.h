// The statements of the script window's text: statements separated by lines that begin with "/", where the caret's
// statement begins and ends, and the steps to the next and previous statement. One scan of the text finds every
// separator and line start, so stepping through a long script never reads the text again.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace develop {

// Where a statement lies in the text: [start, end). start is the character after a separator's "/" (or 0); end is
// the line break before the next separator's "/" (or the end of the text).
struct StatementBounds {
    int start = 0;
    int end = 0;
    int index = 0; // which statement, from 0
};

class StatementList {
public:
    // Line ends may be LF or CR LF. A separator is a "/" that is the first character of a line; a line that begins
    // with "/*" opens a comment and is no separator. Whatever follows the "/" on its line belongs to the next
    // statement.
    explicit StatementList(QString text = {});

    const QString& text() const { return script; }
    int length() const { return int(script.size()); }
    // The number of statements: one more than the separators.
    int count() const { return int(separators.size()) + 1; }

    // The statement the caret belongs to. A caret at the very start of a separator line belongs to the statement
    // above it; one anywhere after the "/" to the statement below; otherwise the statement around it.
    StatementBounds boundsAt(int caret) const;
    StatementBounds bounds(int index) const;
    // The statement's text without its leading blanks, tabs and line breaks; empty for a statement of nothing else.
    QString statement(const StatementBounds& b) const;
    // Where the statement's own text begins: after the leading blanks, tabs and line breaks (b.end when none).
    int textStart(const StatementBounds& b) const;

    // Next: the caret goes right after the "/" of the first separator at or after it, and the statement below is
    // current; without one, the caret goes to the end of the text and the last statement stays current.
    // Previous: the caret goes to the start of the line of the last separator before it, and the statement above is
    // current; without one, to the start of the text and the first statement.
    struct Step {
        int caret = 0;
        StatementBounds current;
    };
    Step next(int caret) const;
    Step previous(int caret) const;

    // The statements a run of all statements sends, in order, from the one at the caret: each step goes to the next
    // statement until a step leaves the caret where it was or at the end of the text. Statements of nothing but
    // blanks and line breaks (the stretch after a final "/" line) are not sent.
    std::vector<StatementBounds> runOrder(int caret) const;

    // 0-based line and column of a character offset, and back (columns count characters).
    struct Place {
        int line = 0;
        int column = 0;
    };
    Place place(int offset) const;
    int offset(int line, int column) const;

private:
    QString script;
    std::vector<int> separators; // offsets of the separators' "/", ascending
    std::vector<int> lineStarts; // offset of every line's first character, ascending (0 first)
};

// Whether a statement returns rows and is opened as a result set: it begins (after comments) with SELECT or WITH,
// or with a parenthesis that opens a query.
bool returnsRows(const QString& statement);

} // namespace develop
