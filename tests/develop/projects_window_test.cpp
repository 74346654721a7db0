// The projects window on the demo database: a project compiled whole with the file that has compile errors listed,
// a script generated with each file once, a text search that waits for the editor it opened, files inserted from an
// aliased directory stored with the alias, and an alias row typed without its "#".
#include "develop/crScript.h"
#include "develop/editpl.h"
#include "develop/projects.h"
#include "develop/worksheet_navigator.h"
#include "shell/sqleditor.h"
#include "shell/themedgrid.h"
#include "tabletools_fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using testsupport::ModalAnswers;
using testsupport::waitFor;

namespace {

class ProjectsWindow : public tabletools::TableToolsTest {
protected:
    TfmProject* open(const QString& project, const QString& type)
    {
        main->CurrentActiveProject = project;
        main->CurrentActiveType = type;
        EXPECT_TRUE(main->menuItem(QStringLiteral("Project1"))->isEnabled());
        main->menuItem(QStringLiteral("Project1"))->trigger();
        auto* w = newestWindow<TfmProject>();
        EXPECT_TRUE(w);
        return w;
    }
    static QStringList names(TfmProject* w)
    {
        QStringList out;
        db::DataSet* ds = w->quVEXO_PL;
        ds->fetchAll();
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->value(r, ds->fieldIndex(QStringLiteral("NAME"))).toString();
        return out;
    }
    static QList<TfmEditPL*> editors()
    {
        QList<TfmEditPL*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<TfmEditPL*>(w); e && e->isVisible())
                out << e;
        return out;
    }
    // A project TESTS of procedures in a folder of the test's own.
    void makeProject()
    {
        QDir().mkpath(path(QStringLiteral("proj")));
        const auto procedure = [](const char* name, const char* body) {
            return QStringLiteral("CREATE OR REPLACE PROCEDURE VOXA.%1 IS\nBEGIN\n  %2\nEND;\n/\n")
                .arg(QLatin1String(name), QLatin1String(body));
        };
        write(path(QStringLiteral("proj/P_ONE.SQL")), procedure("P_ONE", "NULL;"));
        write(path(QStringLiteral("proj/P_BAD.SQL")), procedure("P_BAD", "x := ;"));
        write(path(QStringLiteral("proj/P_TWO.SQL")), procedure("P_TWO", "NULL;"));
        write(path(QStringLiteral("proj/P_SKIP.SQL")), procedure("P_SKIP", "y := ;"));
        int position = 0;
        for (const char* name : { "P_ONE", "P_BAD", "P_TWO" })
            runCommitted(
                QStringLiteral("insert into vexo_util.vexo_pl values ('TESTS','PROCEDURE',%1,'%2','','%3',null)")
                    .arg(++position)
                    .arg(QLatin1String(name), path(QStringLiteral("proj"))));
        runCommitted(
            QStringLiteral("insert into vexo_util.vexo_pl values ('TESTS','PROCEDURE',100,'P_SKIP','','%1',null)")
                .arg(path(QStringLiteral("proj"))));
    }
};

TEST_F(ProjectsWindow, CompilesAProjectWholeAndListsTheFileWithCompileErrors)
{
    makeProject();
    TfmProject* w = open(QStringLiteral("TESTS"), QStringLiteral("PROCEDURE"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cbActiveProject->currentText(), QStringLiteral("TESTS"));
    ASSERT_EQ(names(w), (QStringList { "P_ONE", "P_BAD", "P_TWO", "P_SKIP" }));
    w->quVEXO_PL->first();
    {
        ModalAnswers answers;
        ASSERT_TRUE(w->btCompileAllClick());
        ASSERT_EQ(w->lastFailures.size(), 1) << w->lastFailures.join('\n').toStdString();
        EXPECT_TRUE(w->lastFailures.first().contains(QLatin1String("P_BAD.SQL")));
        // The failures are said, and the failed file is open in an editor that shows its errors.
        ASSERT_TRUE(waitFor([&] { return !answers.texts.isEmpty(); }));
        EXPECT_TRUE(answers.texts.last().contains(QLatin1String("P_BAD.SQL"))) << answers.texts.last().toStdString();
    }
    const QList<TfmEditPL*> opened = editors();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first()->edStatus->text(), QStringLiteral("NOK"));
    EXPECT_GT(opened.first()->stNapak, 0);
    EXPECT_TRUE(opened.first()->CurrentFile.endsWith(QLatin1String("P_BAD.SQL")));
    EXPECT_EQ(rows(QStringLiteral("select object_name||' '||status from all_objects where owner='VOXA' and "
                                  "object_name in ('P_ONE','P_BAD','P_TWO','P_SKIP') and object_type='PROCEDURE' order by 1")),
        (QStringList { "P_BAD INVALID", "P_ONE VALID", "P_TWO VALID" }))
        << "the file at position 100 is passed over";

    // Started on the second row, the first file is not compiled again.
    runCommitted(QStringLiteral("drop procedure voxa.p_one"));
    w->quVEXO_PL->setRecNo(2);
    {
        ModalAnswers answers;
        ASSERT_TRUE(w->btCompileAllClick());
    }
    EXPECT_TRUE(rows(QStringLiteral("select 1 from all_objects where owner='VOXA' and object_name='P_ONE'")).isEmpty());

    // The demo's own project compiles clean from its kit files.
    closeToolWindows();
    TfmProject* locking = open(QStringLiteral("LOCKING"), QStringLiteral("ALL"));
    ASSERT_TRUE(locking);
    ASSERT_EQ(names(locking), (QStringList { "PCKSEMAPHOR", "PCKSEMAPHORSERVER", "GETSEQUENCE", "OLD_LOCK_TRG" }));
    locking->quVEXO_PL->first();
    ModalAnswers answers;
    ASSERT_TRUE(locking->btCompileAllClick());
    EXPECT_TRUE(locking->lastFailures.isEmpty()) << locking->lastFailures.join('\n').toStdString();
    EXPECT_TRUE(editors().isEmpty());
}

