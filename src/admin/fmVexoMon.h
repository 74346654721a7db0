// TfmVexoMonitor, the monitor window: starts and stops the monitor job, edits its tablespace limits, and shows what
// the monitor found: its warnings, the long transactions and the expensive statements. Every menu click makes a new
// window; closing it only hides it.
#pragma once

#include "admin/dtlogic.h"
#include "admin/listedjobfields.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TThemedDBGrid;

namespace db {
class DataSet;
}

class TfmVexoMonitor : public QWidget, public admin::ListedJobFields {
    Q_OBJECT

public:
    explicit TfmVexoMonitor(QWidget* parent = nullptr);
    ~TfmVexoMonitor() override;

    void RefreshJobs();
    void btStartClick();
    void btStopClick();
    void btPostClick();
    void btRFWarningsClick();
    void btRefreshTransClick();
    void btOsveziDQClick();

    QTabWidget* pcMain = nullptr;
    QWidget *tsOpozorila = nullptr, *tsNastavitve = nullptr, *tsTrans = nullptr, *tsDolge = nullptr;
    QPushButton *btStart = nullptr, *btStop = nullptr, *btJobRefresh = nullptr, *btKonec = nullptr;
    QLineEdit *dbeTablespaces = nullptr, *dbeMalaMeja = nullptr, *dbeVelikaMeja = nullptr;
    QPushButton *btPost = nullptr, *btCancel = nullptr, *btRefresh = nullptr;
    QComboBox* cbTip = nullptr;
    QLineEdit* edDatumOD = nullptr;
    QCheckBox* cbBrisani = nullptr;
    QPushButton* btRFWarnings = nullptr;
    TThemedDBGrid *dbgWarnings = nullptr, *dbgTrans = nullptr, *dbgLongQU = nullptr;
    db::DataSet *quWarnings = nullptr, *quTrans = nullptr, *quLongQU = nullptr;
    QPlainTextEdit *meTables = nullptr, *meQU = nullptr;
    QPushButton *btRefreshTrans = nullptr, *btOsveziDQ = nullptr;
    QRadioButton *rbQU = nullptr, *rbExecutions = nullptr, *rbRowsperexec = nullptr, *rbBufferGets = nullptr,
                 *rbRowsProcessed = nullptr;
    QLineEdit* edPogoj = nullptr;

    admin::ListedJob job;
    admin::MonParams params;
    QString language;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void setLanguageTexts();
    void loadParams();
    void notice(const QString& text, bool error = false);
    bool openList(db::DataSet* set, const admin::BoundSql& query);

    QLabel *laJob = nullptr, *laUser = nullptr, *laBroken = nullptr, *laLastDate = nullptr, *laNextDate = nullptr,
           *laFailures = nullptr, *laTablespaces = nullptr, *laTsHint = nullptr, *laMala = nullptr, *laVelika = nullptr,
           *laMb1 = nullptr, *laMb2 = nullptr, *laTip = nullptr, *laDatumOD = nullptr, *laRazvrsceno = nullptr,
           *laPogoj = nullptr;
    QString nizNoRight, nizStartFailed, nizOwnerOnly, nizConfirmStop, nizStopFailed, nizRunning, nizDate, nizParamGone;
};
