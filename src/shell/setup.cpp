#include "shell/setup.h"

#include "db/session.h"
#include "platform/inifile.h"
#include "shell/Main.h"
#include "shell/iKript.h"
#include "shell/lastver.h"
#include "shell/localmessagedlg.h"
#include "shell/setupmacros.h"
#include "shell/setupparams.h"
#include "shell/systemparameter.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace shell {

TFmSetup::TFmSetup(TfmMain& mainWindow, QWidget* parent)
    : QDialog(parent)
    , main(mainWindow)
{
    setObjectName(QStringLiteral("FmSetup"));
    setWindowTitle(QStringLiteral("FmSetup"));
    setAttribute(Qt::WA_DeleteOnClose);

    pcSetup = new QStackedWidget(this);
    pcSetup->setObjectName(QStringLiteral("pcSetup"));
    params = new SetupParamsPage(pcSetup);
    macros = new SetupMacroPage(main, pcSetup);
    pcSetup->addWidget(params);
    pcSetup->addWidget(macros);
    buildSpecialPage();
    buildMenu();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(mmSetup);
    layout->addWidget(pcSetup);

    tiAutoSave = new QTimer(this);
    tiAutoSave->setObjectName(QStringLiteral("tiAutoSave"));
    tiAutoSave->setSingleShot(true);
    tiAutoSave->setInterval(500);
    connect(tiAutoSave, &QTimer::timeout, this, &TFmSetup::btSaveToDiskClick);

    // 1. Texts, the user of the moment, no automatic save unless the creator asks for it.
    setLanguageTexts();
    trenUser = main.connUser;
    autoSave = false;
    // 2. The macro file's name; the shortcut grid is the macro page's first view.
    macros->edShortFile->setText(main.currMacroFile);
    macros->showShortcuts();
    // 3. Every control from its setting.
    const bool minimised = main.paMain && main.paMain->isHidden();
    params->setForm(setupFormFrom(main, GetLastVer(main.currLastVer, main.connServer, main.connUser),
        minimised ? main.currMinTop : main.y(), minimised ? main.currMinLeft : main.x()));
    // 4. The parameters page first.
    showParams();

    connect(params->btChangeParam, &QPushButton::clicked, this, &TFmSetup::btChangeParamClick);
    connect(params->btSaveToDisk, &QPushButton::clicked, this, &TFmSetup::btSaveToDiskClick);
    connect(params->btExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(params->edDesc, &QLineEdit::editingFinished, this, &TFmSetup::edDescExit);
    // The minimised start is a setting of its own: each click takes effect at once.
    connect(params->cbSmall, &QCheckBox::toggled, this,
        [this](bool checked) { main.currMinimizedMain = checked ? QStringLiteral("D") : QStringLiteral("N"); });
    connect(sysSysSave, &QPushButton::clicked, this, &TFmSetup::sysSysSaveClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFmSetup::slovenian() const
{
    return main.currLanguage == QLatin1String("SLO");
}

void TFmSetup::buildMenu()
{
    mmSetup = new QMenuBar(this);
    mmSetup->setObjectName(QStringLiteral("mmSetup"));
    const auto item = [this](QMenu* menu, const char* name, const std::function<void()>& slot) {
        QAction* action = menu ? menu->addAction(QString()) : mmSetup->addAction(QString());
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
    };
    const auto submenu = [this](const char* name) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        mmSetup->addMenu(menu);
        return menu;
    };
    item(nullptr, "mmParams", [this] { showParams(); });
    QMenu* macroMenu = submenu("mmShortcutsMacros");
    item(macroMenu, "mmShortCuts", [this] { showShortcuts(); });
    item(macroMenu, "mmMacrosPopUp", [this] { showPopupMacros(); });
    item(nullptr, "mmSpecial", [this] { showSpecial(); });
    QMenu* file = submenu("mmFile");
    item(file, "mmSave", [this] { btSaveToDiskClick(); });
    item(nullptr, "mmExit", [this] { reject(); });
}

void TFmSetup::buildSpecialPage()
{
    tsSpecial = new QWidget(pcSetup);
    tsSpecial->setObjectName(QStringLiteral("tsSpecial"));
    laSysVersion = new QLabel(tsSpecial);
    laSysVersion->setObjectName(QStringLiteral("laSysVersion"));
    edSysVersion = new QLineEdit(tsSpecial);
    edSysVersion->setObjectName(QStringLiteral("edSysVersion"));
    edSysVersion->setMinimumWidth(220);
    laSysVersion->setBuddy(edSysVersion);
    laSysNote = new QLabel(tsSpecial);
    laSysNote->setObjectName(QStringLiteral("laSysNote"));
    sysSysSave = new QPushButton(tsSpecial);
    sysSysSave->setObjectName(QStringLiteral("sysSysSave"));
    Button2 = new QPushButton(tsSpecial);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : { sysSysSave, Button2 })
        b->setMinimumWidth(100);

    auto* row = new QHBoxLayout;
    row->addWidget(laSysVersion);
    row->addWidget(edSysVersion);
    row->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sysSysSave);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(tsSpecial);
    layout->addLayout(row);
    layout->addWidget(laSysNote);
    layout->addStretch(1);
    layout->addLayout(buttons);
    pcSetup->addWidget(tsSpecial);
}