TEST_F(ProjectsWindow, GeneratesAScriptWithEachFileOnceByType)
{
    TfmProject* w = open(QStringLiteral("LOCKING"), QStringLiteral("ALL"));
    ASSERT_TRUE(w);
    // Without a type the script takes packages, functions, procedures, triggers and then the rest.
    w->cbType->setCurrentText(QString());
    TfmCreateScript generator(main.get(), w);
    const develop::GeneratedScript& script = generator.script();
    ASSERT_TRUE(script.ok()) << script.missingFile.toStdString();
    QStringList taken;
    for (const QString& f : script.files)
        taken << f.section(QLatin1Char('\\'), -1);
    EXPECT_EQ(taken, (QStringList { "PCKSEMAPHOR.SQL", "PCKSEMAPHORSERVER.SQL", "GETSEQUENCE.SQL" }));
    EXPECT_TRUE(script.lines.first().startsWith(QLatin1String("CREATE OR REPLACE PACKAGE VOXA.pckSemaphor")));
    EXPECT_EQ(script.lines.last(), QStringLiteral("/"));
    EXPECT_EQ(generator.meScript->toPlainText(), script.lines.join('\n'));
    EXPECT_TRUE(generator.btCreate->isEnabled());

    ModalAnswers answers;
    generator.edDir->setText(path(QStringLiteral("out")));
    QDir().mkpath(path(QStringLiteral("out")));
    EXPECT_FALSE(generator.btCreateClick()) << "no name";
    ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 1; }));
    EXPECT_TRUE(answers.texts.first().contains(QLatin1String("DEFINE SCRIPT NAME!")));
    QTest::keyClicks(generator.edName, QStringLiteral("locking_all"));
    ASSERT_TRUE(generator.btCreateClick());
    EXPECT_EQ(generator.savedFile, path(QStringLiteral("out/LOCKING_ALL.SQL")));
    const QString saved = read(generator.savedFile);
    EXPECT_EQ(saved, script.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_TRUE(answers.texts.last().contains(QLatin1String("SCRIPT IS PREPARED")));
}

TEST_F(ProjectsWindow, SearchWaitsForTheEditorItOpened)
{
    TfmProject* w = open(QStringLiteral("LOCKING"), QStringLiteral("ALL"));
    ASSERT_TRUE(w);
    w->edSearch->setText(QStringLiteral("vexo_version"));
    ModalAnswers answers;
    answers.reply(6); // edit the first file that holds the text
    answers.reply(2); // and end the search at the next one
    w->BitBtn1->click();
    ASSERT_TRUE(waitFor([&] { return editors().size() == 1; }));
    EXPECT_TRUE(w->searchRunning());
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts.first().contains(QLatin1String("EDIT : ")));
    EXPECT_TRUE(answers.texts.first().contains(QLatin1String("PCKSEMAPHOR.SQL")));
    TfmEditPL* searched = editors().first();
    EXPECT_TRUE(searched->CurrentFile.endsWith(QLatin1String("PCKSEMAPHOR.SQL")));

    // Another editor that comes and goes does not move the search on.
    TfmEditPL* other = openEditPL(*main);
    other->close();
    ASSERT_TRUE(waitFor([&] { return !editors().contains(other); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(w->searchRunning());

    // Closing the search's editor goes on with the next file, where Cancel ends it.
    searched->close();
    ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 2; }));
    EXPECT_TRUE(answers.texts.last().contains(QLatin1String("PCKSEMAPHORSERVER.SQL")));
    ASSERT_TRUE(waitFor([&] { return !w->searchRunning(); }));
    EXPECT_TRUE(w->BitBtn1->isEnabled());

    // A search whose window is closed ends with it.
    answers.reply(6);
    w->BitBtn1->click();
    ASSERT_TRUE(waitFor([&] { return editors().size() == 1; }));
    const int asked = int(answers.texts.size());
    w->close();
    editors().first()->close();
    ASSERT_TRUE(waitFor([&] { return editors().isEmpty(); }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.texts.size(), asked);
}

