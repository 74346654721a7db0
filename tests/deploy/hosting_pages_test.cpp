// The several-installations window's other pages on the demo database: what each installation ran, failed or lacks;
// its end users and the take-over of its application users; its invalid objects and their errors; the repairs from
// the import logs, the audit units and the copy of an imported script table; the deletion of stored scripts.
#include "deploy/execScr.h"
#include "deploy/hostingdeletepage.h"
#include "deploy/hostingerrorspage.h"
#include "deploy/hostinginvalidpage.h"
#include "deploy/hostinglogpage.h"
#include "deploy/hostingscriptspage.h"
#include "deploy/hostinguserspage.h"
#include "hosting_fixture.h"
#include "shell/localmessagedlg.h"
#include "shell/themedgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using Button = develop::DataSetNavigator::Button;

namespace {

class HostingPages : public hostingtest::HostingWindowTest {
protected:
    // The values of one column over every row of a data set, from its first row.
    static QStringList column(db::DataSet* ds, const char* field)
    {
        QStringList out;
        ds->fetchAll();
        for (int recNo = 1; recNo <= ds->recordCount(); ++recNo) {
            ds->setRecNo(recNo);
            out << ds->fieldValue(QString::fromLatin1(field)).toString();
        }
        return out;
    }
    static bool locate(db::DataSet* ds, const char* field, const QString& value)
    {
        ds->fetchAll();
        for (int recNo = 1; recNo <= ds->recordCount(); ++recNo) {
            ds->setRecNo(recNo);
            if (ds->fieldValue(QString::fromLatin1(field)).toString() == value)
                return true;
        }
        return false;
    }
    template <class Page>
    Page* show(Page* page)
    {
        window->pcMU->setCurrentWidget(page);
        return page;
    }
};

TEST_F(HostingPages, ExecutedScriptsShowFailedRowsAndMissingScripts)
{
    testsupport::ModalAnswers person;
    open();
    deploy::HostingScriptsPage* p = show(window->tsIzvedeneSkripte);
    // The page opens on the day of the newest row an installation ran (VOXA's scripts of today); three days back
    // the installations' runs show, with errors and unexecuted rows.
    EXPECT_EQ(p->eddatumOD->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    p->eddatumOD->setText(QDate::currentDate().addDays(-3).toString(QStringLiteral("dd.MM.yyyy")));
    p->btOsvezi->click();
    EXPECT_TRUE(column(p->quSkripte, "SCRIPT_NAME").contains(QLatin1String("V0701_CUSTOMERS")));
    EXPECT_EQ(column(p->quInstall, "USERNAME"), QStringList({ "VZAS2" }));
    ASSERT_TRUE(locate(p->quInstall, "USERNAME", QStringLiteral("VZAS2")));
    EXPECT_EQ(column(p->quNapake, "SCRIPT_STAT"), QStringList({ "E", "N", "N" }));
    p->quNapake->first();
    EXPECT_EQ(p->dbmNapaka->toPlainText(), "ORA-00942: table or view does not exist");
    EXPECT_EQ(p->dbmSkripta->toPlainText(), "ALTER TABLE VZAS2.CUSTOMERS ADD (PHONE VARCHAR2(20))");

    // Executed rows too, ordered by the user name.
    p->cbIzvedeno->setChecked(true);
    p->cbZap->setCurrentIndex(1);
    p->btOsvezi->click();
    EXPECT_EQ(column(p->quInstall, "USERNAME"), QStringList({ "VZAS1", "VZAS2" }));

    // ZAS3 ran nothing of V0701: the missing scripts name it, without statuses or the two memos.
    p->edSkripte->setText(QStringLiteral("V0701"));
    p->rbManjkajoce->click();
    p->btOsvezi->click();
    EXPECT_EQ(column(p->quInstall, "USERNAME"), QStringList({ "VZAS3" }));
    EXPECT_EQ(column(p->quNapake, "SCRIPT_NAME"), QStringList({ "V0701_CUSTOMERS" }));
    EXPECT_EQ(p->quNapake->fieldIndex(QStringLiteral("SCRIPT_STAT")), -1);
    EXPECT_FALSE(p->dbmNapaka->isVisible());

    // A day that is none is said, and the lists stay.
    p->eddatumOD->setText(QStringLiteral("31.02.2026"));
    p->btOsvezi->click();
    ASSERT_EQ(person.texts.size(), 1);
    EXPECT_EQ(person.texts.first(), "Executed from: \"31.02.2026\" is no date of the form DD.MM.YYYY.");
    EXPECT_EQ(column(p->quInstall, "USERNAME"), QStringList({ "VZAS3" }));
}

TEST_F(HostingPages, ADoubleClickOpensTheScriptExecutorOnTheScript)
{
    testsupport::ModalAnswers person;
    open();
    deploy::HostingScriptsPage* p = show(window->tsIzvedeneSkripte);
    p->eddatumOD->setText(QDate::currentDate().addDays(-3).toString(QStringLiteral("dd.MM.yyyy")));
    p->btOsvezi->click();
    ASSERT_TRUE(locate(p->quInstall, "USERNAME", QStringLiteral("VZAS2")));
    p->quNapake->first();
    const QModelIndex cell = p->dbgNapake->model()->index(0, 1);
    emit p->dbgNapake->doubleClicked(cell);
    TfmScript* script = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        script = main->findChild<TfmScript*>();
        return script != nullptr;
    }));
    EXPECT_EQ(script->cbAllScripts->currentText(), "V0701_CUSTOMERS");
}

