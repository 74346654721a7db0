// Bulk grants on the demo database: the window grants VOXA's own objects itself and BILDOR's through BILDOR's
// procedure, lists a revoke that was never granted, says that VEXO_SERVIS has no procedure and refuses typed text
// that is no list of privileges; the program run unattended with GRANT ends with 0, or with 1 and the failed objects
// on standard error.
#include "develop/allGrant.h"
#include "program_fixture.h"
#include "tabletools_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using testsupport::ModalAnswers;
using testsupport::waitFor;

namespace {

class GrantsWindow : public tabletools::TableToolsTest {
protected:
    TfmGrantAll* open()
    {
        QAction* entry = main->menuItem(QStringLiteral("mmGrantRevokerights"));
        EXPECT_TRUE(entry->isEnabled());
        entry->trigger();
        return newestWindow<TfmGrantAll>();
    }
    // The privileges granted on an owner's objects to grantees like a pattern: "TABLE_NAME PRIVILEGE", sorted.
    QStringList granted(const QString& owner, const QString& grantee, const QString& like)
    {
        return rows(QStringLiteral("select table_name||' '||privilege from dba_tab_privs where owner='%1' and "
                                   "grantee like '%2' and table_name like '%3' order by 1")
                        .arg(owner, grantee, like));
    }
};

TEST_F(GrantsWindow, GrantsOwnObjectsItselfAndAnotherOwnersThroughItsProcedure)
{
    TfmGrantAll* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->edOwner->text(), QStringLiteral("VOXA")) << "the current owner";
    EXPECT_FALSE(w->edOwner->isEnabled());
    EXPECT_EQ(w->edUporabnik->text(), QStringLiteral("ZDR"));
    EXPECT_TRUE(w->rbGrant->isChecked());
    EXPECT_FALSE(w->meError->isVisible());

    // VOXA's own: the rights given on its tables, EXECUTE on its code.
    runCommitted(QStringLiteral("revoke all on voxa.items from zdr"));
    w->edFilter->setText(QStringLiteral("ITEMS"));
    w->edPravice->setText(QStringLiteral("select, update"));
    ASSERT_TRUE(w->btGranteeClick()) << w->outcome().result.toStdString();
    EXPECT_EQ(w->laAction->text(), QStringLiteral("OK"));
    EXPECT_EQ(granted(QStringLiteral("VOXA"), QStringLiteral("ZDR"), QStringLiteral("ITEMS")),
        (QStringList { "ITEMS SELECT", "ITEMS UPDATE" }));

    // BILDOR's, through BILDOR.dodeliPravice.
    w->edOwner->setText(QStringLiteral("BILDOR"));
    w->edFilter->setText(QStringLiteral("%"));
    w->edTip->setText(QStringLiteral("TABLE"));
    w->edPravice->setText(QStringLiteral("REFERENCES"));
    ASSERT_TRUE(w->btGranteeClick()) << w->outcome().result.toStdString();
    const QStringList bildor = granted(QStringLiteral("BILDOR"), QStringLiteral("ZDR"), QStringLiteral("%"));
    EXPECT_TRUE(bildor.contains(QStringLiteral("ACCOUNTS REFERENCES"))) << bildor.join(',').toStdString();
    EXPECT_TRUE(bildor.contains(QStringLiteral("POSTINGS REFERENCES"))) << bildor.join(',').toStdString();
    EXPECT_TRUE(rows(QStringLiteral("select grantor from dba_tab_privs where owner='BILDOR' and grantee='ZDR' "
                                    "and table_name='ACCOUNTS' and privilege='REFERENCES'"))
                    .contains(QStringLiteral("BILDOR")));
}

