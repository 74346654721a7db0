// The shared answerer of the tests' modal dialogs: a dialog shown again is answered again, a file dialog gets its
// path through the name field, and a dialog that ignores its answer fails the test instead of hanging it.
#include "shell/localmessagedlg.h"
#include "support/modalanswers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace {

// A dialog that refuses to close, as a window would that ignores the answer it gets.
class Stubborn : public QDialog {
public:
    void done(int) override { }
};

TEST(ModalAnswers, ADialogShownAgainIsAnsweredAgain)
{
    testsupport::ModalAnswers answers;
    answers.reply(shell::mrYes);
    answers.reply(shell::mrNo);
    auto dialog = shell::CreateLocalMessageDialog(QStringLiteral("Again?"), shell::MsgDlgType::mtConfirmation,
        shell::MsgDlgBtn::mbYesNo, QStringLiteral("ANG"));
    EXPECT_EQ(dialog->exec(), shell::mrYes);
    EXPECT_EQ(dialog->exec(), shell::mrNo);
    // Without a queued reply the default button answers.
    EXPECT_EQ(shell::LocalMessageDlg(QStringLiteral("Again?"), shell::MsgDlgType::mtConfirmation,
                  shell::MsgDlgBtn::mbYesNoCancel, 0, QStringLiteral("ANG")),
        shell::mrYes);
    EXPECT_EQ(answers.texts, QStringList(3, QStringLiteral("Again?")));
    EXPECT_EQ(answers.dialogs, 3);
}

TEST(ModalAnswers, FileDialogsGetTheQueuedPathOrAreCancelled)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("picked.sql"));
    QFile(file).open(QIODevice::WriteOnly);
    testsupport::ModalAnswers answers;
    answers.file(file);
    QFileDialog open(nullptr, QString(), dir.path());
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setFileMode(QFileDialog::ExistingFile);
    ASSERT_EQ(open.exec(), QDialog::Accepted);
    EXPECT_EQ(open.selectedFiles(), QStringList { file });
    EXPECT_EQ(open.exec(), QDialog::Rejected); // nothing queued any more
    EXPECT_EQ(answers.fileDialogs, 2);
}

TEST(ModalAnswers, ADialogThatIgnoresItsAnswerFailsTheTestAndIsClosed)
{
    Stubborn stubborn;
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::ModalAnswers answers(shell::mrOk, 200);
            stubborn.exec();
        },
        "A modal dialog stayed open after it was answered");
    EXPECT_FALSE(stubborn.isVisible());
}

} // namespace
