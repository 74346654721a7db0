// The settings editor's parameters apart from the window: which setting each control fills, the checks that stop
// applying, and the comments directory.
#include "shell/setuplogic.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace shell;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Every text control holds its own name, so a control copied into the wrong setting shows.
SetupForm namedForm()
{
    SetupForm f;
    f.edDateFormat = "edDateFormat";
    f.edUser = "edUser";
    f.edPassword = "edPassword";
    f.edServer = "edServer";
    f.cbSavePassword = true;
    f.edQuandrelUser = "edQuandrelUser";
    f.edLanguage = "edLanguage";
    f.edPasswordUtil = "edPasswordUtil";
    f.edLastnik = "edLastnik";
    f.cbEditPLFont = "cbEditPLFont";
    f.cbForceOCI = "cbForceOCI";
    f.edDesc = "edDesc";
    f.edMDQDir = "edMDQDir";
    f.edMDQFile = "edMDQFile";
    f.edPartDir = "edPartDir";
    f.edPartFile = "edPartFile";
    f.edPLDir = "edPLDir";
    f.edPLFont = "edPLFont";
    f.edVerUser = "edVerUser";
    f.edVerType = "edVerType";
    f.edVerFile = "edVerFile";
    f.edLastVer = "edLastVer";
    f.edPrProject = "edPrProject";
    f.edPrType = "edPrType";
    f.edScriptDir = "edScriptDir";
    f.edScriptFile = "edScriptFile";
    f.edMacroFile = "edMacroFile";
    f.edRefreshDir = "edRefreshDir";
    f.edCompareDir = "edCompareDir";
    f.cbSmall = true;
    f.edTop = "17";
    f.edLeft = "-23";
    f.edComment = "edComment/";
    f.edShowLog = "edShowLog";
    f.edLoader = "edLoader";
    f.edLargeRB = "edLargeRB";
    f.edQuandrelDir = "edQuandrelDir";
    f.cbUnicode = true;
    f.cbCharSet = "cbCharSet";
    f.edCubeCompany = "edCubeCompany";
    return f;
}

} // namespace

