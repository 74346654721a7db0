// The server log viewer: one month of one kind of the application's server log, an event a row (newest first), its
// detail lines below, the list saved as TAB-separated text; read unattended by the command SHOWLOG.
#pragma once

#include "admin/vexologparse.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TfmMain;

class TfmVexoLog : public QWidget {
    Q_OBJECT
public:
    explicit TfmVexoLog(TfmMain& main, QWidget* parent = nullptr);

    // Reads and shows the log; false when the server said "NOK" or the read failed (the message was shown).
    bool btRefreshClick();
    void sgPrikazClick();
    // Writes the list to a file chosen in the save dialog.
    void btSaveClick();
    // Writes the list in the save form to `file`; false with *error when it cannot be written.
    bool saveTo(const QString& file, QString* error = nullptr) const;
    void edTrajaExit();
    // The unattended read: the kind set, read once on the next activation.
    void startUnattended(const QString& kind);
    const QList<admin::vexolog::Event>& events() const { return aOpisi; }
    QStringList titles() const;
    // Why the last read failed (empty after a good one).
    QString lastError() const { return readError; }

    bool autoStart = false;
    QString nizDecrease;
    QLineEdit* edYear = nullptr;
    QLineEdit* edMonth = nullptr;
    QComboBox* cbKind = nullptr;
    QLineEdit* edFilter = nullptr;
    QLineEdit* edTraja = nullptr;
    QTableView* sgPrikaz = nullptr;
    QPlainTextEdit* meOpis = nullptr;
    QLabel* laKind = nullptr;
    QLabel* laYear = nullptr;
    QLabel* laMonth = nullptr;
    QLabel* laFilter = nullptr;
    QLabel* laTraja = nullptr;
    QLabel* laStatus = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btExit = nullptr;

signals:
    // An unattended read has ended: whether the log was read.
    void readFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setLanguageTexts();
    void fillGrid();

    TfmMain& main;
    QList<admin::vexolog::Event> aOpisi;
    QString readError;
    bool unattended = false;
    bool reading = false;
    bool stopRead = false;
};
