// The system-parameter editor on the demo database, logged on as the administrator AKRALJ: the value fields of the
// current record, the check of a posted entry (which abandons only that post), the template copied to a partner (once
// and again, with a parameter removed from the template, and failing part-way), new template rows, and an empty
// partner refused.
#include "admin/fmSistemskiParametri.h"
#include "admin/register_parameters.h"
#include "admin/sysparams.h"
#include "db/dataset.h"
#include "shell/Main.h"
#include "shell/pendingwork.h"
#include "shell/themedgrid.h"
#include "shell/windowregistry.h"
#include "support/modalanswers.h"
#include "support/waitfor.h"
#include "sysparams_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using testsupport::waitFor;
using Button = develop::DataSetNavigator::Button;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using sysparamstest::SysParamsTest;

TEST_F(SysParamsTest, ValueFieldsFollowTheCurrentRecord)
{
    testsupport::ModalAnswers answers;
    TfmSistemskiParametri* w = open();
    EXPECT_EQ(w->pcSisPar->currentWidget(), w->tsVnos);
    EXPECT_EQ(w->quSisPar->recordCount(), 6) << "the template's rows at start";
    const struct {
        const char* parameter;
        bool v1, v2, v3, memo;
    } cases[] = {
        { "ROK_PLACILA", true, false, true, false }, // "13"
        { "DDV_STOPNJE", true, true, true, false },
        { "GLAVA_RACUNA", false, false, false, true },
        { "VALUTA", true, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        select(c.parameter); // however the record moves: here through the data set, not a click
        EXPECT_EQ(w->dbeParVred1->isVisibleTo(w), c.v1);
        EXPECT_EQ(w->dbeParVred2->isVisibleTo(w), c.v2);
        EXPECT_EQ(w->dbeParVred3->isVisibleTo(w), c.v3);
        EXPECT_EQ(w->DBEParMemo->isVisibleTo(w), c.memo);
        EXPECT_EQ(w->DBEParameter->text(), c.parameter);
    }
    // The type combo shows the item of the stored letter.
    select("ROK_PLACILA");
    EXPECT_EQ(w->DBComboBox1->currentText(), "N - numeric");
    EXPECT_EQ(w->DBEMoznostIzbire->text(), "8,15,30,60");
    EXPECT_EQ(w->DBText3->text(), "01.01.2011");
    EXPECT_EQ(w->DBText4->text(), "VXT");
    EXPECT_TRUE(answers.texts.isEmpty());
}

// A value the definition refuses abandons the post and nothing else: the entry stays as typed for the user to mend,
// and another window's uncommitted work on the main session is still there.
TEST_F(SysParamsTest, AFailedPostLeavesOtherWindowsWorkIntact)
{
    testsupport::ModalAnswers answers;
    TfmSistemskiParametri* w = open();
    w->edPartner->setText("DEMO");
    ASSERT_TRUE(w->btVnosOsveziClick());
    otherWindowWork();
    select("DDV_STOPNJE");
    typeInto(w->dbeParVred1, "2x");
    EXPECT_EQ(w->quSisPar->state(), db::DataSet::State::Edit);
    EXPECT_FALSE(w->DBGrid2->isEnabled()) << "the record is posted or cancelled before another is chosen";
    w->DBNVnos->button(Button::Post)->click();
    EXPECT_EQ(answers.texts, QStringList({ "Value:  '2x'   is not of type N!" }));
    EXPECT_EQ(w->quSisPar->state(), db::DataSet::State::Edit);
    EXPECT_EQ(w->dbeParVred1->text(), "2x");
    EXPECT_TRUE(otherWorkStillPending());
    EXPECT_EQ(partnerRows("DEMO").filter("DDV_STOPNJE"), QStringList({ "DDV_STOPNJE|N||123|22" }));

    // Mended, the post asks about the other window's work first; No keeps everything as it is.
    answers.texts.clear();
    typeInto(w->dbeParVred1, "25");
    answers.reply(7);
    w->DBNVnos->button(Button::Post)->click();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts.first().contains("WorkSheet_3: changes"));
    EXPECT_EQ(w->quSisPar->state(), db::DataSet::State::Edit);
    EXPECT_TRUE(otherWorkStillPending());

    // Yes posts and commits both.
    answers.reply(6);
    w->DBNVnos->button(Button::Post)->click();
    EXPECT_EQ(w->quSisPar->state(), db::DataSet::State::Browse);
    EXPECT_EQ(partnerRows("DEMO").filter("DDV_STOPNJE"), QStringList({ "DDV_STOPNJE|N||123|25" }));
    EXPECT_FALSE(main->osOracle->inTransaction());
    shell::unregisterPendingWork(&otherWindow);
}