TEST_F(GrantsWindow, ListsWhatFailedAndSaysWhatIsMissing)
{
    TfmGrantAll* w = open();
    ASSERT_TRUE(w);
    // A revoke of a right never granted fails on each object, and each is listed.
    w->rbRevoke->setChecked(true);
    w->edFilter->setText(QStringLiteral("ITEMS"));
    w->edUporabnik->setText(QStringLiteral("mnovak"));
    EXPECT_FALSE(w->btGranteeClick());
    EXPECT_EQ(w->outcome().failed, QStringList { "ITEMS" });
    EXPECT_EQ(w->laAction->text(), QStringLiteral("ERRORS"));
    EXPECT_TRUE(w->meError->isVisible());
    EXPECT_EQ(w->meError->toPlainText().trimmed(), QStringLiteral("ITEMS"));

    // VEXO_SERVIS has no dodeliPravice: said as missing.
    w->rbGrant->setChecked(true);
    w->edOwner->setText(QStringLiteral("vexo_servis"));
    w->edFilter->setText(QStringLiteral("%"));
    w->edUporabnik->setText(QStringLiteral("ZDR"));
    EXPECT_FALSE(w->btGranteeClick());
    EXPECT_TRUE(w->outcome().procedureMissing);
    EXPECT_EQ(w->meError->toPlainText(), QStringLiteral("PROCEDURE VEXO_SERVIS.DODELIPRAVICE NE OBSTAJA !"));

}

TEST_F(GrantsWindow, RefusesTypedTextThatIsNoPrivilegeOrGrantee)
{
    TfmGrantAll* w = open();
    ASSERT_TRUE(w);
    struct Case {
        const char* rights;
        const char* grantee;
        const char* said; // a part of what the user is told
    };
    const Case cases[] = {
        { "SELECT ON DUAL TO PUBLIC; DROP TABLE ITEMS", "ZDR", "is not an object privilege" },
        { "ALL", "ZDR WITH GRANT OPTION", "is not the name of a user or a role" },
        { "ALL", "NOBODY_HERE", "There is no user or role NOBODY_HERE" },
    };
    w->edFilter->setText(QStringLiteral("ITEMS"));
    const QStringList before = granted(QStringLiteral("VOXA"), QStringLiteral("%"), QStringLiteral("ITEMS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights + std::string(" / ") + c.grantee);
        w->edPravice->setText(QString::fromUtf8(c.rights));
        w->edUporabnik->setText(QString::fromUtf8(c.grantee));
        ModalAnswers answers;
        EXPECT_FALSE(w->btGranteeClick());
        ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 1; }));
        EXPECT_TRUE(answers.texts.first().contains(QString::fromUtf8(c.said))) << answers.texts.first().toStdString();
    }
    EXPECT_EQ(granted(QStringLiteral("VOXA"), QStringLiteral("%"), QStringLiteral("ITEMS")), before);
    EXPECT_TRUE(rows(QStringLiteral("select table_name from all_tables where owner='VOXA' and table_name='ITEMS'"))
                    .size()
        == 1);
}

class GrantsProgram : public programtest::ProgramTest {
};

TEST_F(GrantsProgram, GrantCommandEndsWith0WhenEveryObjectIsGranted)
{
    const programtest::Outcome o
        = run(QStringLiteral("grants.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nGRANT BILDOR ZDR\n"));
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    const std::vector<std::string> privileges = rows("SELECT TABLE_NAME || ' ' || PRIVILEGE FROM DBA_TAB_PRIVS "
                                                     "WHERE OWNER = 'BILDOR' AND GRANTEE = 'ZDR' AND TABLE_NAME = "
                                                     "'POSTINGS' ORDER BY 1");
    EXPECT_FALSE(privileges.empty());
}

TEST_F(GrantsProgram, GrantCommandEndsWith1AndNamesWhatFailed)
{
    // VEXO_SERVIS has no procedure to grant through; a grantee nobody has made is refused before anything runs.
    programtest::Outcome missing = run(QStringLiteral("grants.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nGRANT VEXO_SERVIS ZDR\n"));
    EXPECT_EQ(missing.code, 1) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains(QLatin1String("VEXO_SERVIS.DODELIPRAVICE NE OBSTAJA"))) << missing.err.toStdString();
    programtest::Outcome nobody = run(QStringLiteral("grants.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nGRANT VOXA NOBODY_HERE\n"));
    EXPECT_EQ(nobody.code, 1) << nobody.err.toStdString();
    EXPECT_TRUE(nobody.err.contains(QLatin1String("NOBODY_HERE"))) << nobody.err.toStdString();
    // An owner granting to itself fails on each object, and the objects are named.
    programtest::Outcome self
        = run(QStringLiteral("grants.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nGRANT BILDOR BILDOR\n"));
    EXPECT_EQ(self.code, 1) << self.err.toStdString();
    EXPECT_TRUE(self.err.contains(QLatin1String("POSTINGS"))) << self.err.toStdString();
}

} // namespace
