// TfmInstUsers: the installation register, a plain data-entry window over VEXO_UTIL.VEXO_INST (per installation its
// Oracle instance, versions, files, initialisation file, operating system, archiving notes and hints). Its posts go
// to the main session and wait there for its Commit or Rollback, which first ask about other windows' pending work.
#pragma once

#include "develop/worksheet_navigator.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TfmMain;

namespace db {
class DataSet;
}

class TfmInstUsers : public QWidget {
    Q_OBJECT
public:
    explicit TfmInstUsers(TfmMain& main, QWidget* parent = nullptr);
    ~TfmInstUsers() override;

    void FormCreate();
    // Reopens the register with the filter; refused while the main session holds a transaction.
    bool btRefreshClick();
    void pcInstalationsChange();
    bool btCommitClick();
    bool btRollbackClick();
    // Whether this window's posts wait in the main session's transaction.
    bool holdsPendingWork() const;

    db::DataSet* quInstUsers = nullptr;
    develop::DataSetNavigator* DBNavigator = nullptr;
    QLineEdit* edUpor = nullptr;
    QPushButton *btRefresh = nullptr, *btCommit = nullptr, *btRollback = nullptr;
    QLineEdit *dbeInstDesc = nullptr, *dbeInstInstance = nullptr, *dbeInstVersion = nullptr, *dbeInstCurrent = nullptr,
              *dbeInstLast = nullptr;
    QTabWidget* pcInstalations = nullptr;
    QWidget *tsParameters = nullptr, *tsInit = nullptr, *tsOS = nullptr, *tsSave = nullptr, *tsHints = nullptr;
    QPlainTextEdit *meFiles = nullptr, *meInit = nullptr, *meOS = nullptr, *meSave = nullptr, *meHints = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setLanguageTexts();
    bool beforeAction(develop::DataSetNavigator::Button button);
    // Checks the required fields and the date, and posts; false leaves the record being edited.
    bool postRecord();
    bool deleteRecord();
    void followState();
    void showLastInstallation();
    void open(const QString& filter);
    void message(const QString& text);
    QString caption(const char* labelName) const;

    TfmMain& main;
    bool posted = false; // a post or delete of this window waits in the main session's transaction
};