TEST_F(SysParamsTest, TemplateCopiedTwiceChangesNothingTheSecondTime)
{
    testsupport::ModalAnswers answers;
    TfmSistemskiParametri* w = open();
    w->edPartner->setText("NOVI");
    ASSERT_TRUE(w->btNovPartnerClick());
    const QStringList copied = partnerRows("NOVI");
    EXPECT_EQ(copied,
        QStringList({ "DDV_STOPNJE|N||123|", "GLAVA_RACUNA|C||M|", "NACIN_ZAKLEPANJA|C|NONE,NEW,GUID|1|",
            "ROK_PLACILA|N|8,15,30,60|13|", "VALUTA|C|EUR,USD,CHF|1|", "ZACETEK_LETA|D||1|" }));
    EXPECT_EQ(w->quSisPar->recordCount(), 6) << "the partner's rows are shown";
    EXPECT_EQ(w->quSisPar->fieldValue("PARAM_PARTNER").toString(), "NOVI");

    // Again, with another window's work pending: nothing differs, so nothing is written, asked or committed.
    otherWindowWork();
    ASSERT_TRUE(w->btNovPartnerClick());
    EXPECT_EQ(partnerRows("NOVI"), copied);
    EXPECT_TRUE(answers.texts.isEmpty());
    EXPECT_TRUE(otherWorkStillPending());
    shell::unregisterPendingWork(&otherWindow);
}

// The copy adds and updates definitions and keeps the values; a parameter the template no longer has stays.
TEST_F(SysParamsTest, CopyUpdatesDefinitionsAndKeepsWhatTheTemplateLost)
{
    run("delete from vexo_util.sistemski_parametri where param_partner = 'SETUP' and param_ime = 'VALUTA'");
    run("insert into vexo_util.sistemski_parametri (param_partner, param_ime, param_tip, param_vnos_vrednosti) "
        "values ('SETUP', 'NOV_PARAMETER', 'C', '12')");
    run("commit");
    testsupport::ModalAnswers answers;
    TfmSistemskiParametri* w = open();
    w->edPartner->setText("DEMO");
    ASSERT_TRUE(w->btNovPartnerClick());
    EXPECT_EQ(partnerRows("DEMO"),
        QStringList({ "DDV_STOPNJE|N||123|22", "GLAVA_RACUNA|C||M|", "NACIN_ZAKLEPANJA|C|NONE,NEW,GUID|1|NEW",
            "NOV_PARAMETER|C||12|", "ROK_PLACILA|N|8,15,30,60|13|", "VALUTA|C|EUR,USD,CHF|1|EUR",
            "ZACETEK_LETA|D||1|01.01.2026" }));
    EXPECT_TRUE(answers.texts.isEmpty());
}

TEST_F(SysParamsTest, AnEmptyPartnerIsRefusedBeforeAnythingRuns)
{
    testsupport::ModalAnswers answers;
    TfmSistemskiParametri* w = open();
    otherWindowWork();
    for (const char* partner : { "", "   " }) {
        SCOPED_TRACE(partner);
        answers.texts.clear();
        w->edPartner->setText(partner);
        EXPECT_FALSE(w->btNovPartnerClick());
        EXPECT_EQ(answers.texts, QStringList({ "Enter a partner." }));
        EXPECT_FALSE(w->btVnosOsveziClick());
    }
    EXPECT_TRUE(otherWorkStillPending());
    EXPECT_EQ(column("select count(*) from vexo_util.sistemski_parametri where trim(param_partner) is null"),
        QStringList({ "0" }));
    shell::unregisterPendingWork(&otherWindow);
}

