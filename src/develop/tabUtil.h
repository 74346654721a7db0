// TfmtableUtil: the table utilities. Lists the row counts of an owner's tables at or above a threshold, its tables by
// their last change of definition, and the total number of rows in VOXA and BILDOR (tableutil.h). A long count shows
// which table it is at and stops between tables on request. Each menu command makes another window; closing only
// hides it.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TfmMain;

namespace db {
class Session;
}

class TfmtableUtil : public QWidget {
    Q_OBJECT
public:
    explicit TfmtableUtil(TfmMain* main, QWidget* parent = nullptr);
    ~TfmtableUtil() override;

    // Fills the page shown; false when the threshold is no number (said) or a listing failed (said).
    bool btRefreshClick();
    // Adds the row total of VOXA and BILDOR below the counts.
    bool btVsehClick();
    // Asks a running count to stop before its next table.
    void btStopClick() { stopAsked = true; }
    bool counting() const { return running; }
    void setTexts();

    TfmMain* mainWindow = nullptr;
    QPointer<db::Session> osOracle;
    QString errNumber;

    QLabel* laOwner = nullptr;
    QLineEdit* edOwner = nullptr;
    QLabel* laTable = nullptr;
    QLineEdit* edTable = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btExit = nullptr;
    QTabWidget* pcPages = nullptr;
    QWidget* tabReccounts = nullptr;
    QWidget* tabLastUpdates = nullptr;
    QLabel* laRecc = nullptr;
    QLineEdit* edRecc = nullptr;
    QPushButton* btVseh = nullptr;
    QPushButton* btStop = nullptr;
    QLabel* laProgress = nullptr;
    QPlainTextEdit* meReccounts = nullptr;
    QPlainTextEdit* meLastUpdates = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    bool countRows();
    void message(const QString& text);

    bool running = false;
    bool stopAsked = false;
};

namespace develop {

// Makes and shows a new table utilities window, named "fmtableUtil" and a number.
TfmtableUtil* openTableUtil(TfmMain& main);

} // namespace develop
