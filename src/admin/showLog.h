// TfmShowLog, the login-log window: lists the application's login log by entry or summed per user or per station,
// filtered by user, station, module, date and status, tests whether a listed login's session still exists, and logs
// out the logins whose session is gone. Every menu click makes a new window; closing it only hides it.
#pragma once

#include "admin/showloglogic.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace admin {
class LoginGridModel;
}

class TfmShowLog : public QWidget {
    Q_OBJECT

public:
    explicit TfmShowLog(QWidget* parent = nullptr);
    ~TfmShowLog() override;

    void btShowClick();
    void btCheckClick();
    void sgTerminateClick(int row);
    void edDolgoClick();

    QLineEdit *edIpl = nullptr, *edDatum = nullptr, *edPostaja = nullptr, *edModul = nullptr, *edDolgo = nullptr;
    QCheckBox *cbUser = nullptr, *cbPostaja = nullptr, *cbEQ = nullptr;
    QRadioButton *rbX = nullptr, *rbK = nullptr, *rbO = nullptr, *rbP = nullptr, *rbA = nullptr;
    QComboBox* cbSort = nullptr;
    QPushButton *btShow = nullptr, *btCheck = nullptr, *btClose = nullptr;
    QTableView* sgTerminate = nullptr;
    // The grid's rows and cells (at least one row, empty when nothing is listed).
    int rowCount() const;
    QString cell(int row, int column) const;
    QString nNoConnection;
    QString language;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLanguageTexts();
    void fillGrid(std::vector<std::array<QString, admin::kLogColumns>> rows);
    void setCell(int row, int column, const QString& text);
    bool rowSessionAlive(int row);

    QLabel *laIpl = nullptr, *laDatum = nullptr, *laPostaja = nullptr, *laModul = nullptr, *laSort = nullptr,
           *laDolgo = nullptr;
    QGroupBox* gbStatus = nullptr;
    admin::LoginGridModel* model = nullptr;
    QString nizSum, nizCheckDone;
};
