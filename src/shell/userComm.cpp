#include "shell/userComm.h"

#include "platform/codepage.h"
#include "shell/Main.h"
#include "shell/localmessagedlg.h"
#include "shell/setuplogic.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace shell {

TfmComments::TfmComments(TfmMain& mainWindow, QWidget* parent)
    : QDialog(parent)
    , main(mainWindow)
{
    setObjectName(QStringLiteral("fmComments"));
    setAttribute(Qt::WA_DeleteOnClose);
    const bool slo = main.currLanguage == QLatin1String("SLO");
    setWindowTitle(slo ? QStringLiteral("Uporabniške pripombe") : QStringLiteral("User Comments"));

    meComments = new QPlainTextEdit(this);
    meComments->setObjectName(QStringLiteral("meComments"));
    meComments->setLineWrapMode(QPlainTextEdit::NoWrap);
    meComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    spSaveComments = new QPushButton(slo ? main.nizSave : QStringLiteral("Save"), this);
    spSaveComments->setObjectName(QStringLiteral("spSaveComments"));
    spExit = new QPushButton(slo ? main.nizExit : QStringLiteral("Exit"), this);
    spExit->setObjectName(QStringLiteral("spExit"));
    for (QPushButton* b : { spSaveComments, spExit })
        b->setMinimumWidth(90);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spSaveComments);
    buttons->addWidget(spExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(meComments, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    commentsFile = commentsFilePath(main.currCommentsFile, main.environment().executableDir);
    // A note that cannot be read starts empty. The note is the user's own text: UTF-8, or the code page the
    // program always wrote when it is not UTF-8.
    QFile file(commentsFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = platform::codepage::windows1250ToUnicode(bytes);
        // A note written on Windows keeps its line ends when it is saved again.
        crlf = text.contains(QLatin1String("\r\n"));
        meComments->setPlainText(text);
    }

    connect(spSaveComments, &QPushButton::clicked, this, &TfmComments::spSaveCommentsClick);
    connect(spExit, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfmComments::spSaveCommentsClick()
{
    QSaveFile file(commentsFile);
    QString text = meComments->toPlainText();
    if (crlf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = text.toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    const bool slo = main.currLanguage == QLatin1String("SLO");
    LocalMessageDlg((slo ? QStringLiteral("Pripomb ni bilo mogoče shraniti v %1: %2")
                         : QStringLiteral("The comments could not be saved to %1: %2"))
                        .arg(commentsFile, file.errorString()),
        MsgDlgType::mtError, MsgDlgBtn::mbOK, 0, main.currLanguage);
    return false;
}

} // namespace shell