TEST(SetupApply, CopiesEachControlIntoItsSetting)
{
    MainSettings s;
    s.currentDateFormat = "DD.MM.YYYY";
    s.currLastVer = "#DEMO/VOXA/V1#";
    s.currMinTop = 5;
    s.currMinLeft = 6;
    applySetupForm(namedForm(), s);

    const struct {
        const char* setting;
        QString value;
        QString expected;
    } cases[] = {
        { "connUser", s.connUser, "edUser" },
        { "connPassword", s.connPassword, "edPassword" },
        { "connServer", s.connServer, "edServer" },
        { "currShrani", s.currShrani, "NFX2" },
        { "CurrentUserIpl", s.CurrentUserIpl, "edQuandrelUser" },
        { "currLanguage", s.currLanguage, "edLanguage" },
        { "connPasswordUtil", s.connPasswordUtil, "edPasswordUtil" },
        { "currOwner", s.currOwner, "edLastnik" },
        { "currOwnerFile", s.currOwnerFile, "edLastnik" },
        { "currEditPLFont (the Edit PL/SQL group's font wins)", s.currEditPLFont, "edPLFont" },
        { "currForceOCI", s.currForceOCI, "cbForceOCI" },
        { "currDescriptor", s.currDescriptor, "edDesc" },
        { "CurrentMDQInitDir", s.CurrentMDQInitDir, "edMDQDir" },
        { "CurrentMDQLast", s.CurrentMDQLast, "edMDQFile" },
        { "CurrentPartInitDir", s.CurrentPartInitDir, "edPartDir" },
        { "CurrentPartFile", s.CurrentPartFile, "edPartFile" },
        { "TmpCurrentEditInitDir", s.TmpCurrentEditInitDir, "edPLDir" },
        { "currVerOwner", s.currVerOwner, "edVerUser" },
        { "currVerType", s.currVerType, "edVerType" },
        { "currVerFile", s.currVerFile, "edVerFile" },
        { "CurrentActiveProject", s.CurrentActiveProject, "edPrProject" },
        { "CurrentActiveType", s.CurrentActiveType, "edPrType" },
        { "currentScriptDir", s.currentScriptDir, "edScriptDir" },
        { "currentScript", s.currentScript, "edScriptFile" },
        { "currMacroFile", s.currMacroFile, "edMacroFile" },
        { "currentRefreshDir", s.currentRefreshDir, "edRefreshDir" },
        { "CurrentCheckInitDir", s.CurrentCheckInitDir, "edCompareDir" },
        { "currMinimizedMain", s.currMinimizedMain, "D" },
        { "currCommentsFile", s.currCommentsFile, "edComment/" },
        { "currShowLogType", s.currShowLogType, "edShowLog" },
        { "currLoader", s.currLoader, "edLoader" },
        { "currLargeRBName", s.currLargeRBName, "edLargeRB" },
        { "currQUANDRELDir", s.currQUANDRELDir, "edQuandrelDir" },
        { "currCharset", s.currCharset, "cbCharSet" },
        { "currCubeCompany", s.currCubeCompany, "edCubeCompany" },
        // Applied on their own or not at all: the session must take the date format, the registry is written by
        // itself, and the minimised window's position goes only to the file.
        { "currentDateFormat", s.currentDateFormat, "DD.MM.YYYY" },
        { "currLastVer", s.currLastVer, "#DEMO/VOXA/V1#" },
        { "currMinTop", QString::number(s.currMinTop), "5" },
        { "currMinLeft", QString::number(s.currMinLeft), "6" },
        { "currUnicode", s.currUnicode ? "Y" : "N", "Y" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(c.value, c.expected);
    }
    // The fields nothing on the page shows keep their values.
    EXPECT_EQ(s.CurrStructureSelected, MainSettings().CurrStructureSelected);
    EXPECT_EQ(s.CurrentEditInitDir, QString());
}

TEST(SetupApply, SwitchesOffWhatIsUnchecked)
{
    MainSettings s;
    s.currShrani = "NFX2";
    s.currMinimizedMain = "D";
    s.currUnicode = true;
    SetupForm f = namedForm();
    f.cbSavePassword = false;
    f.cbSmall = false;
    f.cbUnicode = false;
    applySetupForm(f, s);
    EXPECT_EQ(s.currShrani, "N");
    EXPECT_EQ(s.currMinimizedMain, "N");
    EXPECT_FALSE(s.currUnicode);
}

// What the editor shows, applied unchanged, leaves the settings as they were.
TEST(SetupApply, OpeningAndApplyingUnchangedKeepsTheSettings)
{
    MainSettings s;
    s.connUser = "VOXA";
    s.connServer = "DEMO";
    s.currShrani = "NFX2";
    s.currOwner = s.currOwnerFile = "BILDOR";
    s.TmpCurrentEditInitDir = "/plsql/";
    s.currEditPLFont = "Courier New";
    s.currMinimizedMain = "D";
    s.currCommentsFile = "/notes/";
    s.currUnicode = true;
    s.currCharset = "EASTEUROPE_CHARSET";
    const SetupForm shown = setupFormFrom(s, "UPG7", 40, 50);
    EXPECT_EQ(shown.edLastVer, "UPG7");
    EXPECT_EQ(shown.edTop, "40");
    EXPECT_EQ(shown.edLeft, "50");
    EXPECT_EQ(shown.cbEditPLFont, "Courier New");
    EXPECT_EQ(shown.edPLFont, "Courier New");
    EXPECT_EQ(shown.cbCharSet, "EASTEUROPE_CHARSET");

    MainSettings applied = s;
    applySetupForm(shown, applied);
    EXPECT_TRUE(setupFormFrom(applied, "UPG7", 40, 50) == shown);
    EXPECT_EQ(applied.currCommentsFile, "/notes/");
}

TEST(SetupChecks, DescriptorIsTextOrTheCodeOfOneCharacter)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        { ",", true }, { ";", true }, { "", true }, { "#9", true }, { "#59", true },
        { "#00000000591", true }, // only the ten characters after "#" count: "0000000059"
        { "#", false }, { "#x", false }, { "#9x", false }, { "#-1", false },
        { "#55296", false }, // half of a surrogate pair is no character
        { "#1114112", false }, // beyond the last code point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(descriptorValid(QString::fromLatin1(c.text)), c.valid);
    }
}

