// The installation register on the demo database: its filter, the operating-system template, the required fields, and
// its own Commit and Rollback, without which its posts would wait in the shared transaction and block its Refresh.
#include "deploy/userInst.h"
#include "hosting_fixture.h"
#include "shell/localmessagedlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using Button = develop::DataSetNavigator::Button;

namespace {

class HostingRegister : public hostingtest::HostingWindowTest {
protected:
    TfmInstUsers* openRegister()
    {
        reg = deploy::openInstUsers(*main);
        return reg;
    }
    void press(Button b) { reg->DBNavigator->button(b)->click(); }
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    QStringList descriptions()
    {
        QStringList out;
        for (int row = 0; row < reg->quInstUsers->recordCount(); ++row)
            out << reg->quInstUsers->value(row, reg->quInstUsers->fieldIndex(QStringLiteral("INST_DESC"))).toString();
        return out;
    }
    QPointer<TfmInstUsers> reg;
};

TEST_F(HostingRegister, TheFilterTakesTheBeginningOfTheName)
{
    testsupport::ModalAnswers person;
    openRegister();
    EXPECT_EQ(descriptions(), QStringList({ "DEMO TRGOVINA", "ZASTOPSTVO KOPER" }));
    struct Case {
        const char* filter;
        QStringList shown;
    } cases[] = {
        { "ZAS", { "ZASTOPSTVO KOPER" } },
        { "", { "DEMO TRGOVINA", "ZASTOPSTVO KOPER" } },
        { "KOPER", {} }, // the beginning only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        reg->edUpor->setText(QString::fromLatin1(c.filter));
        reg->btRefresh->click();
        EXPECT_EQ(descriptions(), c.shown);
    }
    EXPECT_TRUE(person.texts.isEmpty());
}

TEST_F(HostingRegister, TheOperatingSystemTemplateFillsOnlyARowBeingEdited)
{
    run(QStringLiteral("update vexo_util.vexo_inst set inst_os = null where inst_desc = 'DEMO TRGOVINA'"));
    testsupport::ModalAnswers person;
    openRegister();
    // DEMO TRGOVINA has no operating system noted; browsing it changes nothing.
    reg->quInstUsers->first();
    reg->pcInstalations->setCurrentWidget(reg->tsOS);
    EXPECT_EQ(reg->meOS->toPlainText(), "");
    EXPECT_EQ(reg->quInstUsers->state(), db::DataSet::State::Browse);

    reg->pcInstalations->setCurrentWidget(reg->tsParameters);
    press(Button::Edit);
    reg->pcInstalations->setCurrentWidget(reg->tsOS);
    EXPECT_EQ(reg->quInstUsers->fieldValue(QStringLiteral("INST_OS")).toString(),
        "OS                   :   \r\nHARD DISK    :   \r\nMEMORY        :  \r\n");
    press(Button::Cancel);

    // A row with a text keeps it.
    reg->quInstUsers->last();
    reg->pcInstalations->setCurrentWidget(reg->tsParameters);
    press(Button::Edit);
    reg->pcInstalations->setCurrentWidget(reg->tsOS);
    EXPECT_EQ(reg->quInstUsers->fieldValue(QStringLiteral("INST_OS")).toString(), "Linux x86-64");
    press(Button::Cancel);
    EXPECT_TRUE(person.texts.isEmpty());
}

TEST_F(HostingRegister, RequiredFieldsThenCommitAndRefresh)
{
    testsupport::ModalAnswers person;
    openRegister();
    press(Button::Insert);
    type(reg->dbeInstDesc, QStringLiteral("zastopstvo celje"));
    press(Button::Post);
    ASSERT_EQ(person.texts.size(), 1);
    EXPECT_EQ(person.texts.first(), "Oracle Instance must be filled in.");
    EXPECT_EQ(reg->quInstUsers->state(), db::DataSet::State::Insert);

    type(reg->dbeInstInstance, QStringLiteral("zas3"));
    type(reg->dbeInstLast, QStringLiteral("32.01.2026"));
    press(Button::Post);
    ASSERT_EQ(person.texts.size(), 2);
    EXPECT_EQ(person.texts.last(), "Last Installation \"32.01.2026\" is no date of the form DD.MM.YYYY.");

    type(reg->dbeInstLast, QStringLiteral("01.02.2026"));
    press(Button::Post);
    EXPECT_EQ(person.texts.size(), 2);
    EXPECT_EQ(reg->quInstUsers->state(), db::DataSet::State::Browse);
    // The post waits in the main session's transaction: Refresh says so until Commit.
    EXPECT_TRUE(reg->btCommit->isEnabled());
    reg->btRefresh->click();
    ASSERT_EQ(person.texts.size(), 3);
    EXPECT_EQ(person.texts.last(), "Finish Transaction!");
    EXPECT_EQ(value("select count(*) from vexo_util.vexo_inst"), "2");

    reg->btCommit->click();
    EXPECT_EQ(value("select inst_desc || '|' || inst_instance || '|' || to_char(inst_last, 'DD.MM.YYYY') from "
                    "vexo_util.vexo_inst where inst_instance = 'ZAS3'"),
        "ZASTOPSTVO CELJE|ZAS3|01.02.2026");
    reg->btRefresh->click();
    EXPECT_EQ(person.texts.size(), 3);
    QStringList shown = descriptions();
    shown.sort(); // the register's query sets no order
    EXPECT_EQ(shown, QStringList({ "DEMO TRGOVINA", "ZASTOPSTVO CELJE", "ZASTOPSTVO KOPER" }));
}

TEST_F(HostingRegister, RollbackDropsWhatWasPosted)
{
    testsupport::ModalAnswers person;
    openRegister();
    reg->quInstUsers->first();
    press(Button::Edit);
    type(reg->dbeInstVersion, QStringLiteral("21.0.0.0.0"));
    press(Button::Post);
    reg->btRollback->click();
    EXPECT_EQ(value("select inst_version from vexo_util.vexo_inst where inst_desc = 'DEMO TRGOVINA'"), "19.0.0.0.0");
    EXPECT_EQ(reg->quInstUsers->fieldValue(QStringLiteral("INST_VERSION")).toString(), "19.0.0.0.0");
    EXPECT_FALSE(reg->btRollback->isEnabled());
    EXPECT_TRUE(person.texts.isEmpty()) << person.texts.join('\n').toStdString();
}

} // namespace
