// The settings editor's two macro grids apart from the window: the keyboard shortcuts (key, text) and the popup
// macros (caption, text), read from and written to the macro file, with new, delete and move of rows. Each grid
// always has at least one row; the file's encoding is kept so that a save writes the file the way it was read.
#pragma once

#include "shell/macrofile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

struct ShortcutRow {
    QString key; // the key cell as typed; its first character is the key
    QString text; // lines joined with CR LF
};

struct PopupRow {
    QString caption;
    QString text;
};

enum class MacroReadOutcome {
    Read, // the grids now hold the file's macros, and nothing else
    NoFile, // there is no such file: the grids keep what they hold (a save then writes them under the new name)
    Failed, // the file could not be read: the grids keep what they hold
};

struct MacroReadResult {
    MacroReadOutcome outcome = MacroReadOutcome::NoFile;
    QString error; // Failed: why
    QStringList problems; // Read: macros beyond the limits, left out
};

class MacroGrids {
public:
    MacroGrids();

    const QList<ShortcutRow>& shortcuts() const { return shortcutRows; }
    const QList<PopupRow>& popups() const { return popupRows; }

    // Replaces both grids by the macros of the text; a kind the text has none of gets one empty row.
    QStringList readText(const QString& text);
    MacroReadResult readFile(const QString& path);
    // The file as the grids write it: every row, shortcuts first (see writeMacroText).
    MacroFileContent content() const;
    QString text() const { return writeMacroText(content()); }
    // Writes the file in the encoding it was read in (UTF-8 for a file not read yet); the grids stay as they are
    // whatever happens.
    bool saveFile(const QString& path, QString* error = nullptr) const;
    QString encoding() const { return fileEncoding; }

    // A new empty row at the end: its index, or -1 when the grid is full.
    int addShortcut();
    int addPopup();
    // Removes a row, the rows below moving up. The shortcut grid keeps its last row; the popup grid's last row is
    // emptied instead. False when nothing changed.
    bool deleteShortcut(int row);
    bool deletePopup(int row);
    // Moves a row to another place, the rows between shifting by one; a popup row takes its text along.
    bool moveShortcut(int from, int to);
    bool movePopup(int from, int to);

    void setShortcutKey(int row, const QString& key);
    void setShortcutText(int row, const QString& text);
    void setPopupCaption(int row, const QString& caption);
    void setPopupText(int row, const QString& text);

private:
    QList<ShortcutRow> shortcutRows;
    QList<PopupRow> popupRows;
    QString fileEncoding = QStringLiteral("UTF-8");
    bool fileByteOrderMark = false;
};

} // namespace shell