TEST_F(HostingPages, EndUsersAreAddedRefusedAsDuplicatesAndDeleted)
{
    testsupport::ModalAnswers person;
    open();
    deploy::HostingUsersPage* p = show(window->tsUporabniki);
    ASSERT_TRUE(choose(3));
    p->DBNavigator2->button(Button::Insert)->click();
    p->quInstUpor->setFieldValue(QStringLiteral("USERNAME"), QStringLiteral("v3novak"));
    p->DBNavigator2->button(Button::Post)->click();
    EXPECT_TRUE(person.texts.isEmpty()) << person.texts.join('\n').toStdString();
    EXPECT_EQ(value("select userindex from vexo_util.vexo_inst_users where username = 'V3NOVAK'"), "3");
    // Its first password is its name.
    EXPECT_EQ(logonError(QStringLiteral("V3NOVAK"), QStringLiteral("V3NOVAK")), 0);

    // The same name in another installation is refused and stays being entered; nothing is posted.
    ASSERT_TRUE(choose(1));
    p->openInstallationUsers();
    p->DBNavigator2->button(Button::Insert)->click();
    p->quInstUpor->setFieldValue(QStringLiteral("USERNAME"), QStringLiteral("V3NOVAK"));
    p->DBNavigator2->button(Button::Post)->click();
    ASSERT_EQ(person.texts.size(), 1);
    EXPECT_EQ(person.texts.first(), "The chosen user exists already! Index: 3  V3NOVAK");
    EXPECT_EQ(p->quInstUpor->state(), db::DataSet::State::Insert);
    // A name that is no Oracle name neither reaches CREATE USER nor the table.
    p->quInstUpor->setFieldValue(QStringLiteral("USERNAME"), QStringLiteral("V1 X"));
    p->DBNavigator2->button(Button::Post)->click();
    ASSERT_EQ(person.texts.size(), 2);
    EXPECT_TRUE(person.texts.last().endsWith(" \"V1 X\" is no valid Oracle user name.")) << person.texts.last().toStdString();
    p->DBNavigator2->button(Button::Cancel)->click();
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_inst_users where username like 'V%NOVAK' or username "
                    "like 'V1 %'"),
        "1");

    // Deleting drops the Oracle user and then the row.
    ASSERT_TRUE(choose(3));
    p->openInstallationUsers();
    ASSERT_TRUE(locate(p->quInstUpor, "USERNAME", QStringLiteral("V3NOVAK")));
    p->DBNavigator2->button(Button::Delete)->click();
    EXPECT_EQ(value("select count(*) from all_users where username = 'V3NOVAK'"), "0");
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_inst_users where username = 'V3NOVAK'"), "0");
}

