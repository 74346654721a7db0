#include "develop/checkVer.h"

#include "db/oracleerror.h"
#include "db/session.h"
#include "develop/sqlfile.h"
#include "develop/toolwindow.h"
#include "shell/Main.h"
#include "shell/localmessagedlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Upper case as it is typed.
void upperCaseEdit(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (text == text.toUpper())
            return;
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
}

} // namespace

TfmCheckVersion::TfmCheckVersion(TfmMain* main, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , mainWindow(main)
    , osOracle(main ? main->osOracle : nullptr)
{
    buildLayout();
    FormCreate();
}

TfmCheckVersion::~TfmCheckVersion() = default;

void TfmCheckVersion::buildLayout()
{
    setObjectName(QStringLiteral("fmCheckVersion"));
    resize(720, 480);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    tsCheck = new QWidget(pcPages);
    tsCheck->setObjectName(QStringLiteral("tsCheck"));
    auto* page = new QVBoxLayout(tsCheck);
    auto* fields = new QGridLayout;
    laOwner = new QLabel(tsCheck);
    laOwner->setObjectName(QStringLiteral("laOwner"));
    edOwner = new QLineEdit(QStringLiteral("VOXA"), tsCheck);
    edOwner->setObjectName(QStringLiteral("edOwner"));
    edOwner->setMaximumWidth(200);
    upperCaseEdit(edOwner);
    laOwner->setBuddy(edOwner);
    laVersionFile = new QLabel(tsCheck);
    laVersionFile->setObjectName(QStringLiteral("laVersionFile"));
    edVerFile = new QLineEdit(develop::defaultVersionFile(), tsCheck);
    edVerFile->setObjectName(QStringLiteral("edVerFile"));
    laVersionFile->setBuddy(edVerFile);
    btVerFile = new QToolButton(tsCheck);
    btVerFile->setObjectName(QStringLiteral("btVerFile"));
    btVerFile->setText(QStringLiteral("..."));
    laType = new QLabel(tsCheck);
    laType->setObjectName(QStringLiteral("laType"));
    edType = new QLineEdit(QString::fromLatin1(develop::defaultVersionTypes), tsCheck);
    edType->setObjectName(QStringLiteral("edType"));
    upperCaseEdit(edType);
    laType->setBuddy(edType);
    cbTimestamp = new QCheckBox(tsCheck);
    cbTimestamp->setObjectName(QStringLiteral("cbTimestamp"));
    fields->addWidget(laOwner, 0, 0);
    fields->addWidget(edOwner, 0, 1, 1, 2, Qt::AlignLeft);
    fields->addWidget(laVersionFile, 1, 0);
    fields->addWidget(edVerFile, 1, 1);
    fields->addWidget(btVerFile, 1, 2);
    fields->addWidget(laType, 2, 0);
    fields->addWidget(edType, 2, 1);
    fields->addWidget(cbTimestamp, 3, 1);
    fields->setColumnStretch(1, 1);
    page->addLayout(fields);
    sgRes = new QTableWidget(0, 4, tsCheck);
    sgRes->setObjectName(QStringLiteral("sgRes"));
    sgRes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgRes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgRes->verticalHeader()->hide();
    sgRes->horizontalHeader()->setStretchLastSection(true);
    sgRes->hide();
    page->addWidget(sgRes, 1);
    page->addStretch();
    laStat = new QLabel(tsCheck);
    laStat->setObjectName(QStringLiteral("laStat"));
    QFont bold = laStat->font();
    bold.setBold(true);
    laStat->setFont(bold);
    page->addWidget(laStat);
    pcPages->addTab(tsCheck, QString());
    outer->addWidget(pcPages, 1);

    auto* buttons = new QHBoxLayout;
    btStart = new QPushButton(this);
    btStart->setObjectName(QStringLiteral("btStart"));
    btStart->setDefault(true);
    brShowVersion = new QPushButton(this);
    brShowVersion->setObjectName(QStringLiteral("brShowVersion"));
    btCrVerFile = new QPushButton(this);
    btCrVerFile->setObjectName(QStringLiteral("btCrVerFile"));
    btExit = new QPushButton(this);
    btExit->setObjectName(QStringLiteral("btExit"));
    buttons->addWidget(btStart);
    buttons->addWidget(brShowVersion);
    buttons->addWidget(btCrVerFile);
    buttons->addStretch();
    buttons->addWidget(btExit);
    outer->addLayout(buttons);

    tiEnd = new QTimer(this);
    tiEnd->setObjectName(QStringLiteral("tiEnd"));
    tiEnd->setInterval(100);
    tiEnd->setSingleShot(true);

    connect(btStart, &QPushButton::clicked, this, [this] { btStartClick(); });
    connect(btCrVerFile, &QPushButton::clicked, this, [this] { btCrVerFileClick(); });
    connect(brShowVersion, &QPushButton::clicked, this, &TfmCheckVersion::brShowVersionClick);
    connect(btExit, &QPushButton::clicked, this, &QWidget::close);
    connect(tiEnd, &QTimer::timeout, this, &QWidget::close);
    connect(btVerFile, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), edVerFile->text(),
            QStringLiteral("VER (*.VER *.ver);;* (*)"), nullptr, QFileDialog::DontConfirmOverwrite);
        if (!path.isEmpty()) {
            edVerFile->setText(path);
            emit edVerFile->editingFinished();
        }
    });
    // The settings keep what was typed last.
    connect(edOwner, &QLineEdit::editingFinished, this, [this] {
        if (mainWindow)
            mainWindow->currVerOwner = edOwner->text();
    });
    connect(edVerFile, &QLineEdit::editingFinished, this, [this] {
        if (mainWindow)
            mainWindow->currVerFile = edVerFile->text();
    });
    connect(edType, &QLineEdit::editingFinished, this, [this] {
        if (mainWindow)
            mainWindow->currVerType = edType->text();
    });
}

