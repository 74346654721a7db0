// The several-installations window's register of installations ("Nastavitev instalacij") on the demo database: a new
// installation's users, a changed password, the deletion of an installation, and values that cannot be used.
#include "deploy/hostingsettingspage.h"
#include "hosting_fixture.h"
#include "shell/localmessagedlg.h"
#include "shell/themedgrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using Button = develop::DataSetNavigator::Button;

namespace {

class HostingInstallations : public hostingtest::HostingWindowTest {
protected:
    deploy::HostingSettingsPage* page()
    {
        window->pcMU->setCurrentWidget(window->tsNastavitev);
        return window->tsNastavitev;
    }
    void press(Button b) { page()->DBNavigator1->button(b)->click(); }
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Moves the register to the installation of the index.
    bool registerRow(int index)
    {
        db::DataSet* ds = window->quInstal;
        for (int recNo = 1; recNo <= ds->recordCount(); ++recNo) {
            ds->setRecNo(recNo);
            if (ds->fieldValue(QStringLiteral("USERINDEX")).toInt() == index)
                return true;
        }
        return false;
    }
};

TEST_F(HostingInstallations, ANewInstallationsUsersLogOnWithTheirRightsAndGroup)
{
    testsupport::ModalAnswers person;
    open();
    press(Button::Insert);
    deploy::HostingSettingsPage* p = page();
    // The next number and the names that go with it, the largest instance.
    EXPECT_EQ(p->dbeUserIndex->text(), "4");
    EXPECT_EQ(p->dbeUserName->text(), "VZAS4");
    EXPECT_EQ(p->dbeUserVoxa->text(), "VZAS4");
    EXPECT_EQ(p->dbeUserBildor->text(), "BZAS4");
    EXPECT_EQ(p->dbeInstance->text(), "DEMO");
    EXPECT_EQ(p->dbePassVoxa->echoMode(), QLineEdit::Password);
    type(p->dbeFullName, QStringLiteral("Zastopstvo Novo mesto"));
    type(p->dbePassVoxa, QStringLiteral("Geslo 4'"));
    type(p->dbePassBildor, QStringLiteral("bzas4"));
    press(Button::Post);
    EXPECT_TRUE(person.texts.isEmpty()) << person.texts.join('\n').toStdString();
    EXPECT_EQ(window->quInstal->state(), db::DataSet::State::Browse);

    EXPECT_EQ(value("select username || '|' || user_voxa || '|' || user_bildor || '|' || fullname from "
                    "vexo_util.vexo_instalations where userindex = 4"),
        "VZAS4|VZAS4|BZAS4|Zastopstvo Novo mesto");
    EXPECT_EQ(logonError(QStringLiteral("VZAS4"), QStringLiteral("Geslo 4'")), 0);
    EXPECT_EQ(logonError(QStringLiteral("BZAS4"), QStringLiteral("bzas4")), 0);
    for (const char* user : { "VZAS4", "BZAS4" }) {
        SCOPED_TRACE(user);
        // Their roles, the group of the installation in place of ZDR, and the rights of an installation's owner.
        EXPECT_EQ(rows(QStringLiteral("select granted_role from dba_role_privs where grantee = '%1' order by 1")
                           .arg(QLatin1String(user))),
            QStringList({ "CONNECT", "DBA", "GZAS4", "VGRUPA" }));
        EXPECT_EQ(rows(QStringLiteral("select privilege from dba_sys_privs where grantee = '%1' order by 1")
                           .arg(QLatin1String(user))),
            QStringList({ "CREATE SEQUENCE", "DELETE ANY TABLE", "DROP ANY SEQUENCE", "EXECUTE ANY PROCEDURE",
                "INSERT ANY TABLE", "SELECT ANY DICTIONARY", "SELECT ANY TABLE", "UNLIMITED TABLESPACE",
                "UPDATE ANY TABLE" }));
    }
    // The password is shown nowhere: not in the edits, not in the grids.
    const int pass = window->quInstal->fieldIndex(QStringLiteral("PASS_VOXA"));
    const QModelIndex cell = p->dbgInstal->model()->index(window->quInstal->currentRow(), pass);
    auto* bullets = qobject_cast<QStyledItemDelegate*>(p->dbgInstal->itemDelegateForColumn(pass));
    ASSERT_TRUE(bullets);
    EXPECT_EQ(bullets->displayText(cell.data(), QLocale()), QString(8, QChar(0x2022)));
}

TEST_F(HostingInstallations, WithoutASecondPasswordOnlyTheFirstUserIsMade)
{
    testsupport::ModalAnswers person;
    open();
    press(Button::Insert);
    type(page()->dbePassVoxa, QStringLiteral("vzas4"));
    press(Button::Post);
    EXPECT_TRUE(person.texts.isEmpty()) << person.texts.join('\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select username from all_users where username like '_ZAS4' order by 1")),
        QStringList({ "VZAS4" }));
    EXPECT_EQ(value("select count(*) from dba_role_privs where grantee = 'VZAS4' and granted_role = 'GZAS4'"), "1");
}

TEST_F(HostingInstallations, ValuesThatCannotBeUsedAreRefusedNamingTheField)
{
    struct Case {
        const char* name;
        const char* userVoxa;
        const char* passVoxa;
        const char* message;
    } cases[] = {
        { "a name with a blank", "VZAS 4", "x", "VOXA replacement user \"VZAS 4\" is no valid Oracle user name." },
        { "a statement in the name", "VZAS4 IDENTIFIED BY X", "x",
            "VOXA replacement user \"VZAS4 IDENTIFIED BY X\" is no valid Oracle user name." },
        { "a double quote in the password", "VZAS4", "a\"b", "Password may not hold a double quote." },
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalAnswers person;
        press(Button::Insert);
        type(page()->dbeUserVoxa, QString::fromLatin1(c.userVoxa));
        type(page()->dbePassVoxa, QString::fromLatin1(c.passVoxa));
        press(Button::Post);
        ASSERT_EQ(person.texts.size(), 1);
        EXPECT_EQ(person.texts.first(), QString::fromLatin1(c.message));
        // Nothing was posted or created: the row waits to be mended.
        EXPECT_EQ(window->quInstal->state(), db::DataSet::State::Insert);
        EXPECT_EQ(value("select count(*) from vexo_util.vexo_instalations"), "3");
        EXPECT_EQ(value("select count(*) from all_users where username like 'VZAS4%'"), "0");
        press(Button::Cancel);
    }
}

TEST_F(HostingInstallations, AChangedPasswordLogsOnAndNothingElseChanges)
{
    testsupport::ModalAnswers person;
    open();
    ASSERT_TRUE(registerRow(1));
    const QStringList before = rows(QStringLiteral("select * from vexo_util.vexo_instalations order by userindex"));
    type(page()->dbePassVoxa, QStringLiteral("NovoGeslo1"));
    EXPECT_EQ(window->trenStateUser, "EDIT");
    press(Button::Post);
    EXPECT_TRUE(person.texts.isEmpty()) << person.texts.join('\n').toStdString();
    EXPECT_EQ(logonError(QStringLiteral("VZAS1"), QStringLiteral("NovoGeslo1")), 0);
    EXPECT_EQ(logonError(QStringLiteral("VZAS1"), QStringLiteral("VZAS1")), 1017);
    EXPECT_EQ(logonError(QStringLiteral("BZAS1"), QStringLiteral("BZAS1")), 0);
    QStringList after = rows(QStringLiteral("select * from vexo_util.vexo_instalations order by userindex"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.first(),
        QString(before.first())
            .replace(QLatin1String("|VZAS1|VZAS1|BZAS1|"), QLatin1String("|VZAS1|NovoGeslo1|BZAS1|")));
    EXPECT_EQ(after.mid(1), before.mid(1));

    // Editing without a new password alters no user.
    type(page()->dbeFullName, QStringLiteral("Koper"));
    press(Button::Post);
    EXPECT_EQ(logonError(QStringLiteral("VZAS1"), QStringLiteral("NovoGeslo1")), 0);
}

TEST_F(HostingInstallations, DeletingAnInstallationDropsItsEndUsersAndRowsButNotItsSchemaUsers)
{
    testsupport::ModalAnswers person(shell::mrYes);
    open();
    ASSERT_TRUE(registerRow(1));
    page()->brBrisanje->click();
    ASSERT_EQ(person.texts.size(), 2);
    EXPECT_EQ(person.texts.first(), "DELETING THE INSTALLATION - BE CAREFUL !!!");
    EXPECT_EQ(person.texts.last(), "The installation VZAS1 is deleted: 1 end users and 3 script rows.");
    EXPECT_EQ(value("select count(*) from all_users where username = 'V1JHORVAT'"), "0");
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_inst_users where userindex = 1"), "0");
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_exs where script_owner = 'VZAS1'"), "0");
    EXPECT_EQ(rows(QStringLiteral("select userindex from vexo_util.vexo_instalations order by 1")),
        QStringList({ "2", "3" }));
    EXPECT_EQ(rows(QStringLiteral("select username from all_users where username in ('VZAS1', 'BZAS1') order by 1")),
        QStringList({ "BZAS1", "VZAS1" }));
    // Another installation keeps everything.
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_exs where script_owner = 'VZAS2'"), "3");
    EXPECT_EQ(value("select count(*) from all_users where username = 'V2TZUPAN'"), "1");
}

TEST_F(HostingInstallations, AnEndUserThatCannotBeDroppedKeepsItsRowAndTheInstallation)
{
    // The script rows go by the installation's name, which need not be "VZAS" and its number.
    run(QStringLiteral("update vexo_util.vexo_instalations set username = 'KOPER' where userindex = 1"));
    run(QStringLiteral("update vexo_util.vexo_exs set script_owner = 'KOPER' where script_owner = 'VZAS1'"));
    // An end user that owns a table is not dropped without CASCADE.
    run(QStringLiteral("create table V1JHORVAT.NOTES (N NUMBER)"));
    testsupport::ModalAnswers person(shell::mrYes);
    open();
    ASSERT_TRUE(registerRow(1));
    page()->brBrisanje->click();
    ASSERT_EQ(person.texts.size(), 2);
    EXPECT_TRUE(person.texts.last().startsWith("These end users could not be dropped; they stay registered, and so "
                                               "does the installation KOPER:\nV1JHORVAT: ORA-"))
        << person.texts.last().toStdString();
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_inst_users where userindex = 1"), "1");
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_instalations where userindex = 1"), "1");
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_exs where script_owner = 'KOPER'"), "0");
}

TEST_F(HostingInstallations, NoAnswerDeletesNothing)
{
    testsupport::ModalAnswers person(shell::mrNo);
    open();
    ASSERT_TRUE(registerRow(2));
    page()->brBrisanje->click();
    EXPECT_EQ(person.texts.size(), 1);
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_instalations"), "3");
    EXPECT_EQ(value("select count(*) from all_users where username = 'V2TZUPAN'"), "1");
}

} // namespace
