// What the script window writes to its output pane for each statement: the header block of an unattended run, the
// lines a statement wrote through DBMS_OUTPUT (or "Done"), the error block of a failed statement and the text form
// of a statement that returned no rows. The unattended run's result file is the pane's lines.
#pragma once

#include <QString>
#include <QStringList>

namespace develop {

// 80 "#", the statement's lines, 80 "_".
QStringList statementHeaderLines(const QString& statement);
// The lines the statement wrote, or "Done" when it wrote none.
QStringList statementOutputLines(const QStringList& dbmsOutput);
// "ERROR:", 53 "-", the message's lines, an empty line, "STATEMENT:", 53 "-", the statement's lines.
QStringList statementErrorLines(const QString& message, const QString& statement);
// The text form of a result without columns or rows (a statement that returned none): an empty line of labels and
// the line of 80 "-".
QStringList emptyResultLines();
// The lines of a text, whatever its line ends (LF, CR LF); a final line break adds no empty line.
QStringList textLines(const QString& text);

} // namespace develop
