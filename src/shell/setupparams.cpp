#include "shell/setupparams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// English and Slovenian captions of the labels (by the control's name) and the groups (by the group's name).
// Where the layout gave a control no Slovenian caption, the program gives one.
struct Caption {
    const char* name;
    const char* english;
    const char* slovenian;
};

const Caption labelCaptions[] = {
    { "edDateFormat", "Date Format", "Format dat:" },
    { "edUser", "User:", "Uporabnik:" },
    { "edPassword", "Password:", "Geslo:" },
    { "edServer", "Server", "Strežnik:" },
    { "cbSavePassword", "Save ", "Shrani" },
    { "edQuandrelUser", "Quandrel User:", "Quandrel upor:" },
    { "edLanguage", "Lang:", "Jezik:" },
    { "edPasswordUtil", "VEXO_UTIL password:", "Geslo VEXO_UTIL:" },
    { "edLastnik", "Owner:", "Lastnik:" },
    { "cbEditPLFont", "Edit PL Font:", "Font" },
    { "cbForceOCI", "Force OCI:", "OCI" },
    { "edDesc", "Descriptor(ASC):", "Ločilo (ASC):" },
    { "edPLFont", "Current Font:", "Font:" },
    { "edVerUser", "User:", "Upor.:" },
    { "edVerType", "Type:", "Tip:" },
    { "edVerFile", "File:", "Datoteka:" },
    { "edLastVer", "Last Ver.:", "Zad.ver.:" },
    { "edPrProject", "Current Project:", "Trenutni projekt:" },
    { "edPrType", "Current Type:", "Trenutni tip:" },
    { "edMacroFile", "Macro File:", "Makro dat.:" },
    { "edRefreshDir", "Refresh Dir:", "Osveževalni dir.:" },
    { "edCompareDir", "Compare Dir:", "Primerjalni dir.:" },
    { "cbSmall", "Minimized Main Screen", "Minimiziran ekran" },
    { "edTop", "Top:", "Vrh:" },
    { "edLeft", "Left:", "Levo:" },
    { "edComment", "Comment File Dir:", "Dir.za komentarje:" },
    { "edShowLog", "Show Log:", "LOG parametri:" },
    { "edLoader", "Loader:", "Nalagalnik:" },
    { "edLargeRB", "Large RB name:", "Ime za LARGERB:" },
    { "edQuandrelDir", "QUANDREL dir: ", "QUANDREL dir.:" },
    { "cbUnicode", "Unicode", "Unicode" },
    { "cbCharSet", "Charset: ", "Nabor znakov:" },
    { "edCubeCompany", " Cube comp:", "Podjetje kocke:" },
};

const Caption groupCaptions[] = {
    { "gbOracle", "Oracle ", "Upor:" },
    { "gbWorkSheet", "WorkSheet", "Poizvedbe" },
    { "gbMasterDetail", "Master/Detail", "Oče/otrok" },
    { "gbPartSQL", "Part SQL", "Delni SQL" },
    { "gbEditPL", "Edit PL/SQL", "Ažuriranje PL/SQL blokov" },
    { "gbVersionCheck", "Version Check", "Test verzije" },
    { "gbProject", "Project", "Projekt" },
    { "gbScript", "Script", "Skripte" },
};

// The directory and file rows of the tool groups: English caption, and whether the row is a directory (its
// Slovenian caption is the editor's "current directory" text) or a file.
struct DirRow {
    const char* name;
    const char* english;
    bool directory;
};

const DirRow dirRows[] = {
    { "edMDQDir", "Current Dir:", true },
    { "edMDQFile", "Current File:", false },
    { "edPartDir", "Current Dir:", true },
    { "edPartFile", "Current File", false },
    { "edPLDir", "Current Dir:", true },
    { "edScriptDir", "Current Dir:", true },
    { "edScriptFile", "Current File:", false },
};

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& choices)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(choices);
    return combo;
}

