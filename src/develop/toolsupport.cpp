#include "develop/toolsupport.h"

#include "shell/Main.h"
#include "shell/localmessagedlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>

#include <cstdio>

namespace develop {

namespace {

// Keeps what is typed in upper case, as the owner and name boxes of these windows do.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

bool nobodyToAsk(const TfmMain* main)
{
    return main && (main->declRunParam || main->unattendedRun());
}

QString language(const TfmMain* main)
{
    return main ? main->currLanguage : QString();
}

} // namespace

bool slovenian(const TfmMain* main)
{
    return main && main->currLanguage == QLatin1String("SLO");
}

void showMessage(const TfmMain* main, const QString& text)
{
    if (nobodyToAsk(main)) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    shell::LocalMessageDlg(text, shell::MsgDlgType::mtInformation, shell::MsgDlgBtn::mbOK, 0, language(main));
}

bool askYesNo(const TfmMain* main, const QString& text)
{
    if (nobodyToAsk(main)) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
    return shell::LocalMessageDlg(text, shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNo, 0, language(main))
        == shell::mrYes;
}

int askYesNoCancel(const TfmMain* main, const QString& text)
{
    if (nobodyToAsk(main)) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return shell::mrCancel;
    }
    return shell::LocalMessageDlg(
        text, shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNoCancel, 0, language(main));
}

QValidator* upperCaseValidator(QObject* parent)
{
    return new UpperCaseValidator(parent);
}

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* namedEdit(QWidget* parent, const char* name, bool upperCase)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (upperCase)
        e->setValidator(upperCaseValidator(e));
    return e;
}

QPushButton* namedButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QToolButton* namedToolButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

QString withLogon(const TfmMain* main, const QString& caption)
{
    if (!main)
        return caption;
    return caption + QStringLiteral("  (") + main->connUser + QLatin1Char('@') + main->connServer + QLatin1Char(')');
}

} // namespace develop
