// The user comments window TfmComments: a free-text note kept in the file sqlComm.txt of the comments directory,
// loaded when the window opens and saved by its Save button.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TfmMain;

namespace shell {

class TfmComments : public QDialog {
    Q_OBJECT
public:
    explicit TfmComments(TfmMain& main, QWidget* parent = nullptr);

    // The file the note lives in.
    QString fileName() const { return commentsFile; }
    // Saves the memo to the file; a failure is said and the text stays in the memo.
    bool spSaveCommentsClick();

    QPlainTextEdit* meComments = nullptr;
    QPushButton* spSaveComments = nullptr;
    QPushButton* spExit = nullptr;

private:
    TfmMain& main;
    QString commentsFile;
    bool crlf = false;
};

} // namespace shell
