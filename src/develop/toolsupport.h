// What the projects, grants, constructors, references, row-count and index-cleanup windows share in building
// themselves and talking to the user: named controls, boxes that keep what is typed in upper case, and messages and
// questions that an unattended run writes to the error output instead of asking.
#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QObject;
class QToolButton;
class QValidator;
class QWidget;
class TfmMain;

namespace develop {

bool slovenian(const TfmMain* main);
// A message in the window's language; in an unattended run it goes to the error output instead.
void showMessage(const TfmMain* main, const QString& text);
// A Yes/No question; an unattended run never asks and gets No.
bool askYesNo(const TfmMain* main, const QString& text);
// Yes (6), No (7) or Cancel (2); an unattended run gets Cancel.
int askYesNoCancel(const TfmMain* main, const QString& text);

// A validator that keeps what is typed (and pasted) in upper case.
QValidator* upperCaseValidator(QObject* parent);

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text = {});
// With upperCase, what is typed (and pasted) stays in upper case.
QLineEdit* namedEdit(QWidget* parent, const char* name, bool upperCase = false);
QPushButton* namedButton(QWidget* parent, const char* name, const QString& text = {});
QToolButton* namedToolButton(QWidget* parent, const char* name, const QString& text = {});

// The caption of a window created with "  (user@server)" after it.
QString withLogon(const TfmMain* main, const QString& caption);

} // namespace develop