TEST_F(HostingPages, TheTakeOverRenamesAndRegistersTheApplicationUsers)
{
    testsupport::ModalAnswers person;
    open();
    deploy::HostingUsersPage* p = show(window->tsUporabniki);
    struct Case {
        int installation;
        const char* message;
        QStringList endUsers;
        QStringList applicationUsers;
    } cases[] = {
        { 1, "Taken over: V1MKOS.", { "V1JHORVAT", "V1MKOS" }, { "V1JHORVAT", "V1MKOS" } },
        // S.VIDMAR is no valid Oracle name: nothing of it changes.
        { 3,
            "Taken over: V3LREBEC.\nLeft alone, their names being no valid Oracle names: S.VIDMAR.",
            { "V3LREBEC" }, { "S.VIDMAR", "V3LREBEC" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installation);
        person.texts.clear();
        ASSERT_TRUE(choose(c.installation));
        p->btPrepisi->click();
        ASSERT_EQ(person.texts.size(), 1);
        EXPECT_EQ(person.texts.first(), QString::fromLatin1(c.message));
        EXPECT_EQ(rows(QStringLiteral("select username from vexo_util.vexo_inst_users where userindex = %1 order by 1")
                           .arg(c.installation)),
            c.endUsers);
        EXPECT_EQ(rows(QStringLiteral("select username from vzas%1.isec_users order by 1").arg(c.installation)),
            c.applicationUsers);
        EXPECT_EQ(column(p->quInstUpor, "USERNAME").size(), c.endUsers.size());
    }
    EXPECT_EQ(logonError(QStringLiteral("V1MKOS"), QStringLiteral("V1MKOS")), 0);
    EXPECT_EQ(logonError(QStringLiteral("V3LREBEC"), QStringLiteral("V3LREBEC")), 0);
    // A second take-over finds nobody left.
    person.texts.clear();
    ASSERT_TRUE(choose(1));
    p->btPrepisi->click();
    EXPECT_EQ(person.texts, QStringList({ "No application user is left to take over." }));
}

TEST_F(HostingPages, GroupRightsGoToTheInstallationsOwnUsers)
{
    testsupport::ModalAnswers person;
    open();
    deploy::HostingUsersPage* p = show(window->tsUporabniki);
    ASSERT_TRUE(choose(2));
    p->btNastaviPravice->click();
    EXPECT_EQ(person.texts, QStringList({ "RIGHTS set" }));
    EXPECT_EQ(rows(QStringLiteral("select granted_role from dba_role_privs where grantee = 'V2TZUPAN' and granted_role "
                                  "in ('GZAS2', 'VGRUPA') order by 1")),
        QStringList({ "GZAS2", "VGRUPA" }));
    // The group holds the rights on both schema users' objects.
    EXPECT_EQ(rows(QStringLiteral("select owner || '.' || table_name || ' ' || privilege from dba_tab_privs where "
                                  "grantee = 'GZAS2' and table_name in ('CUSTOMERS', 'LEDGER') and privilege = "
                                  "'SELECT' order by 1")),
        QStringList({ "BZAS2.LEDGER SELECT", "VZAS2.CUSTOMERS SELECT" }));
    // Another installation's end user gets nothing.
    EXPECT_EQ(value("select count(*) from dba_role_privs where grantee = 'V1JHORVAT' and granted_role = 'GZAS2'"), "0");
}

TEST_F(HostingPages, InvalidObjectsAreCreatedAgainOnTheInstallationsSession)
{
    testsupport::ModalAnswers person;
    open();
    deploy::HostingInvalidPage* p = show(window->tsInvalidni);
    p->cbSamoInvalidni->click();
    EXPECT_EQ(column(window->quInst, "USERNAME"), QStringList({ "VZAS2" }));
    p->cbSamoInvalidni->click(); // all installations again: ZAS2 stays listed once it is mended
    ASSERT_TRUE(choose(2));
    window->selectOwner();
    EXPECT_EQ(p->laLastnik->text().trimmed().section(QLatin1Char(' '), -1), "VZAS2");
    // Packages before their bodies before the rest, each by type and name.
    EXPECT_EQ(column(p->quInvalid, "OBJECT_NAME"), QStringList({ "PCKCUSTOMERS", "BT_CUSTOMERS", "V_ACTIVE_CUSTOMERS" }));
    ASSERT_TRUE(locate(p->quInvalid, "OBJECT_NAME", QStringLiteral("BT_CUSTOMERS")));
    p->showDefinition();
    EXPECT_TRUE(p->meProcedura->toPlainText().contains(QLatin1String("WHEN (NEW.NAME IS NOT NULL)")))
        << p->meProcedura->toPlainText().toStdString();

    p->btPrevediInvalide->click();
    EXPECT_TRUE(person.texts.isEmpty()) << person.texts.join('\n').toStdString();
    EXPECT_EQ(value("select count(*) from all_objects where owner = 'VZAS2' and status = 'INVALID'"), "0");
    EXPECT_EQ(value("select when_clause from all_triggers where owner = 'VZAS2' and trigger_name = 'BT_CUSTOMERS'"),
        "NEW.NAME IS NOT NULL");
    EXPECT_EQ(p->quInvalid->recordCount(), 0);

    // The second schema user's the same way.
    p->spInvalidBildor->click();
    EXPECT_EQ(column(p->quInvalid, "OBJECT_NAME"), QStringList({ "PCKLEDGER" }));
    p->btPrevediInvalide->click();
    EXPECT_EQ(value("select status from all_objects where owner = 'BZAS2' and object_name = 'PCKLEDGER' and "
                    "object_type = 'PACKAGE BODY'"),
        "VALID");
}

TEST_F(HostingPages, ErrorsListOwnersObjectsAndLinesAndCompileInPlace)
{
    testsupport::ModalAnswers person;
    open();
    deploy::HostingErrorsPage* p = show(window->tsNapake);
    EXPECT_EQ(column(p->quErrorOwners, "OWNER"), QStringList({ "BZAS2", "VOXA", "VZAS2" }));
    // VOXA's procedure failed to compile: its error lines show. (Objects left invalid by a change they depend on
    // have none until they are compiled, as on Oracle.)
    ASSERT_TRUE(locate(p->quErrorOwners, "OWNER", QStringLiteral("VOXA")));
    p->showOwnerErrors();
    ASSERT_EQ(column(p->quErrors, "OBJECT_NAME"), QStringList({ "P_ARCHIVE_ORDERS" }));
    p->quErrors->first();
    p->showErrorLines();
    EXPECT_EQ(column(p->quErrorLines, "TEXT"),
        QStringList({ "PL/SQL: ORA-00942: table or view does not exist", "PL/SQL: SQL Statement ignored" }));

    ASSERT_TRUE(locate(p->quErrorOwners, "OWNER", QStringLiteral("VZAS2")));
    p->showOwnerErrors();
    EXPECT_EQ(p->quErrors->recordCount(), 3);
    p->btPrevediUpor->click();
    EXPECT_EQ(value("select count(*) from all_objects where owner = 'VZAS2' and status = 'INVALID'"), "0");
    EXPECT_EQ(column(p->quErrorOwners, "OWNER"), QStringList({ "BZAS2", "VOXA" }));
}

TEST_F(HostingPages, TheImportLogsTriggersAreCreatedAndTheFailingOneListed)
{
    testsupport::ModalAnswers person;
    open();
    deploy::HostingLogPage* p = show(window->tsLog);
    ASSERT_TRUE(choose(2));
    p->btIzvedi->click();
    ASSERT_EQ(person.texts.size(), 1);
    EXPECT_TRUE(person.texts.first().startsWith("END OF COMPILING THE ERRORS FROM THE LOG FILE!\nVZAS2.log: 3 triggers, "
                                                "1 failed\nbZAS2.log: "))
        << person.texts.first().toStdString();
    EXPECT_EQ(p->meTrigg->toPlainText(), "NOK:  CREATE TRIGGER VZAS2.BT_CUSTOMERS_HISTORY");
    // The failing one is created with compilation errors, as Oracle creates a trigger whose body does not compile.
    EXPECT_EQ(rows(QStringLiteral("select object_name || ' ' || status from all_objects where owner = 'VZAS2' and "
                                  "object_name like 'BT_CUSTOMERS_%' order by 1")),
        QStringList({ "BT_CUSTOMERS_BEGIN VALID", "BT_CUSTOMERS_CITY VALID", "BT_CUSTOMERS_HISTORY INVALID" }));
    EXPECT_EQ(value("select count(*) from all_triggers where owner = 'BZAS2'"), "1");
}

TEST_F(HostingPages, TheAuditUnitsCompileAndAMissingFileChangesNothing)
{
    testsupport::ModalAnswers person;
    open();
    deploy::HostingLogPage* p = show(window->tsLog);
    ASSERT_TRUE(choose(1));
    p->btPrevediSpecialneBloke->click();
    EXPECT_EQ(person.texts, QStringList({ "Audit procedures and triggers compiled  " }));
    EXPECT_EQ(value("select count(*) from all_triggers where owner = 'VZAS1' and trigger_name = 'BTPR107PAR'"), "1");
    EXPECT_EQ(value("select count(*) from all_objects where owner = 'VZAS1' and object_name = 'PCKAUDITSERVER'"), "2");

    // One file gone: nothing is dropped or compiled.
    person.texts.clear();
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("hosting/MU_proc/au513pb0.sql"))));
    p->btPrevediSpecialneBloke->click();
    ASSERT_EQ(person.texts.size(), 1);
    EXPECT_TRUE(person.texts.first().contains(QLatin1String("au513pb0.sql\nNothing was changed.")))
        << person.texts.first().toStdString();
    EXPECT_EQ(value("select count(*) from all_triggers where owner = 'VZAS1' and trigger_name = 'BTPR107PAR'"), "1");
    EXPECT_EQ(value("select count(*) from all_objects where owner = 'VZAS1' and object_name = 'PCKAUDITSERVER'"), "2");
}

