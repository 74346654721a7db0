// TfmKocka, the cube job window: schedules the nightly cube fill as a database job for a company, removes the job,
// and follows the fill processes in their history and process log (read through the cube's database link), with an
// automatic refresh, the running process's progress counter and a request that stops it between two steps. Every
// menu click makes a new window; closing it only hides it.
#pragma once

#include "admin/kockalogic.h"
#include "admin/listedjobfields.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TThemedDBGrid;

namespace db {
class DataSet;
}

class TfmKocka : public QWidget, public admin::ListedJobFields {
    Q_OBJECT

public:
    explicit TfmKocka(QWidget* parent = nullptr);
    ~TfmKocka() override;

    // The steps the window's buttons and timers run.
    void JobRefresh();
    void btStartClick();
    void btStopJobClick();
    void btRZadnjiClick();
    void btRefreshZgodClick();
    void btUstaviProcesClick();
    void tiOsveziTimer();
    void tiPipeTimer();
    void cbAutoOsveziClick();

    QLineEdit *edPodjetje = nullptr, *edDatum = nullptr;
    QPushButton *btStart = nullptr, *btJobRefresh = nullptr, *btStopJob = nullptr;
    QLineEdit *edID = nullptr, *edStatus = nullptr, *edAkcija = nullptr, *edStevec = nullptr;
    QPushButton *btRZadnji = nullptr, *btUstaviProces = nullptr;
    QCheckBox* cbAutoOsvezi = nullptr;
    QLineEdit *edDatOD = nullptr, *edDatDO = nullptr, *edCas = nullptr, *edAktivnost = nullptr;
    QCheckBox *cbStatus = nullptr, *cbZadnjiProces = nullptr;
    QPushButton *btRefreshZgod = nullptr, *btKonec = nullptr;
    TThemedDBGrid* dbgZgod = nullptr;
    db::DataSet* dsZgod = nullptr;
    QTimer *tiOsvezi = nullptr, *tiPipe = nullptr;

    qint64 nJobZadnji = 0;
    admin::CubeJob job; // the job the panel shows
    QString link; // the checked link to the history, empty when the setting is not a name
    QString language;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void setLanguageTexts();
    void creation();
    bool linkReady();
    void setAutoRefresh(bool on);
    void followTimers();
    // Marks the last process partly done with errors when it is still shown running and no fill job runs.
    void markIfAbandoned();
    void notice(const QString& text, bool error = false);
    bool ask(const QString& question);
    // A timed refresh that fails switches the automatic refresh off and says why once.
    void timedFailure(const QString& message);

    QLabel *laPodjetje = nullptr, *laDatum = nullptr, *laJob = nullptr, *laUser = nullptr, *laNextDate = nullptr,
           *laBroken = nullptr, *laLastDate = nullptr, *laThisDate = nullptr, *laTotalTime = nullptr,
           *laFailures = nullptr, *laZadnji = nullptr, *laDatOD = nullptr, *laDatDO = nullptr, *laCas = nullptr,
           *laMin = nullptr, *laAktivnost = nullptr;
    QString nizNoRight, nizConfirmStart, nizExists, nizStartFailed, nizOwnerOnly, nizConfirmStop, nizStopped,
        nizNotStopped, nizStillRunning, nizFirstRun, nizHistoryDate, nizMinutes, nizLink, nizAutoOff;
};
