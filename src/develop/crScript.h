// TfmCreateScript: the script generator of the projects window. It joins the files of the project into one script
// (each file's lines and a "/" line, by type in the order packages, functions, procedures, triggers and the rest, each
// file once) and saves it under a name in a chosen directory. Shown modally; freed afterwards.
#pragma once

#include "develop/projectfiles.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TfmMain;
class TfmProject;

class TfmCreateScript : public QDialog {
    Q_OBJECT
public:
    // Generates the script of the projects window's project, type and name filter at once.
    TfmCreateScript(TfmMain* main, TfmProject* projects);
    ~TfmCreateScript() override;

    // Saves the script as the directory + edName + ".SQL"; false when it was not saved (said).
    bool btCreateClick();
    void setTexts();
    // The script as generated (what the memo shows).
    const develop::GeneratedScript& script() const { return generated; }
    // The file the last save wrote.
    QString savedFile;

    TfmMain* mainWindow = nullptr;
    QString nizDef, nizPrep, nizMissing, nizFiles;

    QLabel* laName = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* laDir = nullptr;
    QLineEdit* edDir = nullptr;
    QToolButton* btDir = nullptr;
    QPlainTextEdit* meScript = nullptr;
    QLabel* laFiles = nullptr;
    QPushButton* btCreate = nullptr;
    QPushButton* SpeedButton1 = nullptr;

private:
    void buildLayout();
    void generate(TfmProject* projects);
    void message(const QString& text);

    develop::GeneratedScript generated;
};
