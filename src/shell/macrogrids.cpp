#include "shell/macrogrids.h"

#include <QFileInfo>

namespace shell {

namespace {

// A grid cell may hold lines typed with any line end; the file's text lines end with CR LF.
QString withCrLf(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

template <typename Row> bool moveRow(QList<Row>& rows, int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= rows.size() || to >= rows.size())
        return false;
    rows.move(from, to);
    return true;
}

} // namespace

MacroGrids::MacroGrids()
    : shortcutRows { ShortcutRow {} }
    , popupRows { PopupRow {} }
{
}

QStringList MacroGrids::readText(const QString& text)
{
    const MacroFileContent content = readMacroText(text);
    shortcutRows.clear();
    popupRows.clear();
    for (const ShortcutMacro& m : content.shortcuts)
        shortcutRows.append({ m.key.isNull() ? QString() : QString(m.key), m.text });
    for (const PopupMacro& m : content.popups)
        popupRows.append({ m.caption, m.text });
    if (shortcutRows.isEmpty())
        shortcutRows.append(ShortcutRow {});
    if (popupRows.isEmpty())
        popupRows.append(PopupRow {});
    return content.problems;
}

MacroReadResult MacroGrids::readFile(const QString& path)
{
    MacroReadResult result;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        result.outcome = MacroReadOutcome::NoFile;
        return result;
    }
    const MacroFileText file = loadMacroFile(path);
    if (!file.ok) {
        result.outcome = MacroReadOutcome::Failed;
        result.error = file.error;
        return result;
    }
    result.problems = readText(file.text);
    fileEncoding = file.encoding;
    fileByteOrderMark = file.byteOrderMark;
    result.outcome = MacroReadOutcome::Read;
    return result;
}

MacroFileContent MacroGrids::content() const
{
    MacroFileContent content;
    for (const ShortcutRow& row : shortcutRows)
        content.shortcuts.append({ row.key.isEmpty() ? QChar() : row.key.at(0), withCrLf(row.text) });
    for (const PopupRow& row : popupRows)
        content.popups.append({ row.caption.left(maxMacroCaption), withCrLf(row.text) });
    return content;
}

bool MacroGrids::saveFile(const QString& path, QString* error) const
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No macro file is named.");
        return false;
    }
    return saveMacroFile(path, text(), fileEncoding, fileByteOrderMark, error);
}

int MacroGrids::addShortcut()
{
    if (shortcutRows.size() >= maxShortcutMacros)
        return -1;
    shortcutRows.append(ShortcutRow {});
    return int(shortcutRows.size()) - 1;
}

int MacroGrids::addPopup()
{
    if (popupRows.size() >= maxPopupMacros)
        return -1;
    popupRows.append(PopupRow {});
    return int(popupRows.size()) - 1;
}

bool MacroGrids::deleteShortcut(int row)
{
    if (shortcutRows.size() < 2 || row < 0 || row >= shortcutRows.size())
        return false;
    shortcutRows.removeAt(row);
    return true;
}

bool MacroGrids::deletePopup(int row)
{
    if (row < 0 || row >= popupRows.size())
        return false;
    // The grid cannot be left without a row: the only one is emptied.
    if (popupRows.size() == 1) {
        const bool wasEmpty = popupRows[0].caption.isEmpty() && popupRows[0].text.isEmpty();
        popupRows[0] = {};
        return !wasEmpty;
    }
    popupRows.removeAt(row);
    return true;
}

bool MacroGrids::moveShortcut(int from, int to)
{
    return moveRow(shortcutRows, from, to);
}

bool MacroGrids::movePopup(int from, int to)
{
    return moveRow(popupRows, from, to);
}

void MacroGrids::setShortcutKey(int row, const QString& key)
{
    if (row >= 0 && row < shortcutRows.size())
        shortcutRows[row].key = key;
}

void MacroGrids::setShortcutText(int row, const QString& text)
{
    if (row >= 0 && row < shortcutRows.size())
        shortcutRows[row].text = text;
}

void MacroGrids::setPopupCaption(int row, const QString& caption)
{
    if (row >= 0 && row < popupRows.size())
        popupRows[row].caption = caption;
}

void MacroGrids::setPopupText(int row, const QString& text)
{
    if (row >= 0 && row < popupRows.size())
        popupRows[row].text = text;
}

} // namespace shell
