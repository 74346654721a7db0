// TfmCheckVersion: the version check of PL/SQL blocks. It reads the versions of one owner's units from the
// dictionary, writes them to a version file, lists them, and compares them with a version file that describes the
// expected state of an installation. The command runner's VERSION runs the comparison unattended and learns from the
// main window's VersionOK whether everything matched.
#pragma once

#include "develop/versionfile.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class TfmMain;

namespace db {
class Session;
}

class TfmCheckVersion : public QWidget {
    Q_OBJECT
public:
    explicit TfmCheckVersion(TfmMain* main, QWidget* parent = nullptr);
    ~TfmCheckVersion() override;

    // --- set before the window is shown (the runner, the projects window) ---
    bool pAuto = false;
    QString pFile; // the version file
    QString pUser; // the owner
    QString pObjects; // the checked types ("ALL" for the five)

    // Compares the database with the file in edVerFile; true when nothing differs (vseOK). Differences fill the
    // grid; a file that cannot be read is said and the comparison stops.
    bool btStartClick();
    // Writes the version file after the question MessCre; false when not written.
    bool btCrVerFileClick();
    // Lists the database side: each unit with its version, its type in the first row of each type.
    void brShowVersionClick();
    void setTexts();

    // The differences of the last comparison.
    const std::vector<develop::VersionReport>& differences() const { return reports; }

    TfmMain* mainWindow = nullptr;
    QPointer<db::Session> osOracle;
    bool vseOK = false;
    bool firstTime = true;
    QString nizPreparing, nizCreating, nizPrep, nizEnaka, nizNeObstaja, MessCre, nizNoFile, nizDifference, nizNotInFile,
        nizNotInDatabase;

    // --- controls ---
    QTabWidget* pcPages = nullptr;
    QWidget* tsCheck = nullptr;
    QLabel* laOwner = nullptr;
    QLineEdit* edOwner = nullptr;
    QLabel* laVersionFile = nullptr;
    QLineEdit* edVerFile = nullptr;
    QToolButton* btVerFile = nullptr;
    QLabel* laType = nullptr;
    QLineEdit* edType = nullptr;
    QCheckBox* cbTimestamp = nullptr;
    QTableWidget* sgRes = nullptr;
    QLabel* laStat = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btCrVerFile = nullptr;
    QPushButton* brShowVersion = nullptr;
    QPushButton* btExit = nullptr;
    QTimer* tiEnd = nullptr;

signals:
    // The unattended comparison has ended: ok when nothing differed; message says what did otherwise.
    void unattendedFinished(bool ok, const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void FormCreate();
    void firstActivation();
    void message(const QString& text, bool warning);
    bool quiet() const;
    void showStatus(const QString& text);
    std::optional<develop::DatabaseVersions> readDatabase();
    void setHeaders(bool listing);

    std::vector<develop::VersionReport> reports;
};

namespace develop {

// The version file the window offers when the settings name none: VEXO_OSN.VER in the program's data directory.
QString defaultVersionFile();

// Makes and shows a new version check window, named "fmCheckVersion" and a number; it frees itself when closed.
TfmCheckVersion* openCheckVersion(TfmMain& main);

} // namespace develop
