// The settings editor's macro page and the user comments window on the demo database: the grids are read when the
// window first shows and never again behind the user's back, a save makes the macros the main window's, rows are
// dragged with their texts; the comments window saves its note and finds it again.
#include "setup_fixture.h"
#include "shell/setup.h"
#include "shell/setupmacros.h"
#include "shell/userComm.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace setuptest;
using shell::TFmSetup;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QStringList column(const QTableWidget* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return out;
}

class MacroPageTest : public SetupTest {
protected:
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name)
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TFmSetup* openOn(const QString& macroFile)
    {
        main->currMacroFile = path(macroFile);
        auto* w = show(new TFmSetup(*main, main.get()));
        // The first activation reads the file into the grids.
        EXPECT_TRUE(waitFor([w] {
            return w->macros->grids().shortcuts().size() > 1 || !w->macros->grids().shortcuts().first().key.isEmpty();
        }));
        return w;
    }
};

TEST_F(MacroPageTest, GridsAreReadOnceAndEditsOutliveAMessageBox)
{
    start();
    writeFile("first.mcr", "#s\r\nselect * from \r\n#u\r\nupdate \r\n/Block\r\nbegin\r\nend;\r\n");
    writeFile("second.mcr", "#d\r\ndelete from \r\n");
    testsupport::ModalAnswers answers;
    QPointer<TFmSetup> w = openOn("first.mcr");
    shell::SetupMacroPage& m = *w->macros;
    w->showShortcuts();
    EXPECT_EQ(m.lbStatus->text(), "Shortcuts");
    EXPECT_EQ(column(m.sgShortCuts, 0), QStringList({ "s", "u" }));
    EXPECT_EQ(column(m.sgShortCuts, 1), QStringList({ "select * from ", "update " }));
    EXPECT_EQ(column(m.sgMacro, 0), QStringList({ "Block" }));

    // An edit, then a message box (a save that fails): the window is activated again and keeps the edit.
    m.sgShortCuts->item(1, 1)->setText("update voxa.");
    m.edShortFile->setText(tmp.path());
    m.spSave->click();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts.first().startsWith("Error on Writing to file " + tmp.path() + " !"));
    w->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(column(m.sgShortCuts, 1), QStringList({ "select * from ", "update voxa." }));
    EXPECT_EQ(m.grids().shortcuts().at(1).text, "update voxa.");

    // Reading another file replaces what the grids hold; nothing of the first file stays.
    m.edShortFile->setText(path("second.mcr"));
    m.btRead->click();
    EXPECT_EQ(column(m.sgShortCuts, 0), QStringList({ "d" }));
    EXPECT_EQ(column(m.sgMacro, 0), QStringList({ "" }));
    EXPECT_EQ(main->currMacroFile, path("second.mcr"));
    // A file that is not there reads nothing: the grids stay for a save under the new name.
    m.edShortFile->setText(path("new.mcr"));
    m.btRead->click();
    EXPECT_EQ(column(m.sgShortCuts, 0), QStringList({ "d" }));
    EXPECT_EQ(main->currMacroFile, path("second.mcr"));
    delete w.data();
}

TEST_F(MacroPageTest, SavedMacrosAreWhatWindowsOpenedLaterUse)
{
    start();
    writeFile("macros.mcr", "#s\r\nselect \r\n/Old\r\nold text\r\n");
    main->currMacroFile = path("macros.mcr");
    main->FormActivate(); // the main window's activation reads the file ...
    main->macroTables = shell::macroTablesFrom(shell::readMacroText(main->currMacros)); // ... and an editor the tables
    ASSERT_EQ(main->macroTables.mcMacroHeader, QStringList({ "Old" }));

    testsupport::ModalAnswers answers;
    QPointer<TFmSetup> w = openOn("macros.mcr");
    shell::SetupMacroPage& m = *w->macros;
    w->showPopupMacros();
    EXPECT_EQ(m.lbStatus->text(), "Macro");
    EXPECT_EQ(m.meMacro->toPlainText(), "old text");
    m.spNew->click();
    ASSERT_EQ(m.sgMacro->rowCount(), 2);
    EXPECT_EQ(m.sgMacro->currentRow(), 1);
    EXPECT_EQ(m.meMacro->toPlainText(), QString()) << "a new macro starts with an empty memo";
    m.sgMacro->item(1, 0)->setText("New one");
    m.meMacro->setPlainText("line 1\nline 2");
    m.spSave->click();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(answers.texts.first(), "ShortCuts/Macros successfully saved");
    EXPECT_EQ(
        readFile("macros.mcr"), QByteArray("#s\r\nselect \r\n/Old\r\nold text\r\n/New one\r\nline 1\r\nline 2\r\n"));
    EXPECT_EQ(main->macroTables.mcMacroHeader, QStringList({ "Old", "New one" }));
    EXPECT_EQ(main->macroTables.stMacro.at(1), "line 1\r\nline 2");
    EXPECT_TRUE(main->currMacros.contains("/New one"));
    delete w.data();
}