QCheckBox* checkBox(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* pushButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

void showComboValue(QComboBox* combo, const QString& value)
{
    int index = combo->findText(value, Qt::MatchExactly);
    if (index < 0) {
        combo->addItem(value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

SetupParamsPage::SetupParamsPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsParams"));
    edDateFormat = lineEdit("edDateFormat");
    edUser = lineEdit("edUser");
    edPassword = lineEdit("edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    edServer = lineEdit("edServer");
    cbSavePassword = checkBox(this, "cbSavePassword");
    edQuandrelUser = lineEdit("edQuandrelUser");
    edLanguage = lineEdit("edLanguage");
    edPasswordUtil = lineEdit("edPasswordUtil");
    edPasswordUtil->setEchoMode(QLineEdit::Password);
    edLastnik = lineEdit("edLastnik");
    cbEditPLFont = comboBox(this, "cbEditPLFont", { QStringLiteral("Ms Sans Serif"), QStringLiteral("Courier New") });
    cbForceOCI = comboBox(this, "cbForceOCI", { QStringLiteral("Yes"), QStringLiteral("No") });
    edDesc = lineEdit("edDesc");
    edMDQDir = lineEdit("edMDQDir");
    edMDQFile = lineEdit("edMDQFile");
    edPartDir = lineEdit("edPartDir");
    edPartFile = lineEdit("edPartFile");
    edPLDir = lineEdit("edPLDir");
    edPLFont = lineEdit("edPLFont");
    edVerUser = lineEdit("edVerUser");
    edVerType = lineEdit("edVerType");
    edVerFile = lineEdit("edVerFile");
    edLastVer = lineEdit("edLastVer");
    edPrProject = lineEdit("edPrProject");
    edPrType = lineEdit("edPrType");
    edScriptDir = lineEdit("edScriptDir");
    edScriptFile = lineEdit("edScriptFile");
    edMacroFile = lineEdit("edMacroFile");
    edRefreshDir = lineEdit("edRefreshDir");
    edCompareDir = lineEdit("edCompareDir");
    cbSmall = checkBox(this, "cbSmall");
    edTop = lineEdit("edTop");
    edLeft = lineEdit("edLeft");
    edComment = lineEdit("edComment");
    edShowLog = lineEdit("edShowLog");
    edLoader = lineEdit("edLoader");
    edLargeRB = lineEdit("edLargeRB");
    edQuandrelDir = lineEdit("edQuandrelDir");
    cbUnicode = checkBox(this, "cbUnicode");
    cbCharSet = comboBox(
        this, "cbCharSet", { QStringLiteral("OEM"), QStringLiteral("EASTEUROPE"), QStringLiteral("RUSSIAN") });
    edCubeCompany = lineEdit("edCubeCompany");
    btChangeParam = pushButton(this, "btChangeParam");
    btSaveToDisk = pushButton(this, "btSaveToDisk");
    btExit = pushButton(this, "btExit");

    const auto form = [this](QGroupBox* box, std::initializer_list<QWidget*> controls) {
        auto* layout = new QFormLayout(box);
        layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        layout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (QWidget* control : controls) {
            if (qobject_cast<QCheckBox*>(control))
                layout->addRow(QString(), control);
            else
                layout->addRow(labelFor(control), control);
        }
        return layout;
    };
    QGroupBox* gbOracle = group("gbOracle");
    form(gbOracle,
        { edDateFormat, edUser, edPassword, edServer, cbSavePassword, edQuandrelUser, edLanguage, edPasswordUtil,
            edLastnik });
    QGroupBox* gbWorkSheet = group("gbWorkSheet");
    form(gbWorkSheet, { cbEditPLFont, cbForceOCI, edDesc });
    QGroupBox* gbProject = group("gbProject");
    form(gbProject, { edPrProject, edPrType });
    QGroupBox* gbMasterDetail = group("gbMasterDetail");
    form(gbMasterDetail, { edMDQDir, edMDQFile });
    QGroupBox* gbPartSQL = group("gbPartSQL");
    form(gbPartSQL, { edPartDir, edPartFile });
    QGroupBox* gbEditPL = group("gbEditPL");
    form(gbEditPL, { edPLDir, edPLFont });
    QGroupBox* gbVersionCheck = group("gbVersionCheck");
    form(gbVersionCheck, { edVerUser, edVerType, edVerFile, edLastVer });
    QGroupBox* gbScript = group("gbScript");
    form(gbScript, { edScriptDir, edScriptFile });

    // The group without a caption: files and directories of the other tools, and the minimised main window.
    QGroupBox* gbOther = group("gbOther");
    QFormLayout* other = form(gbOther, { edMacroFile, edRefreshDir, edCompareDir, cbSmall });
    auto* position = new QHBoxLayout;
    position->addWidget(edTop, 1);
    position->addSpacing(8);
    position->addWidget(labelFor(edLeft));
    position->addWidget(edLeft, 1);
    other->addRow(labelFor(edTop), position);
    for (QWidget* control : { static_cast<QWidget*>(edComment), static_cast<QWidget*>(edShowLog),
             static_cast<QWidget*>(edLoader), static_cast<QWidget*>(edLargeRB), static_cast<QWidget*>(edQuandrelDir) })
        other->addRow(labelFor(control), control);
    QGroupBox* paCharset = group("paCharset");
    form(paCharset, { cbUnicode, cbCharSet, edCubeCompany });

    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(10);
    const auto column = [columns](int c, std::initializer_list<QGroupBox*> boxes) {
        auto* stack = new QVBoxLayout;
        for (QGroupBox* box : boxes)
            stack->addWidget(box);
        stack->addStretch(1);
        columns->addLayout(stack, 0, c);
        // Three columns of one width: a long path in one does not squeeze the others.
        columns->setColumnStretch(c, 1);
        columns->setColumnMinimumWidth(c, 310);
    };
    column(0, { gbOracle, gbWorkSheet, gbProject });
    column(1, { gbMasterDetail, gbPartSQL, gbEditPL, gbVersionCheck, gbScript });
    column(2, { gbOther, paCharset });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : { btChangeParam, btSaveToDisk, btExit }) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    auto* page = new QVBoxLayout(this);
    page->addLayout(columns, 1);
    page->addLayout(buttons);
}

QLineEdit* SetupParamsPage::lineEdit(const char* name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(120);
    return edit;
}

QGroupBox* SetupParamsPage::group(const char* name)
{
    auto* box = new QGroupBox(this);
    box->setObjectName(QLatin1String(name));
    groups.insert(QLatin1String(name), box);
    return box;
}

QLabel* SetupParamsPage::labelFor(QWidget* control)
{
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("la") + control->objectName().mid(2));
    label->setBuddy(control);
    labels.insert(control->objectName(), label);
    return label;
}

void SetupParamsPage::setForm(const SetupForm& f)
{
    edDateFormat->setText(f.edDateFormat);
    edUser->setText(f.edUser);
    edPassword->setText(f.edPassword);
    edServer->setText(f.edServer);
    cbSavePassword->setChecked(f.cbSavePassword);
    edQuandrelUser->setText(f.edQuandrelUser);
    edLanguage->setText(f.edLanguage);
    edPasswordUtil->setText(f.edPasswordUtil);
    edLastnik->setText(f.edLastnik);
    showComboValue(cbEditPLFont, f.cbEditPLFont);
    showComboValue(cbForceOCI, f.cbForceOCI);
    edDesc->setText(f.edDesc);
    edMDQDir->setText(f.edMDQDir);
    edMDQFile->setText(f.edMDQFile);
    edPartDir->setText(f.edPartDir);
    edPartFile->setText(f.edPartFile);
    edPLDir->setText(f.edPLDir);
    edPLFont->setText(f.edPLFont);
    edVerUser->setText(f.edVerUser);
    edVerType->setText(f.edVerType);
    edVerFile->setText(f.edVerFile);
    edLastVer->setText(f.edLastVer);
    edPrProject->setText(f.edPrProject);
    edPrType->setText(f.edPrType);
    edScriptDir->setText(f.edScriptDir);
    edScriptFile->setText(f.edScriptFile);
    edMacroFile->setText(f.edMacroFile);
    edRefreshDir->setText(f.edRefreshDir);
    edCompareDir->setText(f.edCompareDir);
    {
        const QSignalBlocker quiet(cbSmall); // showing the setting is no click
        cbSmall->setChecked(f.cbSmall);
    }
    edTop->setText(f.edTop);
    edLeft->setText(f.edLeft);
    edComment->setText(f.edComment);
    edShowLog->setText(f.edShowLog);
    edLoader->setText(f.edLoader);
    edLargeRB->setText(f.edLargeRB);
    edQuandrelDir->setText(f.edQuandrelDir);
    cbUnicode->setChecked(f.cbUnicode);
    showComboValue(cbCharSet, f.cbCharSet);
    edCubeCompany->setText(f.edCubeCompany);
    // Long values show their beginning, where a path or a list says what it is.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setCursorPosition(0);
}

SetupForm SetupParamsPage::form() const
{
    SetupForm f;
    f.edDateFormat = edDateFormat->text();
    f.edUser = edUser->text();
    f.edPassword = edPassword->text();
    f.edServer = edServer->text();
    f.cbSavePassword = cbSavePassword->isChecked();
    f.edQuandrelUser = edQuandrelUser->text();
    f.edLanguage = edLanguage->text();
    f.edPasswordUtil = edPasswordUtil->text();
    f.edLastnik = edLastnik->text();
    f.cbEditPLFont = cbEditPLFont->currentText();
    f.cbForceOCI = cbForceOCI->currentText();
    f.edDesc = edDesc->text();
    f.edMDQDir = edMDQDir->text();
    f.edMDQFile = edMDQFile->text();
    f.edPartDir = edPartDir->text();
    f.edPartFile = edPartFile->text();
    f.edPLDir = edPLDir->text();
    f.edPLFont = edPLFont->text();
    f.edVerUser = edVerUser->text();
    f.edVerType = edVerType->text();
    f.edVerFile = edVerFile->text();
    f.edLastVer = edLastVer->text();
    f.edPrProject = edPrProject->text();
    f.edPrType = edPrType->text();
    f.edScriptDir = edScriptDir->text();
    f.edScriptFile = edScriptFile->text();
    f.edMacroFile = edMacroFile->text();
    f.edRefreshDir = edRefreshDir->text();
    f.edCompareDir = edCompareDir->text();
    f.cbSmall = cbSmall->isChecked();
    f.edTop = edTop->text();
    f.edLeft = edLeft->text();
    f.edComment = edComment->text();
    f.edShowLog = edShowLog->text();
    f.edLoader = edLoader->text();
    f.edLargeRB = edLargeRB->text();
    f.edQuandrelDir = edQuandrelDir->text();
    f.cbUnicode = cbUnicode->isChecked();
    f.cbCharSet = cbCharSet->currentText();
    f.edCubeCompany = edCubeCompany->text();
    return f;
}

void SetupParamsPage::setLanguageTexts(bool slovenian, const QString& nizTrenDir, const QString& nizTrenDat,
    const QString& saveText, const QString& exitText)
{
    for (const Caption& c : labelCaptions) {
        const QString text = QString::fromUtf8(slovenian ? c.slovenian : c.english);
        const QString name = QLatin1String(c.name);
        if (QLabel* label = labels.value(name))
            label->setText(text);
        else if (auto* box = findChild<QCheckBox*>(name))
            box->setText(text);
    }
    for (const DirRow& row : dirRows) {
        if (QLabel* label = labels.value(QLatin1String(row.name)))
            label->setText(slovenian ? (row.directory ? nizTrenDir : nizTrenDat) : QString::fromUtf8(row.english));
    }
    for (const Caption& c : groupCaptions) {
        if (QGroupBox* box = groups.value(QLatin1String(c.name)))
            box->setTitle(QString::fromUtf8(slovenian ? c.slovenian : c.english));
    }
    edDesc->setToolTip(slovenian ? QStringLiteral("Tabulator izberete z nizom #9 ")
                                 : QStringLiteral("You can type Tabulator as   #9"));
    btChangeParam->setText(slovenian ? QStringLiteral("S&premeni") : QStringLiteral("Change"));
    btSaveToDisk->setText(slovenian ? saveText : QStringLiteral("&Save "));
    btExit->setText(slovenian ? exitText : QStringLiteral("Exit"));
}

} // namespace shell