void TFmSetup::setLanguageTexts()
{
    const bool slo = slovenian();
    nizTrenDir = slo ? QStringLiteral("Tren.direktorij:") : QStringLiteral("Current dir:");
    nizTrenDat = slo ? QStringLiteral("Tren.datoteka:") : QStringLiteral("Current file:");
    nizShortcuts = slo ? QStringLiteral("Okrajšave") : QStringLiteral("Shortcuts");
    nizMacro = slo ? QStringLiteral("Makroji") : QStringLiteral("Macro");
    nizMcrOK = slo ? QStringLiteral("Okrajšave/Makroji uspešno shranjeni")
                   : QStringLiteral("ShortCuts/Macros successfully saved");
    nizMcrErr
        = slo ? QStringLiteral("Napaka pri shranjevanju v datoteko:  ") : QStringLiteral("Error on Writing to file ");
    nizErrNiTabele = slo ? QStringLiteral("Tabela parametrov VEXO_UTIL.QUANDRELSYS ne obstaja!")
                         : QStringLiteral("Parameter table VEXO_UTIL.QUANDRELSYS doesn't exist");
    nizTabNOK
        = slo ? QStringLiteral("Po znaku # mora biti število") : QStringLiteral("After # there must be a valid number");
    const QString saveText = slo ? main.nizSave : QStringLiteral("&Save ");
    const QString exitText = slo ? main.nizExit : QStringLiteral("Exit");

    const struct {
        const char* name;
        const char* english;
        QString slovenian;
    } menuTexts[] = {
        { "mmParams", "Params", QStringLiteral("&Parametri") },
        { "mmShortcutsMacros", "Shortcuts/Macros", QStringLiteral("&Okrajšave/makroji") },
        { "mmShortCuts", "ShortCuts", QStringLiteral("Okrajšave") },
        { "mmMacrosPopUp", "Macros-PopUp", QStringLiteral("Makroji") },
        { "mmSpecial", "Special", QStringLiteral("&Specialne nastavitve") },
        { "mmFile", "File", QStringLiteral("&Datoteka") },
        { "mmSave", "Save", QStringLiteral("&Shrani") },
        { "mmExit", "Exit", main.nizExit },
    };
    for (const auto& t : menuTexts) {
        const QString text = slo ? t.slovenian : QString::fromLatin1(t.english);
        if (auto* menu = findChild<QMenu*>(QLatin1String(t.name)))
            menu->setTitle(text);
        else if (auto* action = findChild<QAction*>(QLatin1String(t.name)))
            action->setText(text);
    }

    params->setLanguageTexts(slo, nizTrenDir, nizTrenDat, saveText, exitText);
    MacroPageTexts macroTexts;
    macroTexts.nizShortcuts = nizShortcuts;
    macroTexts.nizMacro = nizMacro;
    macroTexts.nizMcrOK = nizMcrOK;
    macroTexts.nizMcrErr = nizMcrErr;
    macroTexts.nizSave = main.nizSave;
    macroTexts.slovenian = slo;
    macros->setLanguageTexts(macroTexts);

    laSysVersion->setText(slo ? QStringLiteral("Verzija Oracla") : QStringLiteral("Oracle Version:"));
    laSysNote->setText(slo ? QStringLiteral("Vse nastavitve so v tabeli   VEXO_UTIL.QuandrelSys")
                           : QStringLiteral("All parameters are in table    VEXO_UTIL.QuandrelSys"));
    sysSysSave->setText(slo ? QStringLiteral("Shrani") : QStringLiteral("&Save "));
    Button2->setText(exitText);
}

void TFmSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated)
        return;
    activated = true;
    // After the window is on screen, so a message of the reading has a window to belong to.
    QMetaObject::invokeMethod(this, &TFmSetup::FormActivate, Qt::QueuedConnection);
}

void TFmSetup::FormActivate()
{
    // The grids are read once, when the window first shows; later activations (after any message box) leave
    // what the user edited alone. The read button reads again.
    macros->btReadClick();
    if (autoSave)
        tiAutoSave->start();
}

void TFmSetup::showParams()
{
    pcSetup->setCurrentWidget(params);
}

void TFmSetup::showShortcuts()
{
    macros->showShortcuts();
    pcSetup->setCurrentWidget(macros);
}

void TFmSetup::showPopupMacros()
{
    macros->showPopups();
    pcSetup->setCurrentWidget(macros);
}

void TFmSetup::showSpecial()
{
    // Read once: going back to the page keeps what was typed there.
    if (!specialRead && main.mainSessionConnected()) {
        specialRead = true;
        const SystemParameter parameter = main.BeriParameter(QStringLiteral("OracleVersion"));
        edSysVersion->setText(parameter.value);
        sysOpis = parameter.description;
    }
    pcSetup->setCurrentWidget(tsSpecial);
}