void TfmCheckVersion::setTexts()
{
    const bool slo = mainWindow && mainWindow->currLanguage == QLatin1String("SLO");
    nizPreparing = slo ? QStringLiteral("PRIPRAVLJAM") : QStringLiteral("PREPARING");
    nizCreating = slo ? QStringLiteral("KREIRAM") : QStringLiteral("CREATING");
    MessCre = slo ? QStringLiteral("Kreiranje nove verzije. Ali si prepričan?")
                  : QStringLiteral("Creating New Version File. Are You Sure?");
    nizPrep = slo ? QStringLiteral("Datoteka je pripravljena") : QStringLiteral("File is Prepared");
    nizEnaka = slo ? QStringLiteral("Verzije objektov so enake!") : QStringLiteral("Object Versions are Equal");
    nizNeObstaja = slo ? QStringLiteral("ne OBSTAJA") : QStringLiteral("not EXIST");
    nizNoFile = slo ? QStringLiteral("Datoteke verzij %1 ni mogoče prebrati: %2")
                    : QStringLiteral("The version file %1 cannot be read: %2");
    nizDifference = slo ? QStringLiteral("Verzija se razlikuje: %1 %2: pričakovano %3, v bazi %4")
                        : QStringLiteral("Version differs: %1 %2: expected %3, in the database %4");
    nizNotInFile = slo ? QStringLiteral("Verzija se razlikuje: %1 %2 ni v datoteki verzij (v bazi %3)")
                       : QStringLiteral("Version differs: %1 %2 is not in the version file (in the database %3)");
    nizNotInDatabase = slo ? QStringLiteral("Verzija se razlikuje: %1 %2 (pričakovano %3) v bazi ne obstaja")
                           : QStringLiteral("Version differs: %1 %2 (expected %3) does not exist in the database");
    setWindowTitle(slo ? QStringLiteral("PREVERJANJE VERZIJ PL/SQL OBJEKTOV")
                       : QStringLiteral("Check VERSION of PL/SQL BLOCKS and EXISTENCE of OBJECTS"));
    laOwner->setText(slo ? QStringLiteral("Lastnik:") : QStringLiteral("Owner:"));
    laVersionFile->setText(slo ? QStringLiteral("Datoteka:") : QStringLiteral("Version File:"));
    laType->setText(slo ? QStringLiteral("Tip:") : QStringLiteral("Type:"));
    btStart->setText(slo ? QStringLiteral("&Primerjaj") : QStringLiteral("&Compare"));
    brShowVersion->setText(slo ? QStringLiteral("&Verzije") : QStringLiteral("&Show Version"));
    btCrVerFile->setText(slo ? QStringLiteral("&Kreiraj dat.") : QStringLiteral("Create &Ver.File"));
    btExit->setText(slo ? QStringLiteral("&Izhod") : QStringLiteral("Exit"));
    cbTimestamp->setText(slo ? QStringLiteral("Časovna primerjava") : QStringLiteral("Compare Timestamp"));
    pcPages->setTabText(0, slo ? QStringLiteral("Testiranje verzije") : QStringLiteral("Check Version"));
    btVerFile->setToolTip(slo ? QStringLiteral("Izberi datoteko") : QStringLiteral("Choose the file"));
    setHeaders(false);
}