TEST_F(HostingPages, AnImportedScriptTableIsCopiedOnce)
{
    testsupport::ModalAnswers person;
    open();
    deploy::HostingLogPage* p = show(window->tsLog);
    ASSERT_TRUE(choose(3));
    p->btVexoEXS->click();
    EXPECT_EQ(person.texts, QStringList({ "Table VEXO_EXS copied" }));
    EXPECT_EQ(rows(QStringLiteral("select script_name || ' ' || script_counter || ' ' || script_stat from "
                                  "vexo_util.vexo_exs where script_owner = 'VZAS3' order by script_counter")),
        QStringList({ "V0690_ZAS3_START 1 X", "V0690_ZAS3_START 2 X" }));
    EXPECT_EQ(value("select count(*) from all_tables where owner = 'VZAS3' and table_name = 'VEXO_EXS'"), "0");

    person.texts.clear();
    p->btVexoEXS->click();
    EXPECT_EQ(person.texts, QStringList({ "The data exist already in VEXO_UTIL.VEXO_EXS !!!" }));
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_exs where script_owner = 'VZAS3'"), "2");
}

TEST_F(HostingPages, DeletingScriptsDeletesOnlyWhatTheListShowed)
{
    run(QStringLiteral("insert into vexo_util.vexo_exs (script_name, script_counter, script_stat, script_owner, "
                       "script_date) values ('V08''01_A', 1, 'X', 'VZAS1', sysdate)"));
    run(QStringLiteral("insert into vexo_util.vexo_exs (script_name, script_counter, script_stat, script_owner, "
                       "script_date) values ('V0802_B', 1, 'X', 'VZAS1', sysdate)"));
    const QString before = value("select count(*) from vexo_util.vexo_exs");
    testsupport::ModalAnswers person(shell::mrYes);
    open();
    deploy::HostingDeletePage* p = show(window->tsBrisi);
    // All three fields "%": every name is listed and nothing can be deleted.
    EXPECT_GE(p->sbBrisaneSkripte->count(), 3);
    p->btBrisanjeSkript->click();
    EXPECT_TRUE(person.texts.isEmpty());

    p->edBrisiSkripteLike->setText(QStringLiteral("V08'"));
    p->btPrikazSkriptZaBrisanje->click();
    ASSERT_EQ(p->sbBrisaneSkripte->count(), 1);
    EXPECT_EQ(p->sbBrisaneSkripte->item(0)->text(), "V08'01_A");
    p->btBrisanjeSkript->click();
    EXPECT_EQ(person.texts,
        QStringList({ "DO YOU REALLY WANT TO DELETE THE CHOSEN SCRIPTS?  CAREFUL !!!", "The scripts are deleted" }));
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_exs where script_name like 'V08%'"), "1");
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_exs"), QString::number(before.toInt() - 1));
    EXPECT_EQ(p->edBrisiSkripteLike->text(), "%");

    // A date that is none deletes nothing.
    person.texts.clear();
    p->edBrisiSkripteOd->setText(QStringLiteral("1.13.2026"));
    p->btBrisanjeSkript->click();
    ASSERT_EQ(person.texts.size(), 1);
    EXPECT_TRUE(person.texts.first().endsWith("\"1.13.2026\" is no date of the form DD.MM.YYYY."));
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_exs"), QString::number(before.toInt() - 1));
}

} // namespace