TEST_F(MacroPageTest, DraggedRowsTakeTheirTextsAlong)
{
    start();
    writeFile("drag.mcr", "#a\r\n1\r\n/P1\r\nt1\r\n/P2\r\nt2\r\n/P3\r\nt3\r\n");
    testsupport::ModalAnswers answers;
    QPointer<TFmSetup> w = openOn("drag.mcr");
    shell::SetupMacroPage& m = *w->macros;
    w->showPopupMacros();
    m.sgMacro->verticalHeader()->moveSection(0, 2);
    ASSERT_TRUE(waitFor([&m] { return m.sgMacro->item(0, 0) && m.sgMacro->item(0, 0)->text() == "P2"; }));
    EXPECT_EQ(column(m.sgMacro, 0), QStringList({ "P2", "P3", "P1" }));
    EXPECT_EQ(m.sgMacro->currentRow(), 2);
    EXPECT_EQ(m.meMacro->toPlainText(), "t1");
    EXPECT_EQ(m.sgMacro->verticalHeader()->visualIndex(0), 0) << "the header is back in order";

    // The one shortcut row cannot be deleted; the popup rows can.
    w->showShortcuts();
    m.sgShortCuts->setCurrentCell(0, 0);
    m.spDelete->click();
    EXPECT_EQ(m.sgShortCuts->rowCount(), 1);
    w->showPopupMacros();
    m.sgMacro->setCurrentCell(0, 0);
    m.spDelete->click();
    EXPECT_EQ(column(m.sgMacro, 0), QStringList({ "P3", "P1" }));
    EXPECT_EQ(m.meMacro->toPlainText(), "t3");
    EXPECT_TRUE(answers.texts.isEmpty());
    delete w.data();
}

class CommentsTest : public SetupTest { };

TEST_F(CommentsTest, SavesTheNoteAndFindsItAgain)
{
    start();
    QDir().mkpath(path("notes"));
    testsupport::ModalAnswers answers;
    QPointer<shell::TfmComments> w = show(new shell::TfmComments(*main, main.get()));
    EXPECT_EQ(w->windowTitle(), "User Comments");
    EXPECT_EQ(w->fileName(), path("notes") + "/sqlComm.txt");
    EXPECT_EQ(w->meComments->toPlainText(), QString()) << "no note yet";
    w->meComments->setPlainText("Preveri šifrant\nin indekse");
    w->spSaveComments->click();
    w->spExit->click();
    ASSERT_TRUE(waitFor([&w] { return w.isNull(); }));

    // Opened again from the menu (modally), it shows what was saved.
    QString shown;
    answers.handle([&shown](QDialog* d) {
        auto* comments = qobject_cast<shell::TfmComments*>(d);
        if (!comments)
            return false;
        shown = comments->meComments->toPlainText();
        comments->spExit->click();
        return true;
    });
    main->menuItem("mmUserComments")->trigger();
    EXPECT_EQ(shown, "Preveri šifrant\nin indekse");
    EXPECT_TRUE(answers.texts.isEmpty());
}

TEST_F(CommentsTest, WithoutADirectoryTheNoteLivesBesideTheProgram)
{
    start();
    main->currCommentsFile.clear();
    QFile note(exeDir() + "sqlComm.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("line one\r\nline two\r\n");
    note.close();
    testsupport::ModalAnswers answers;
    QPointer<shell::TfmComments> w = show(new shell::TfmComments(*main, main.get()));
    EXPECT_EQ(w->meComments->toPlainText(), "line one\nline two\n");
    w->meComments->appendPlainText("line three");
    ASSERT_TRUE(w->spSaveCommentsClick());
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_EQ(note.readAll(), QByteArray("line one\r\nline two\r\n\r\nline three")) << "the file keeps its line ends";
    delete w.data();
}

TEST_F(CommentsTest, AFailedSaveIsSaidAndKeepsTheText)
{
    start();
    main->currCommentsFile = path("no/such/dir") + "/";
    testsupport::ModalAnswers answers;
    QPointer<shell::TfmComments> w = show(new shell::TfmComments(*main, main.get()));
    w->meComments->setPlainText("keep me");
    EXPECT_FALSE(w->spSaveCommentsClick());
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts.first().startsWith("The comments could not be saved to"));
    EXPECT_EQ(w->meComments->toPlainText(), "keep me");
    delete w.data();
}

} // namespace