// A copy that fails part-way leaves nothing of itself behind, and the session's other work as it was.
TEST_F(SysParamsTest, ACopyFailingPartWayRollsBackToItsSavepoint)
{
    logOn(engine::kit::kVexoUtil);
    run("create or replace trigger sistemski_parametri_no_update before update on sistemski_parametri for each row\n"
        "begin\n"
        "  if :new.param_partner = 'NOVI' then raise_application_error(-20001, 'updates refused'); end if;\n"
        "end;");
    run("insert into sistemski_parametri (param_partner, param_ime, param_tip, param_nabor, param_vnos_vrednosti)"
        " values ('NOVI', 'VALUTA', 'C', 'EUR', '1')");
    run("commit");
    logOn(engine::kit::kAdminUser);
    otherWindowWork();
    // The missing parameters are inserted, then the changed VALUTA cannot be updated.
    const admin::TemplateCopy copy = admin::copyTemplateToPartner(*main->osOracle, "NOVI");
    EXPECT_EQ(copy.outcome, admin::TemplateCopy::Outcome::Failed);
    EXPECT_TRUE(copy.error.contains("ORA-20001")) << copy.error.toStdString();
    EXPECT_TRUE(otherWorkStillPending());
    db::Query q(main->osOracle);
    q.setSql("select count(*) from vexo_util.sistemski_parametri where param_partner = 'NOVI'");
    q.execute();
    EXPECT_EQ(q.field(0).toInt(), 1) << "the rows the copy inserted are gone again";
    shell::unregisterPendingWork(&otherWindow);
}

// A new template row: the template's partner, the tool's user code and 1 January 2011 as a date; the type combo
// stores the letter.
TEST_F(SysParamsTest, NewTemplateRowsAndTheTypeLetter)
{
    testsupport::ModalAnswers answers;
    TfmSistemskiParametri* w = open();
    w->pcSisPar->setCurrentWidget(w->tsDefinicija);
    w->dbnSisPar->button(Button::Insert)->click();
    ASSERT_EQ(w->quSisPar->state(), db::DataSet::State::Insert);
    EXPECT_EQ(w->dbePartner->text(), "SETUP");
    EXPECT_EQ(w->DBText2->text(), "VXT");
    typeInto(w->dbeParIme, "ST_DECIMALK");
    w->dbeParTip->setCurrentIndex(1);
    emit w->dbeParTip->activated(1); // "N - numeric"
    typeInto(w->dbeVnosDef, "1");
    w->dbnSisPar->button(Button::Post)->click();
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("\n").toStdString();
    EXPECT_EQ(column("select param_tip || '|' || to_char(datumipl, 'YYYY-MM-DD HH24:MI:SS') || '|' || user_ipl"
                     " from vexo_util.sistemski_parametri where param_partner = 'SETUP' and param_ime = 'ST_DECIMALK'"),
        QStringList({ "N|2011-01-01 00:00:00|VXT" }));

    // Next while a row is edited posts it, with its commit.
    w->quSisPar->first();
    typeInto(w->dbeIzbira, "EUR,USD");
    w->dbnSisPar->button(Button::Next)->click();
    EXPECT_EQ(w->quSisPar->state(), db::DataSet::State::Browse);
    EXPECT_EQ(w->quSisPar->recNo(), 2);
    EXPECT_EQ(column("select count(*) from vexo_util.sistemski_parametri where param_nabor = 'EUR,USD'"),
        QStringList({ "1" }));
}

// The menu item opens the editor modally; closing frees it.
TEST_F(SysParamsTest, MenuItemOpensAWindowThatClosingFrees)
{
    // Offered as the logon offers it: when the table is there.
    main->menuItem("mmSistemskiParametri")
        ->setVisible(main->tableExists(QStringLiteral("VEXO_UTIL"), QStringLiteral("SISTEMSKI_PARAMETRI")));
    main->refreshMenuStates();
    ASSERT_TRUE(main->menuItem("mmSistemskiParametri")->isEnabled());
    testsupport::ModalAnswers answers;
    QPointer<TfmSistemskiParametri> opened;
    answers.handle([&opened](QDialog* d) {
        auto* w = qobject_cast<TfmSistemskiParametri*>(d);
        if (!w)
            return false;
        opened = w;
        w->Button1->click();
        return true;
    });
    main->menuItem("mmSistemskiParametri")->trigger();
    ASSERT_TRUE(waitFor([&opened] { return opened.isNull(); })) << "the closed window is freed";
}

} // namespace