void TFmSetup::message(const QString& text, bool failure)
{
    LocalMessageDlg(
        text, failure ? MsgDlgType::mtError : MsgDlgType::mtInformation, MsgDlgBtn::mbOK, 0, main.currLanguage);
}

void TFmSetup::edDescExit()
{
    if (descriptorValid(params->edDesc->text()))
        return;
    params->edDesc->setText(main.currDescriptor);
    message(nizTabNOK, true);
}

void TFmSetup::queueClose()
{
    closeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (closeQueued)
                accept();
        },
        Qt::QueuedConnection);
}

bool TFmSetup::applySettings()
{
    const bool slo = slovenian();
    const SetupForm form = params->form();
    switch (checkSetupForm(form)) {
    case SetupProblem::None:
        break;
    case SetupProblem::Descriptor:
        params->edDesc->setText(main.currDescriptor);
        message(nizTabNOK, true);
        return false;
    case SetupProblem::Top:
    case SetupProblem::Left:
        message(slo ? QStringLiteral("Vrh in Levo morata biti celi števili.")
                    : QStringLiteral("Top and Left must be whole numbers."),
            true);
        return false;
    }
    if (form.edLastVer.contains(QLatin1Char('#'))) {
        message(slo ? QStringLiteral("Zadnja verzija ne sme vsebovati znaka #.")
                    : QStringLiteral("The last version cannot hold \"#\"."),
            true);
        return false;
    }
    // The date format first: when the session refuses it, nothing else is applied either. Without a connection
    // the format is taken as it is; the next logon sets it.
    if (main.mainSessionConnected()) {
        QString error;
        if (!main.changeDateFormat(*main.osOracle, form.edDateFormat, &error)) {
            message((slo ? QStringLiteral("Napačen format datuma: %1") : QStringLiteral("Wrong DATE FORMAT: %1"))
                        .arg(form.edDateFormat),
                true);
            return false;
        }
    }
    const QString macroFileBefore = main.currMacroFile;
    main.currentDateFormat = form.edDateFormat;
    applySetupForm(form, main);

    platform::IniFile ini(main.settingsFile);
    const ShraniLastVerResult lastVer
        = ShraniLastVer(main.currLastVer, main.connServer, main.connUser, form.edLastVer, ini);
    if (!lastVer.ok)
        message(lastVer.error, true);

    // Another macro file named here is what the editors opened from now on insert from.
    if (main.currMacroFile != macroFileBefore && QFileInfo(main.currMacroFile).isFile()) {
        const MacroFileText file = loadMacroFile(main.currMacroFile);
        if (file.ok)
            useMacrosInMain(main, file.text);
    }
    queueClose();
    return true;
}

void TFmSetup::btChangeParamClick()
{
    applySettings();
}

bool TFmSetup::btSaveToDiskClick()
{
    tiAutoSave->stop();
    const SetupForm form = params->form();
    if (!applySettings())
        return false;
    platform::IniFile ini(main.settingsFile);
    QString error;
    bool written = writeMainSettings(ini, settingsToSave(main, form), &error);
    if (written && main.currShrani == QLatin1String("NFX2")
        && !TKript::shraniGeslo(ini, main.connServer, main.connUser, main.connPassword, trenUser)) {
        written = false;
        error = ini.errorString();
    }
    if (!written) {
        closeQueued = false;
        message((slovenian() ? QStringLiteral("Nastavitev ni bilo mogoče shraniti: %1")
                             : QStringLiteral("The settings could not be saved: %1"))
                    .arg(error),
            true);
        return false;
    }
    return true;
}

bool TFmSetup::saveSystemParameter(const QString& name, const QString& value, const QString& description)
{
    const bool slo = slovenian();
    if (!main.mainSessionConnected()) {
        message(slo ? QStringLiteral("Glavna seja ni prijavljena na bazo.")
                    : QStringLiteral("The main session is not connected to a database."),
            true);
        return false;
    }
    const QString action = sysSysSave->text().remove(QLatin1Char('&')).trimmed();
    const SystemParameterResult result = shell::saveSystemParameter(
        *main.osOracle, name, value, description, [this, &action] { return main.confirmMainSessionEnd(this, action); });
    switch (result.outcome) {
    case SystemParameterSaved::Inserted:
    case SystemParameterSaved::Updated:
        return true;
    case SystemParameterSaved::TableMissing:
        message(nizErrNiTabele, true);
        return false;
    case SystemParameterSaved::NotConfirmed:
        return false;
    case SystemParameterSaved::Failed:
        message(result.error, true);
        return false;
    }
    return false;
}

void TFmSetup::sysSysSaveClick()
{
    // The description read with the value goes back with it, so saving the version never blanks it.
    if (saveSystemParameter(QStringLiteral("OracleVersion"), edSysVersion->text(), sysOpis))
        queueClose();
}

} // namespace shell