TEST_F(ProjectsWindow, InsertedFilesKeepTheirAliasAndExtension)
{
    TfmProject* w = open(QStringLiteral("LOCKING"), QStringLiteral("PACKAGE"));
    ASSERT_TRUE(w);
    const QString aliased = QDir(driveDir()).filePath(QStringLiteral("QUANDREL/SQL/PCKSEMAPHOR.SQL"));
    ASSERT_TRUE(QFileInfo::exists(aliased)) << aliased.toStdString();
    QDir().mkpath(path(QStringLiteral("other")));
    write(path(QStringLiteral("other/pck_x.pkb")),
        QStringLiteral("CREATE OR REPLACE PACKAGE BODY VOXA.PCK_X IS\nEND;\n/\n"));
    {
        ModalAnswers answers;
        answers.file(aliased);
        ASSERT_TRUE(w->tbInsertClick());
        answers.file(path(QStringLiteral("other/pck_x.pkb")));
        ASSERT_TRUE(w->tbInsertClick());
    }
    EXPECT_EQ(rows(QStringLiteral("select name, file_dir, description, position, type from vexo_util.vexo_pl "
                                  "where project='LOCKING' and description='desc' order by name")),
        (QStringList { "PCKSEMAPHOR|#SQLDIR|desc|1|PACKAGE",
            "pck_x.pkb|" + path(QStringLiteral("other")).toUpper() + "|desc|1|PACKAGE" }));
    // The stored row leads back to its file.
    const QStringList listed = names(w);
    const int row = int(listed.indexOf(QStringLiteral("pck_x.pkb")));
    ASSERT_GE(row, 0) << listed.join(',').toStdString();
    w->quVEXO_PL->setRecNo(row + 1);
    TfmEditPL* editor = w->openInEditor(false);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->meEdit->textLines().first().contains(QLatin1String("PCK_X")));
    EXPECT_FALSE(w->meFileCont->toPlainText().isEmpty()) << "the current row's file is shown";

    // Without a type nothing is inserted, and why is said.
    w->cbType->setCurrentText(QString());
    ModalAnswers answers;
    EXPECT_FALSE(w->tbInsertClick());
    ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 1; }));
    EXPECT_TRUE(answers.texts.first().contains(QLatin1String("DEFINE ACTIVE TYPE")))
        << answers.texts.first().toStdString();
    EXPECT_EQ(answers.fileDialogs, 0);
}

TEST_F(ProjectsWindow, AnAliasTypedWithoutItsMarkIsStoredWithIt)
{
    TfmProject* w = open(QStringLiteral("DIRECTORY"), QStringLiteral("PACKAGE"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cbType->currentText(), QStringLiteral("ALL")) << "the DIRECTORY project takes every type";
    w->dbnProject->button(develop::DataSetNavigator::Button::Insert)->click();
    QTest::keyClicks(w->dbeName, QStringLiteral("newdir"));
    QTest::keyClicks(w->dbeFileDir, QStringLiteral("#drive\\new"));
    EXPECT_FALSE(w->dbgProject->isEnabled()) << "the list waits while a row is edited";
    {
        ModalAnswers answers;
        w->dbnProject->button(develop::DataSetNavigator::Button::Post)->click();
    }
    EXPECT_TRUE(w->dbgProject->isEnabled());
    EXPECT_EQ(rows(QStringLiteral("select name, file_dir, position, type from vexo_util.vexo_pl where "
                                  "project='DIRECTORY' and upper(name) like '%NEWDIR%'")),
        QStringList { "#newdir|#DRIVE\\NEW|-1000|ALL" });

    // A file row without a name is refused and stays in editing.
    w->cbActiveProject->setCurrentText(QStringLiteral("LOCKING"));
    w->dbnProject->button(develop::DataSetNavigator::Button::Insert)->click();
    QTest::keyClicks(w->dbePosition, QStringLiteral("7"));
    ModalAnswers answers;
    w->dbnProject->button(develop::DataSetNavigator::Button::Post)->click();
    ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 1; }));
    EXPECT_TRUE(answers.texts.first().contains(QLatin1String("needs a name")));
    EXPECT_EQ(w->quVEXO_PL->state(), db::DataSet::State::Insert);
    w->dbnProject->button(develop::DataSetNavigator::Button::Cancel)->click();
}

} // namespace
