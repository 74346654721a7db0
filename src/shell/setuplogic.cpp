#include "shell/setuplogic.h"

#include "shell/mainservices.h"

#include <QDir>

#include <stdexcept>

namespace shell {

namespace {

bool endsWithSeparator(const QString& dir)
{
    return dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'));
}

} // namespace

SetupForm setupFormFrom(const MainSettings& s, const QString& lastVer, int top, int left)
{
    SetupForm f;
    f.edDateFormat = s.currentDateFormat;
    f.edUser = s.connUser;
    f.edPassword = s.connPassword;
    f.edServer = s.connServer;
    f.cbSavePassword = s.currShrani == QLatin1String("NFX2");
    f.edQuandrelUser = s.CurrentUserIpl;
    f.edLanguage = s.currLanguage;
    f.edPasswordUtil = s.connPasswordUtil;
    f.edLastnik = s.currOwnerFile;
    f.cbEditPLFont = s.currEditPLFont;
    f.cbForceOCI = s.currForceOCI;
    f.edDesc = s.currDescriptor;
    f.edMDQDir = s.CurrentMDQInitDir;
    f.edMDQFile = s.CurrentMDQLast;
    f.edPartDir = s.CurrentPartInitDir;
    f.edPartFile = s.CurrentPartFile;
    f.edPLDir = s.TmpCurrentEditInitDir;
    f.edPLFont = s.currEditPLFont;
    f.edVerUser = s.currVerOwner;
    f.edVerType = s.currVerType;
    f.edVerFile = s.currVerFile;
    f.edLastVer = lastVer;
    f.edPrProject = s.CurrentActiveProject;
    f.edPrType = s.CurrentActiveType;
    f.edScriptDir = s.currentScriptDir;
    f.edScriptFile = s.currentScript;
    f.edMacroFile = s.currMacroFile;
    f.edRefreshDir = s.currentRefreshDir;
    f.edCompareDir = s.CurrentCheckInitDir;
    f.cbSmall = s.currMinimizedMain == QLatin1String("D");
    f.edTop = QString::number(top);
    f.edLeft = QString::number(left);
    f.edComment = s.currCommentsFile;
    f.edShowLog = s.currShowLogType;
    f.edLoader = s.currLoader;
    f.edLargeRB = s.currLargeRBName;
    f.edQuandrelDir = s.currQUANDRELDir;
    f.cbUnicode = s.currUnicode;
    f.cbCharSet = s.currCharset;
    f.edCubeCompany = s.currCubeCompany;
    return f;
}

bool descriptorValid(const QString& text)
{
    // The exports turn the setting into the separator the same way; what they could not turn is refused here.
    try {
        pretvoriDescriptor(text);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

std::optional<int> setupInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString commentsDirWithSeparator(const QString& dir)
{
    if (dir.isEmpty() || endsWithSeparator(dir))
        return dir;
    return dir + QDir::separator();
}

SetupProblem checkSetupForm(const SetupForm& form)
{
    if (!descriptorValid(form.edDesc))
        return SetupProblem::Descriptor;
    if (!setupInteger(form.edTop))
        return SetupProblem::Top;
    if (!setupInteger(form.edLeft))
        return SetupProblem::Left;
    return SetupProblem::None;
}

void applySetupForm(const SetupForm& f, MainSettings& s)
{
    s.connUser = f.edUser;
    s.connPassword = f.edPassword;
    s.connServer = f.edServer;
    s.currShrani = f.cbSavePassword ? QStringLiteral("NFX2") : QStringLiteral("N");
    s.CurrentUserIpl = f.edQuandrelUser;
    s.currLanguage = f.edLanguage;
    s.connPasswordUtil = f.edPasswordUtil;
    s.currOwner = f.edLastnik;
    s.currOwnerFile = f.edLastnik;
    s.currForceOCI = f.cbForceOCI;
    s.currDescriptor = f.edDesc;
    s.CurrentMDQInitDir = f.edMDQDir;
    s.CurrentMDQLast = f.edMDQFile;
    s.CurrentPartInitDir = f.edPartDir;
    s.CurrentPartFile = f.edPartFile;
    s.TmpCurrentEditInitDir = f.edPLDir;
    // The font of the Edit PL/SQL group wins over the worksheet group's choice.
    s.currEditPLFont = f.edPLFont;
    s.currVerOwner = f.edVerUser;
    s.currVerType = f.edVerType;
    s.currVerFile = f.edVerFile;
    s.CurrentActiveProject = f.edPrProject;
    s.CurrentActiveType = f.edPrType;
    s.currentScriptDir = f.edScriptDir;
    s.currentScript = f.edScriptFile;
    s.currMacroFile = f.edMacroFile;
    s.currentRefreshDir = f.edRefreshDir;
    s.CurrentCheckInitDir = f.edCompareDir;
    s.currMinimizedMain = f.cbSmall ? QStringLiteral("D") : QStringLiteral("N");
    s.currCommentsFile = commentsDirWithSeparator(f.edComment);
    s.currShowLogType = f.edShowLog;
    s.currLoader = f.edLoader;
    s.currLargeRBName = f.edLargeRB;
    s.currQUANDRELDir = f.edQuandrelDir;
    s.currUnicode = f.cbUnicode;
    s.currCharset = f.cbCharSet;
    s.currCubeCompany = f.edCubeCompany;
}

MainSettings settingsToSave(const MainSettings& applied, const SetupForm& form)
{
    MainSettings s = applied;
    s.currMinTop = setupInteger(form.edTop).value_or(applied.currMinTop);
    s.currMinLeft = setupInteger(form.edLeft).value_or(applied.currMinLeft);
    return s;
}

QString commentsFilePath(const QString& commentsDir, const QString& executableDir)
{
    QString dir = commentsDir.isEmpty() ? executableDir : commentsDir;
    if (dir.isEmpty())
        return QStringLiteral("sqlComm.txt");
#ifndef Q_OS_WIN
    // A directory written on Windows ends with a backslash, which is no separator here.
    if (dir.endsWith(QLatin1Char('\\')))
        dir.chop(1);
#endif
    if (!endsWithSeparator(dir))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("sqlComm.txt");
}

} // namespace shell
