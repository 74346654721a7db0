// The settings editor's macro grids apart from the window: reading the macro file, adding, deleting and moving rows,
// and writing the file back in the encoding it was read in.
#include "shell/macrogrids.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace shell;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QStringList captions(const MacroGrids& g)
{
    QStringList out;
    for (const PopupRow& row : g.popups())
        out << row.caption;
    return out;
}

QStringList keys(const MacroGrids& g)
{
    QStringList out;
    for (const ShortcutRow& row : g.shortcuts())
        out << row.key;
    return out;
}

// Reads the text, writes it, reads what was written: the second reading must give what the first did.
MacroGrids readWrittenAgain(const MacroGrids& first)
{
    MacroGrids again;
    again.readText(first.text());
    return again;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class MacroGridFiles : public testsupport::TempDirTest { };

} // namespace

TEST(MacroGrids, StartWithOneEmptyRowInEachGrid)
{
    const MacroGrids g;
    ASSERT_EQ(g.shortcuts().size(), 1);
    ASSERT_EQ(g.popups().size(), 1);
    EXPECT_EQ(g.text(), "#\r\n/\r\n") << "every row is written, an empty one too";
}

TEST(MacroGrids, ReadingAndWritingKeepTheFile)
{
    const struct {
        const char* name;
        QString text;
        QStringList keys;
        QStringList captions;
        QString written; // empty: the text itself
    } cases[] = {
        { "two popup macros", "#s\r\nselect * from \r\n/First\r\nbegin\r\n  null;\r\nend;\r\n/Second\r\nx\r\n", { "s" },
            { "First", "Second" }, {} },
        { "popup before shortcut: shortcuts are written first", "/P\r\np\r\n#k\r\nk\r\n", { "k" }, { "P" },
            "#k\r\nk\r\n/P\r\np\r\n" },
        { "a header of three characters keeps its second", "#abc\r\nx\r\n/C\r\ny\r\n", { "a" }, { "C" },
            "#a\r\nx\r\n/C\r\ny\r\n" },
        { "a caption is cut to 50 characters", "#k\r\nx\r\n/" + QString(60, 'c') + "\r\ny\r\n", { "k" },
            { QString(50, 'c') }, "#k\r\nx\r\n/" + QString(50, 'c') + "\r\ny\r\n" },
        { "LF line ends come back as CR LF", "#k\nx\n/P\ny\nz", { "k" }, { "P" }, "#k\r\nx\r\n/P\r\ny\r\nz\r\n" },
        { "no popup macro: the popup grid's empty row is written", "#k\r\nx\r\n", { "k" }, { "" }, "#k\r\nx\r\n/\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MacroGrids g;
        EXPECT_TRUE(g.readText(c.text).isEmpty());
        EXPECT_EQ(keys(g), c.keys);
        EXPECT_EQ(captions(g), c.captions);
        const QString written = c.written.isEmpty() ? c.text : c.written;
        EXPECT_EQ(g.text(), written);
        // Read and written once more, nothing changes: no empty macro is added a second time.
        EXPECT_EQ(readWrittenAgain(g).text(), written);
    }
}

// A text line cannot begin with "/" or "#": read again, such a line starts a macro of its own.
TEST(MacroGrids, ALineThatLooksLikeAHeaderStartsAMacroWhenReadAgain)
{
    MacroGrids g;
    g.readText("/Block\r\nbegin\r\n");
    g.setPopupText(0, "/* comment */\r\nbegin null; end;");
    const MacroGrids again = readWrittenAgain(g);
    EXPECT_EQ(captions(again), QStringList({ "Block", "* comment */" }));
    EXPECT_EQ(again.popups().at(1).text, "begin null; end;");
}

TEST(MacroGrids, ASecondReadReplacesTheFirst)
{
    MacroGrids g;
    g.readText("#a\r\n1\r\n#b\r\n2\r\n/P1\r\n1\r\n/P2\r\n2\r\n");
    g.readText("#c\r\n3\r\n");
    EXPECT_EQ(keys(g), QStringList({ "c" }));
    EXPECT_EQ(captions(g), QStringList({ "" })) << "an empty popup row, none of the first file's";
    EXPECT_EQ(g.popups().at(0).text, QString());
}

TEST(MacroGrids, MacrosBeyondTheLimitsAreLeftOutAndSaid)
{
    QString text;
    for (int i = 0; i < 52; ++i)
        text += QString("#%1\r\nshortcut %2\r\n").arg(QChar('A' + i % 26)).arg(i + 1);
    for (int i = 0; i < 27; ++i)
        text += QString("/Macro %1\r\nline\r\n").arg(i + 1);
    MacroGrids g;
    const QStringList problems = g.readText(text);
    EXPECT_EQ(g.shortcuts().size(), maxShortcutMacros);
    EXPECT_EQ(g.popups().size(), maxPopupMacros);
    EXPECT_EQ(problems.size(), 4);
    EXPECT_EQ(g.addShortcut(), -1) << "a full grid takes no new row";
    EXPECT_EQ(g.addPopup(), -1);
    EXPECT_EQ(g.shortcuts().size(), maxShortcutMacros);
}

TEST(MacroGrids, NewDeleteAndMove)
{
    MacroGrids g;
    g.readText("#a\r\n1\r\n/P1\r\nt1\r\n/P2\r\nt2\r\n/P3\r\nt3\r\n");

    // Deleting the only shortcut does nothing; with two rows the selected one goes.
    EXPECT_FALSE(g.deleteShortcut(0));
    EXPECT_EQ(keys(g), QStringList({ "a" }));
    EXPECT_EQ(g.addShortcut(), 1);
    g.setShortcutKey(1, "b");
    EXPECT_TRUE(g.deleteShortcut(0));
    EXPECT_EQ(keys(g), QStringList({ "b" }));

    // A moved popup row takes its text along; the rows between shift by one.
    EXPECT_TRUE(g.movePopup(0, 2));
    EXPECT_EQ(captions(g), QStringList({ "P2", "P3", "P1" }));
    EXPECT_EQ(g.popups().at(2).text, "t1");
    EXPECT_EQ(g.popups().at(0).text, "t2");
    EXPECT_FALSE(g.movePopup(1, 1));
    EXPECT_FALSE(g.movePopup(0, 3)) << "no row 3";

    // Deleting moves the rows below up with their texts.
    EXPECT_TRUE(g.deletePopup(0));
    EXPECT_EQ(captions(g), QStringList({ "P3", "P1" }));
    EXPECT_EQ(g.popups().at(0).text, "t3");
    EXPECT_TRUE(g.deletePopup(1));
    // The last popup row is emptied, never removed: a grid keeps one row.
    EXPECT_TRUE(g.deletePopup(0));
    ASSERT_EQ(g.popups().size(), 1);
    EXPECT_EQ(g.popups().at(0).caption, QString());
    EXPECT_EQ(g.popups().at(0).text, QString());
    EXPECT_FALSE(g.deletePopup(0)) << "nothing left to empty";

    const int row = g.addPopup();
    EXPECT_EQ(row, 1);
    g.setPopupCaption(row, "New");
    g.setPopupText(row, "one\ntwo");
    EXPECT_EQ(g.text(), "#b\r\n/\r\n/New\r\none\r\ntwo\r\n");
}

TEST_F(MacroGridFiles, AFileThatIsNotThereLeavesTheGridsAsTheyAre)
{
    MacroGrids g;
    g.readText("#a\r\n1\r\n");
    const MacroReadResult result = g.readFile(path("missing.mcr"));
    EXPECT_EQ(result.outcome, MacroReadOutcome::NoFile);
    EXPECT_EQ(keys(g), QStringList({ "a" }));
    // Saved under the new name, the grids make the file.
    ASSERT_TRUE(g.saveFile(path("missing.mcr")));
    EXPECT_EQ(fileBytes(path("missing.mcr")), QByteArray("#a\r\n1\r\n/\r\n"));
}

TEST_F(MacroGridFiles, RoundTripKeepsTheFilesEncoding)
{
    const QString text = QStringLiteral("#č\r\nizberi šifro\r\n/Žaga\r\nend;\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* encoding;
    } cases[] = {
        { "UTF-8 without a mark", text.toUtf8(), "UTF-8" },
        { "UTF-8 with a mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "UTF-8" },
        { "UTF-16LE with a mark",
            QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
            "UTF-16LE" },
        { "the Windows code page",
            QByteArray("#\xE8\r\nizberi \x9A"
                       "ifro\r\n/\x8E"
                       "aga\r\nend;\r\n"),
            "windows-1250" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("macros.mcr");
        ASSERT_TRUE(writeBytes(file, c.bytes));
        MacroGrids g;
        ASSERT_EQ(g.readFile(file).outcome, MacroReadOutcome::Read);
        EXPECT_EQ(g.encoding(), c.encoding);
        EXPECT_EQ(keys(g), QStringList({ "č" }));
        EXPECT_EQ(captions(g), QStringList({ "Žaga" }));
        ASSERT_TRUE(g.saveFile(file));
        EXPECT_EQ(fileBytes(file), c.bytes) << "the same bytes come back";
    }
}

TEST_F(MacroGridFiles, AFailedSaveKeepsTheGridsAndSaysWhy)
{
    MacroGrids g;
    g.readText("#a\r\n1\r\n/P\r\nq\r\n");
    g.setPopupText(0, "edited");
    QString error;
    EXPECT_FALSE(g.saveFile(tmp.path(), &error)) << "a directory is no file";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(g.saveFile(QString(), &error));
    EXPECT_EQ(g.popups().at(0).text, "edited");
    EXPECT_EQ(keys(g), QStringList({ "a" }));

    // A character the file's code page cannot hold is refused, not written as something else.
    ASSERT_TRUE(writeBytes(path("cp.mcr"), QByteArray("#a\r\n\xE8\r\n")));
    MacroGrids cp;
    ASSERT_EQ(cp.readFile(path("cp.mcr")).outcome, MacroReadOutcome::Read);
    cp.setShortcutText(0, QStringLiteral("\u4E2D"));
    EXPECT_FALSE(cp.saveFile(path("cp.mcr"), &error));
    EXPECT_EQ(fileBytes(path("cp.mcr")), QByteArray("#a\r\n\xE8\r\n")) << "the file is as it was";
}
