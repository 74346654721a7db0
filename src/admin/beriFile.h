// A text file of the server's directory, read through the server's file package and shown.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TfmMain;

class TfmBeriFile : public QWidget {
    Q_OBJECT
public:
    explicit TfmBeriFile(TfmMain& main, QWidget* parent = nullptr);

    // Reads the file into meTekst; false when the server refused (its message shown, the text kept).
    bool btReadClick();

    QLabel* laDir = nullptr;
    QLineEdit* edPath = nullptr;
    QLabel* laFileName = nullptr;
    QLineEdit* edFileName = nullptr;
    QPushButton* btRead = nullptr;
    QPushButton* btExit = nullptr;
    QPlainTextEdit* meTekst = nullptr;

private:
    TfmMain& main;
};