TEST(SetupChecks, StopAtTheFirstProblem)
{
    const struct {
        const char* name;
        std::function<void(SetupForm&)> change;
        SetupProblem problem;
    } cases[] = {
        { "all well", [](SetupForm&) {}, SetupProblem::None },
        { "negative position", [](SetupForm& f) { f.edTop = "-40"; }, SetupProblem::None },
        { "blanks around a number", [](SetupForm& f) { f.edLeft = " 12 "; }, SetupProblem::None },
        { "descriptor", [](SetupForm& f) { f.edDesc = "#x"; }, SetupProblem::Descriptor },
        { "top is text", [](SetupForm& f) { f.edTop = "top"; }, SetupProblem::Top },
        { "top is empty", [](SetupForm& f) { f.edTop.clear(); }, SetupProblem::Top },
        { "top is a fraction", [](SetupForm& f) { f.edTop = "1.5"; }, SetupProblem::Top },
        { "left is text", [](SetupForm& f) { f.edLeft = "12px"; }, SetupProblem::Left },
        { "descriptor before position",
            [](SetupForm& f) {
                f.edDesc = "#";
                f.edTop = "x";
            },
            SetupProblem::Descriptor },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupForm f = namedForm();
        f.edDesc = ",";
        c.change(f);
        EXPECT_EQ(checkSetupForm(f), c.problem);
    }
}

TEST(SetupChecks, SavedPositionComesFromTheForm)
{
    MainSettings applied;
    applied.currMinTop = 300;
    applied.currMinLeft = 400;
    SetupForm f = namedForm();
    f.edTop = "-10";
    f.edLeft = "25";
    const MainSettings saved = settingsToSave(applied, f);
    EXPECT_EQ(saved.currMinTop, -10);
    EXPECT_EQ(saved.currMinLeft, 25);
    EXPECT_EQ(applied.currMinTop, 300) << "the main window's own fields stay";
}

TEST(SetupComments, DirectoryEndsWithEitherSeparator)
{
    const QString sep = QDir::separator();
    const struct {
        const char* dir;
        QString applied;
    } cases[] = {
        { "", QString() }, // stays empty: the program's directory is the default, not "/"
        { "/home/u/notes", "/home/u/notes" + sep },
        { "/home/u/notes/", "/home/u/notes/" },
        { "C:\\Notes\\", "C:\\Notes\\" },
        { "C:\\Notes", "C:\\Notes" + sep },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(commentsDirWithSeparator(QString::fromLatin1(c.dir)), c.applied);
    }
}

TEST(SetupComments, FileLivesInTheDirectoryOrBesideTheProgram)
{
    const struct {
        const char* dir;
        const char* expected;
    } cases[] = {
        { "", "/opt/dremmox/sqlComm.txt" },
        { "/home/u/notes/", "/home/u/notes/sqlComm.txt" },
        { "/home/u/notes", "/home/u/notes/sqlComm.txt" },
#ifndef Q_OS_WIN
        // Written on Windows: the backslash that ends it is no separator here.
        { "/home/u/notes\\", "/home/u/notes/sqlComm.txt" },
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(commentsFilePath(QString::fromLatin1(c.dir), "/opt/dremmox/"), QString::fromLatin1(c.expected));
    }
}