void TfmCheckVersion::setHeaders(bool listing)
{
    const bool slo = mainWindow && mainWindow->currLanguage == QLatin1String("SLO");
    // The listing has no fourth column; the comparison shows the database's side there.
    sgRes->setColumnCount(listing ? 3 : 4);
    if (listing) {
        sgRes->setHorizontalHeaderLabels(slo ? QStringList { QStringLiteral("Tip objekta"),
                                             QStringLiteral("Ime Objekta"), QStringLiteral("Verzija") }
                                             : QStringList { QStringLiteral("Object Type"),
                                                 QStringLiteral("Object Name"), QStringLiteral("Version") });
        return;
    }
    sgRes->setHorizontalHeaderLabels(slo ? QStringList { QStringLiteral("Tip objekta"), QStringLiteral("Ime Objekta"),
                                         QStringLiteral("Pričakovana verzija"), QStringLiteral("Verzija") }
                                         : QStringList { QStringLiteral("Object Type"), QStringLiteral("Object Name"),
                                             QStringLiteral("Expected Version"), QStringLiteral("Version") });
}

void TfmCheckVersion::FormCreate()
{
    firstTime = true;
    if (mainWindow) {
        pObjects = mainWindow->currVerType;
        pUser = mainWindow->currVerOwner.toUpper();
        pFile = mainWindow->currVerFile;
    }
    pAuto = false;
    setTexts();
}

void TfmCheckVersion::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (firstTime) {
        firstTime = false;
        // After the caller has set the fields, and once the window is on the screen.
        QTimer::singleShot(0, this, &TfmCheckVersion::firstActivation);
    }
}

