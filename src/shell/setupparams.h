// The parameters page of the settings editor: one control per setting of the main window, grouped as the tools use
// them, in both languages. The page only shows and collects a SetupForm; applying is the editor's.
#pragma once

#include "shell/setuplogic.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class SetupParamsPage : public QWidget {
    Q_OBJECT
public:
    explicit SetupParamsPage(QWidget* parent = nullptr);

    void setForm(const SetupForm& form);
    SetupForm form() const;
    // Captions and hints: Slovenian with slovenian, English otherwise; the group captions of the directory groups
    // use the editor's "current directory" and "current file" texts.
    void setLanguageTexts(bool slovenian, const QString& nizTrenDir, const QString& nizTrenDat, const QString& saveText,
        const QString& exitText);

    QLineEdit *edDateFormat, *edUser, *edPassword, *edServer;
    QCheckBox* cbSavePassword;
    QLineEdit *edQuandrelUser, *edLanguage, *edPasswordUtil, *edLastnik;
    QComboBox *cbEditPLFont, *cbForceOCI;
    QLineEdit* edDesc;
    QLineEdit *edMDQDir, *edMDQFile, *edPartDir, *edPartFile, *edPLDir, *edPLFont;
    QLineEdit *edVerUser, *edVerType, *edVerFile, *edLastVer;
    QLineEdit *edPrProject, *edPrType, *edScriptDir, *edScriptFile;
    QLineEdit *edMacroFile, *edRefreshDir, *edCompareDir;
    QCheckBox* cbSmall;
    QLineEdit *edTop, *edLeft, *edComment, *edShowLog, *edLoader, *edLargeRB, *edQuandrelDir;
    QCheckBox* cbUnicode;
    QComboBox* cbCharSet;
    QLineEdit* edCubeCompany;
    QPushButton *btChangeParam, *btSaveToDisk, *btExit;

private:
    QLineEdit* lineEdit(const char* name);
    QGroupBox* group(const char* name);
    QLabel* labelFor(QWidget* control);

    QHash<QString, QLabel*> labels; // by the control's name
    QHash<QString, QGroupBox*> groups;
};

// Shows a value in a combo box of fixed choices; a value that is not among them is added, so that it is shown and
// kept as it is.
void showComboValue(QComboBox* combo, const QString& value);

} // namespace shell
