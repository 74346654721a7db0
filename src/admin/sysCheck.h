// The instance check window: writes the check report and the backup-history report, shows each section's state,
// and runs unattended for the command SISTEM.
#pragma once

#include "admin/syscheckreport.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TfmMain;

class TfmSysCheck : public QWidget {
    Q_OBJECT
public:
    explicit TfmSysCheck(TfmMain& main, QWidget* parent = nullptr);

    // What the last run did.
    struct Outcome {
        bool done = false;          // both reports were written
        bool problem = false;       // a "!" report: a finding
        bool sectionFailed = false; // a query failed on the way
        QString reportFile;
        QString backupFile;
        QString error; // why a report could not be written
    };

    void btSistemClick();
    void CheckReport(const QString& reportName, const QString& backupName);
    void FindBackupHistory(const QString& backupName);
    // The command runner's SISTEM: both names set, the unattended mode on; the check starts 100 ms after the window
    // is shown and the window closes when both reports are written.
    void startUnattended(const QString& reportName, const QString& backupName);
    // The directories searched for SHRANI.HST: the MONITOR.INI setting [MONITOR] BACKUP_HISTORY_DIRS (";" between
    // them), by default the database's own backup/ directory.
    QStringList historyDirectories() const;
    const Outcome& lastOutcome() const { return outcome; }

    bool pAuto = false;
    QLineEdit* edShrani = nullptr;
    QLineEdit* edShraniSHR = nullptr;
    QTimer* tiStart = nullptr;
    QStringList meVhod; // the report being built

    QLabel* laNaslov = nullptr;
    QLabel* laDatotekaShr = nullptr;
    QLabel* laDatotekaShrOpoz = nullptr;
    QLabel* laOracle = nullptr;
    QLabel* laOracleOpoz = nullptr;
    QLabel* laZasedenost = nullptr;
    QLabel* laZasedenostOpoz = nullptr;
    QLabel* laUkinjeniKonstrainti = nullptr;
    QLabel* laUkinjeniKonstraintiOpoz = nullptr;
    QLabel* laZapisi = nullptr;
    QLabel* laZapisiOpoz = nullptr;
    QLabel* laKonec = nullptr;
    QLabel* laShrani = nullptr;
    QLabel* laShraniSHR = nullptr;
    QPushButton* btSistem = nullptr;
    QPushButton* btKonec = nullptr;

signals:
    void checkFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setLanguageTexts();
    void clearStatus();
    void sectionRunning(QLabel* label, bool running);
    void setStatus(QLabel* label, const QString& text, admin::syscheck::Tone tone);
    QString statusText(const QString& designed) const;
    bool writeReport(const QString& file, const QStringList& lines);
    void pump();

    TfmMain& main;
    Outcome outcome;
    bool running = false;
    bool stopRequested = false;
};