void TfmCheckVersion::firstActivation()
{
    laStat->clear();
    if (!pUser.isEmpty())
        edOwner->setText(pUser.toUpper());
    if (!pFile.isEmpty())
        edVerFile->setText(pFile);
    if (!pObjects.isEmpty() && pObjects.compare(QLatin1String("ALL"), Qt::CaseInsensitive) != 0)
        edType->setText(pObjects.toUpper());
    else
        pObjects = QString::fromLatin1(develop::defaultVersionTypes);
    sgRes->setRowCount(0);
    if (!pAuto)
        return;
    vseOK = false;
    if (btStartClick()) {
        tiEnd->start();
        emit unattendedFinished(true, {});
        return;
    }
    // Nobody is there to look at the grid: each difference goes to the error output, and the window closes.
    for (const develop::VersionReport& r : reports) {
        const QString text = r.fileSide == nizNeObstaja ? nizNotInFile.arg(r.type, r.name, r.databaseSide)
            : r.databaseSide == QLatin1String(develop::notExist)
            ? nizNotInDatabase.arg(r.type, r.name, r.fileSide)
            : nizDifference.arg(r.type, r.name, r.fileSide, r.databaseSide);
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    emit unattendedFinished(false, {});
    tiEnd->start();
}

bool TfmCheckVersion::quiet() const
{
    return pAuto || (mainWindow && mainWindow->unattendedRun());
}

void TfmCheckVersion::message(const QString& text, bool warning)
{
    if (quiet()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    shell::LocalMessageDlg(text, warning ? shell::MsgDlgType::mtWarning : shell::MsgDlgType::mtInformation,
        shell::MsgDlgBtn::mbOK, 0, mainWindow ? mainWindow->currLanguage : QString());
}

void TfmCheckVersion::showStatus(const QString& text)
{
    laStat->setText(text);
    // The window shows the status before the dictionary is read.
    laStat->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::optional<develop::DatabaseVersions> TfmCheckVersion::readDatabase()
{
    if (!osOracle || !osOracle->connected())
        return std::nullopt;
    try {
        return develop::readDatabaseVersions(
            *osOracle, edOwner->text().trimmed().toUpper(), develop::checkedTypes(edType->text()));
    } catch (const db::OracleError& e) {
        message(e.message(), true);
        return std::nullopt;
    }
}

bool TfmCheckVersion::btStartClick()
{
    vseOK = false;
    reports.clear();
    sgRes->setRowCount(0);
    sgRes->hide();
    setHeaders(false);
    showStatus(nizPreparing);
    std::optional<develop::DatabaseVersions> database = readDatabase();
    if (!database) {
        laStat->clear();
        return false;
    }
    const QString path = edVerFile->text().trimmed();
    QString error;
    const std::optional<develop::TextFileContent> content = develop::readTextFile(path, &error);
    if (!content) {
        laStat->clear();
        message(nizNoFile.arg(path, QFileInfo::exists(path) ? error : QStringLiteral("-")), true);
        return false;
    }
    const std::vector<develop::VersionFileLine> file = develop::parseVersionFile(content->text);
    reports = develop::compareVersions(
        *database, file, develop::checkedTypes(edType->text()), cbTimestamp->isChecked(), nizNeObstaja);
    laStat->clear();
    if (!reports.empty()) {
        sgRes->setRowCount(int(reports.size()));
        for (int row = 0; row < int(reports.size()); ++row) {
            const develop::VersionReport& r = reports[size_t(row)];
            const QString cells[4] = { r.type, r.name, r.fileSide, r.databaseSide };
            for (int c = 0; c < 4; ++c)
                sgRes->setItem(row, c, new QTableWidgetItem(cells[c]));
        }
        sgRes->resizeColumnsToContents();
        sgRes->show();
        return false;
    }
    vseOK = true;
    if (pAuto && mainWindow)
        mainWindow->VersionOK = true;
    if (!pAuto)
        message(nizEnaka, false);
    return true;
}

bool TfmCheckVersion::btCrVerFileClick()
{
    if (!quiet()
        && shell::LocalMessageDlg(MessCre, shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNo, 0,
               mainWindow ? mainWindow->currLanguage : QString())
            != shell::mrYes)
        return false;
    showStatus(nizCreating);
    const std::optional<develop::DatabaseVersions> database = readDatabase();
    if (!database) {
        laStat->clear();
        return false;
    }
    QString error;
    const QStringList lines = develop::versionFileLines(*database);
    const bool written = develop::writeTextFile(edVerFile->text().trimmed(),
        lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), develop::TextFileFormat {}, &error);
    laStat->clear();
    if (!written) {
        message(error, true);
        return false;
    }
    message(nizPrep, false);
    return true;
}

void TfmCheckVersion::brShowVersionClick()
{
    sgRes->setRowCount(0);
    setHeaders(true);
    const std::optional<develop::DatabaseVersions> database = readDatabase();
    if (!database)
        return;
    QString lastType;
    for (const develop::UnitVersion& u : database->units()) {
        const int row = sgRes->rowCount();
        sgRes->insertRow(row);
        sgRes->setItem(row, 0, new QTableWidgetItem(u.type == lastType ? QString() : u.type));
        sgRes->setItem(row, 1, new QTableWidgetItem(u.name));
        sgRes->setItem(row, 2, new QTableWidgetItem(u.version));
        lastType = u.type;
    }
    sgRes->resizeColumnsToContents();
    sgRes->show();
}

namespace develop {

QString defaultVersionFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/dremmox"))
        .filePath(QStringLiteral("VEXO_OSN.VER"));
}

TfmCheckVersion* openCheckVersion(TfmMain& main)
{
    auto* w = makeToolWindow<TfmCheckVersion>(main, QStringLiteral("fmCheckVersion"));
    w->show();
    return w;
}

} // namespace develop
