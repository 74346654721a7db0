// TFmDolTabel, the table-size window: starts and stops the job that counts the rows of the application's tables,
// edits its settings (the parameter row VEXO_UTIL.IMON_PARAM) and reports how fast each table grows over a period.
// Every menu click makes a new window; closing it only hides it.
#pragma once

#include "admin/dtlogic.h"
#include "admin/listedjobfields.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

class TFmDolTabel : public QWidget, public admin::ListedJobFields {
    Q_OBJECT

public:
    explicit TFmDolTabel(QWidget* parent = nullptr);
    ~TFmDolTabel() override;

    void RefreshJobs();
    void btStartClick();
    void btStopClick();
    void btPostClick();
    void btCancelClick();
    void btOsveziClick();

    QPushButton *btStart = nullptr, *btStop = nullptr, *btJobRefresh = nullptr, *btExit = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget *tsNastavitve = nullptr, *tsPregledi = nullptr;
    QLineEdit *dbeOwners = nullptr, *dbeTimeFrom = nullptr, *dbeTimeTo = nullptr, *dbeRecords = nullptr;
    QComboBox* dbcDay = nullptr;
    QPlainTextEdit* dbmViewTables = nullptr;
    QPushButton *btPost = nullptr, *btCancel = nullptr, *btRefresh = nullptr;
    QLineEdit *edDatumOD = nullptr, *edDatumDo = nullptr, *edTabela = nullptr, *edZapisov = nullptr;
    QPushButton* btOsvezi = nullptr;
    QTableWidget* sgRez = nullptr;

    bool p_jobIsRunning = false;
    admin::ListedJob job;
    admin::DtParams params;
    QString language;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void setLanguageTexts();
    void loadParams();
    void notice(const QString& text, bool error = false);

    QLabel *laJob = nullptr, *laUser = nullptr, *laBroken = nullptr, *laLastDate = nullptr, *laNextDate = nullptr,
           *laSetup = nullptr, *laOwners = nullptr, *laDay = nullptr, *laTimeFrom = nullptr, *laTimeTo = nullptr,
           *laRecords = nullptr, *laViewTables = nullptr, *laOd = nullptr, *laDo = nullptr, *laTabela = nullptr,
           *laZapisov = nullptr;
    QString nizStartJobYN, nizStartGrant, nizStartError, nizKillUser, nizKillMess, nizKillError, nizNoHour, nizDate,
        nizThreshold, nizParamGone;
};
