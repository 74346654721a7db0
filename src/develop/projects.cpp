// The projects window: its layout and texts, the list of a project's files with its editing rules, and the actions
// on the files (editor, compile, compile-all, insert, delete, search). The script generator is crScript.cpp.
#include "develop/projects.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "develop/allGrant.h"
#include "develop/checkVer.h"
#include "develop/crScript.h"
#include "develop/datafield.h"
#include "develop/datagrid.h"
#include "develop/editpl.h"
#include "develop/errors.h"
#include "develop/toolsupport.h"
#include "develop/toolwindow.h"
#include "develop/worksheet_navigator.h"
#include "shell/Main.h"
#include "shell/localmessagedlg.h"
#include "shell/pendingwork.h"
#include "shell/themedgrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Button = develop::DataSetNavigator::Button;

QToolButton* barButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    QToolButton* b = develop::namedToolButton(parent, name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(20, 20));
    return b;
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The columns the list shows, in this order; the others (PROJECT, COMMENT_LONG, ROWID) are edited elsewhere or
// only key the edits.
const char* const shownColumns[] = { "POSITION", "NAME", "DESCRIPTION", "FILE_DIR", "TYPE" };

const QStringList designedTypes = { QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("TRIGGER"),
    QStringLiteral("PACKAGE"), QStringLiteral("ALL") };

} // namespace

TfmProject::TfmProject(TfmMain* main, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , mainWindow(main)
    , osOracle(main ? main->osOracle : nullptr)
{
    buildLayout();
    FormCreate();
    // Rows whose saving failed stay cached: pending work that other windows' commits and the program's end ask about.
    shell::PendingWork work;
    work.report = [this](const db::Session& session) {
        if (&session != osOracle || !quVEXO_PL->updatesPending())
            return QString();
        return windowTitle()
            + (develop::slovenian(mainWindow) ? QStringLiteral(": neshranjene spremembe")
                                              : QStringLiteral(": changes not yet saved"));
    };
    work.end = [this](db::Session& session, bool commit) {
        if (&session != osOracle || !quVEXO_PL->updatesPending())
            return true;
        if (!commit) {
            quVEXO_PL->cancelUpdates();
            return true;
        }
        try {
            quVEXO_PL->applyUpdates();
        } catch (const db::OracleError& e) {
            message(e.message());
            return false;
        }
        return true;
    };
    shell::registerPendingWork(this, std::move(work));
}

TfmProject::~TfmProject()
{
    shell::unregisterPendingWork(this);
}

// ---- layout

void TfmProject::buildLayout()
{
    setObjectName(QStringLiteral("fmProject"));
    resize(1000, 640);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 4);
    outer->setSpacing(4);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(1);
    tbEditPL = barButton(this, "tbEditPL", QStyle::SP_FileDialogContentsView);
    btCompile = barButton(this, "btCompile", QStyle::SP_MediaPlay);
    btCompileAll = barButton(this, "btCompileAll", QStyle::SP_MediaSeekForward);
    tbInsert = barButton(this, "tbInsert", QStyle::SP_FileDialogNewFolder);
    tbDelete = barButton(this, "tbDelete", QStyle::SP_TrashIcon);
    tbNotCompiled = barButton(this, "tbNotCompiled", QStyle::SP_MessageBoxWarning);
    tbCreateScript = barButton(this, "tbCreateScript", QStyle::SP_FileDialogDetailedView);
    tbGrants = barButton(this, "tbGrants", QStyle::SP_DialogApplyButton);
    tbVersion = barButton(this, "tbVersion", QStyle::SP_FileDialogInfoView);
    tbExit = barButton(this, "tbExit", QStyle::SP_DialogCloseButton);
    for (QWidget* w : { tbEditPL, btCompile, btCompileAll })
        bar->addWidget(w);
    bar->addWidget(separator(this));
    bar->addWidget(tbInsert);
    bar->addWidget(tbDelete);
    bar->addWidget(separator(this));
    for (QWidget* w : { tbNotCompiled, tbCreateScript, tbGrants, tbVersion })
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(tbExit);
    outer->addLayout(bar);

    auto* choice = new QHBoxLayout;
    laProject = develop::namedLabel(this, "laProject");
    cbActiveProject = new QComboBox(this);
    cbActiveProject->setObjectName(QStringLiteral("cbActiveProject"));
    cbActiveProject->setEditable(true);
    cbActiveProject->setInsertPolicy(QComboBox::NoInsert);
    cbActiveProject->setMinimumWidth(180);
    // What is typed stays in upper case, as the project names are stored.
    cbActiveProject->lineEdit()->setValidator(develop::upperCaseValidator(cbActiveProject));
    laType = develop::namedLabel(this, "laType");
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->setEditable(true);
    cbType->setInsertPolicy(QComboBox::NoInsert);
    cbType->lineEdit()->setValidator(develop::upperCaseValidator(cbType));
    cbType->addItems(designedTypes);
    cbType->setCurrentText(QStringLiteral("ALL"));
    laName = develop::namedLabel(this, "laName");
    edName = develop::namedEdit(this, "edName", true);
    edName->setMaximumWidth(160);
    laSearch = develop::namedLabel(this, "laSearch");
    edSearch = develop::namedEdit(this, "edSearch", true);
    edSearch->setMaximumWidth(200);
    BitBtn1 = develop::namedButton(this, "BitBtn1", QStringLiteral("."));
    BitBtn1->setFixedWidth(32);
    laProject->setBuddy(cbActiveProject);
    laType->setBuddy(cbType);
    laName->setBuddy(edName);
    laSearch->setBuddy(edSearch);
    choice->addWidget(laProject);
    choice->addWidget(cbActiveProject);
    choice->addSpacing(8);
    choice->addWidget(laType);
    choice->addWidget(cbType);
    choice->addSpacing(8);
    choice->addWidget(laName);
    choice->addWidget(edName);
    choice->addStretch(1);
    choice->addWidget(laSearch);
    choice->addWidget(edSearch);
    choice->addWidget(BitBtn1);
    outer->addLayout(choice);

    quVEXO_PL = new db::DataSet(osOracle, this);
    quVEXO_PL->setObjectName(QStringLiteral("quVEXO_PL"));
    quVEXO_PL->setSql(QString::fromLatin1(develop::projectListQuery));
    quVEXO_PL->setCachedUpdates(true);
    quVEXO_PL->setQueryAllRecords(true);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("spProject"));
    auto* left = new QWidget(split);
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    dbgProject = develop::themedDataGrid(left);
    dbgProject->setObjectName(QStringLiteral("dbgProject"));
    dbgProject->setDataSet(quVEXO_PL);
    dbgProject->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgProject->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgProject->setContextMenuPolicy(Qt::CustomContextMenu);
    l->addWidget(dbgProject, 1);
    pmProject = new QMenu(this);
    pmProject->setObjectName(QStringLiteral("pmProject"));
    miFindPath = pmProject->addAction(QStringLiteral("Find path"));
    miFindPath->setObjectName(QStringLiteral("miFindPath"));

    // The current row's fields, edited below the list.
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(3);
    laPosition = develop::namedLabel(left, "laPosition");
    dbePosition = develop::namedEdit(left, "dbePosition");
    dbePosition->setMaximumWidth(70);
    laFileName = develop::namedLabel(left, "laFileName");
    dbeName = develop::namedEdit(left, "dbeName");
    laRowType = develop::namedLabel(left, "laRowType");
    dbeType = new QComboBox(left);
    dbeType->setObjectName(QStringLiteral("dbeType"));
    dbeType->addItems(designedTypes);
    laDescription = develop::namedLabel(left, "laDescription");
    dbeDescription = develop::namedEdit(left, "dbeDescription");
    laFileDir = develop::namedLabel(left, "laFileDir");
    dbeFileDir = develop::namedEdit(left, "dbeFileDir");
    form->addWidget(laPosition, 0, 0);
    form->addWidget(dbePosition, 0, 1);
    form->addWidget(laFileName, 0, 2);
    form->addWidget(dbeName, 0, 3);
    form->addWidget(laRowType, 0, 4);
    form->addWidget(dbeType, 0, 5);
    form->addWidget(laDescription, 1, 0);
    form->addWidget(dbeDescription, 1, 1, 1, 5);
    form->addWidget(laFileDir, 2, 0);
    form->addWidget(dbeFileDir, 2, 1, 1, 5);
    form->setColumnStretch(3, 1);
    l->addLayout(form);
    dbnProject = new develop::DataSetNavigator(left);
    dbnProject->setObjectName(QStringLiteral("dbnProject"));
    dbnProject->setVisibleButtons({ Button::Insert, Button::Edit, Button::Post, Button::Cancel });
    dbnProject->setDataSet(quVEXO_PL);
    auto* navRow = new QHBoxLayout;
    navRow->addWidget(dbnProject);
    navRow->addStretch(1);
    l->addLayout(navRow);
    laComment = develop::namedLabel(left, "laComment");
    meComment = new QPlainTextEdit(left);
    meComment->setObjectName(QStringLiteral("meComment"));
    meComment->setMaximumHeight(90);
    l->addWidget(laComment);
    l->addWidget(meComment);

    auto* right = new QWidget(split);
    auto* r = new QVBoxLayout(right);
    r->setContentsMargins(0, 0, 0, 0);
    laFile = develop::namedLabel(right, "laFile");
    laFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    meFileCont = new QPlainTextEdit(right);
    meFileCont->setObjectName(QStringLiteral("meFileCont"));
    meFileCont->setReadOnly(true);
    meFileCont->setLineWrapMode(QPlainTextEdit::NoWrap);
    meFileCont->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    meFileCont->viewport()->installEventFilter(this);
    r->addWidget(laFile);
    r->addWidget(meFileCont, 1);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    outer->addWidget(split, 1);

    const auto bind = [this](QWidget* control, const char* field) {
        auto* f = new develop::DataAwareField(control, quVEXO_PL, this);
        f->setWrites(develop::DataAwareField::Writes::Editable);
        f->bindField(QLatin1String(field));
        connect(f, &develop::DataAwareField::failed, this, &TfmProject::message);
        fields.append(f);
    };
    bind(dbePosition, "POSITION");
    bind(dbeName, "NAME");
    bind(dbeType, "TYPE");
    bind(dbeDescription, "DESCRIPTION");
    bind(dbeFileDir, "FILE_DIR");
    bind(meComment, "COMMENT_LONG");

    newInsertDialog();

    connect(cbActiveProject, &QComboBox::currentTextChanged, this, &TfmProject::cbActiveProjectChange);
    connect(cbType, &QComboBox::currentTextChanged, this, &TfmProject::cbTypeChange);
    connect(edName, &QLineEdit::textChanged, this, &TfmProject::edNameChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TfmProject::BitBtn1Click);
    connect(edSearch, &QLineEdit::returnPressed, this, &TfmProject::BitBtn1Click);
    connect(tbEditPL, &QToolButton::clicked, this, [this] { openInEditor(false); });
    connect(btCompile, &QToolButton::clicked, this, [this] { openInEditor(true); });
    connect(btCompileAll, &QToolButton::clicked, this, [this] { btCompileAllClick(); });
    connect(tbInsert, &QToolButton::clicked, this, [this] { tbInsertClick(); });
    connect(tbDelete, &QToolButton::clicked, this, [this] { tbDeleteClick(); });
    connect(tbCreateScript, &QToolButton::clicked, this, &TfmProject::tbCreateScriptClick);
    connect(tbNotCompiled, &QToolButton::clicked, this, [this] {
        if (mainWindow)
            develop::openErrorsWindow(*mainWindow);
    });
    connect(tbGrants, &QToolButton::clicked, this, [this] {
        if (mainWindow)
            develop::openGrantAll(*mainWindow);
    });
    connect(tbVersion, &QToolButton::clicked, this, [this] {
        if (mainWindow)
            develop::openCheckVersion(*mainWindow);
    });
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(miFindPath, &QAction::triggered, this, [this] { miFindPathClick(); });
    connect(dbgProject, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Directories of aliases are paths already.
        if (project() != QLatin1String(develop::directoryProject) && quVEXO_PL->recNo() > 0)
            pmProject->exec(dbgProject->viewport()->mapToGlobal(pos));
    });
    connect(dbgProject, &QAbstractItemView::doubleClicked, this, [this] {
        if (project() != QLatin1String(develop::directoryProject))
            openInEditor(false);
    });
    connect(quVEXO_PL, &db::DataSet::currentChanged, this, &TfmProject::showFile);
    connect(quVEXO_PL, &db::DataSet::stateChanged, this, &TfmProject::stateChanged);
    connect(quVEXO_PL, &db::DataSet::rowChanged, this, [this] { meFileCont->clear(); });
    dbnProject->setBeforeAction([this](Button b) { return b != Button::Post || beforePost(); });
    connect(dbnProject, &develop::DataSetNavigator::clicked, this, [this](Button b) {
        if (b == Button::Post)
            saveChanges();
    });
    connect(dbnProject, &develop::DataSetNavigator::failed, this, &TfmProject::message);
}

void TfmProject::setTexts()
{
    const bool slo = develop::slovenian(mainWindow);
    setWindowTitle(slo ? QStringLiteral("PROJEKTI") : QStringLiteral("PROJECT"));
    nizActP = slo ? QStringLiteral("AKTIVNI PROJEKT  ") : QStringLiteral("ACTIVE PROJECT  ");
    nizActT = slo ? QStringLiteral("AKTIVNI TIP  ") : QStringLiteral("ACTIVE TYPE ");
    nizDef = slo ? QStringLiteral("DEFINIRAJ ") : QStringLiteral("DEFINE ");
    nizIzberi = slo ? QStringLiteral("Izberi tip") : QStringLiteral("Choose Type");
    nizEdit = slo ? QStringLiteral("AŽURIRAJ : ") : QStringLiteral("EDIT : ");
    nizFailed = slo ? QStringLiteral("Prevajanje ni uspelo:") : QStringLiteral("These files did not compile:");
    nizNotFound = slo ? QStringLiteral("Datoteka ne obstaja: ") : QStringLiteral("The file does not exist: ");
    nizDelete = slo ? QStringLiteral("Brišem %1 iz projekta %2?") : QStringLiteral("Delete %1 from the project %2?");
    nizVTrans = slo ? QStringLiteral("Odprta transakcija. Prevajanje ni možno!")
                    : QStringLiteral("Open transaction. Compiling is not available!");
    nizSearchEnd = slo ? QStringLiteral("Teh datotek ni bilo mogoče prebrati:")
                       : QStringLiteral("These files could not be read:");
    nizSaveRow = slo ? QStringLiteral("Shranim spremenjeno vrstico projekta?")
                     : QStringLiteral("Save the changed row of the project?");
    tbInsert->setToolTip(slo ? QStringLiteral("Dodaj v projekt") : QStringLiteral("Insert records into project"));
    tbDelete->setToolTip(slo ? QStringLiteral("Briši iz projekta") : QStringLiteral("Delete record from project"));
    btCompile->setToolTip(
        slo ? QStringLiteral("Prevedi izbrani PL/SQL blok") : QStringLiteral("Compile Current Script"));
    btCompileAll->setToolTip(slo ? QStringLiteral("Prevedi vse") : QStringLiteral("Compile All Scripts"));
    tbEditPL->setToolTip(slo ? QStringLiteral("Ažuriranje") : QStringLiteral("Edit/Compile Script"));
    tbNotCompiled->setToolTip(slo ? QStringLiteral("Napake") : QStringLiteral("Errors"));
    tbCreateScript->setToolTip(slo ? QStringLiteral("Kreiranje skripte") : QStringLiteral("Generate Script"));
    tbGrants->setToolTip(slo ? QStringLiteral("Pravice") : QStringLiteral("Grants"));
    tbVersion->setToolTip(
        slo ? QStringLiteral("Testiranje verzij PL/SQL blokov") : QStringLiteral("Check Version of PL/SQL blocks"));
    tbExit->setToolTip(slo ? QStringLiteral("Izhod") : QStringLiteral("Exit"));
    laProject->setText(slo ? QStringLiteral("PROJEKT") : QStringLiteral("PROJECT : "));
    laType->setText(slo ? QStringLiteral("Tip:") : QStringLiteral("Type:"));
    laName->setText(slo ? QStringLiteral("Ime:") : QStringLiteral("Name:"));
    laSearch->setText(slo ? QStringLiteral("Išči:") : QStringLiteral("Search:"));
    BitBtn1->setToolTip(slo ? QStringLiteral("Išči besedilo v datotekah projekta")
                            : QStringLiteral("Search the project's files for the text"));
    laPosition->setText(slo ? QStringLiteral("Mesto:") : QStringLiteral("Position:"));
    laFileName->setText(slo ? QStringLiteral("Datoteka:") : QStringLiteral("File:"));
    laRowType->setText(slo ? QStringLiteral("Tip:") : QStringLiteral("Type:"));
    laDescription->setText(slo ? QStringLiteral("Opis:") : QStringLiteral("Description:"));
    laFileDir->setText(slo ? QStringLiteral("Imenik:") : QStringLiteral("Directory:"));
    laComment->setText(slo ? QStringLiteral("Komentar:") : QStringLiteral("Comment:"));
    miFindPath->setText(slo ? QStringLiteral("Poišči pot (alias)") : QStringLiteral("Find path"));
    odSearchDir->setWindowTitle(insertDialogTitle());
    dbnProject->setLanguage(mainWindow ? mainWindow->currLanguage : QString());
}

QString TfmProject::insertDialogTitle() const
{
    return develop::slovenian(mainWindow) ? QStringLiteral("Dodaj datoteke v projekt") : QStringLiteral("Insert files");
}

void TfmProject::newInsertDialog()
{
    // A dialog used before would hand back the files chosen then along with what is typed now: each insert gets a
    // new one, in the folder the last one left.
    const QString folder = odSearchDir ? odSearchDir->directory().absolutePath() : QString();
    delete odSearchDir;
    odSearchDir = new QFileDialog(this);
    odSearchDir->setObjectName(QStringLiteral("odSearchDir"));
    odSearchDir->setFileMode(QFileDialog::ExistingFiles);
    odSearchDir->setNameFilters({ QStringLiteral("SQL (*.sql *.SQL)"), QStringLiteral("* (*)") });
    odSearchDir->setOption(QFileDialog::DontUseNativeDialog);
    odSearchDir->setWindowTitle(insertDialogTitle());
    if (!folder.isEmpty())
        odSearchDir->setDirectory(folder);
}

void TfmProject::FormCreate()
{
    setTexts();
    loadProjects();
    setWindowTitle(develop::withLogon(mainWindow, windowTitle()));
    loadAliases();
    if (mainWindow) {
        const QSignalBlocker blockType(cbType);
        if (!mainWindow->CurrentActiveType.isEmpty())
            cbType->setCurrentText(mainWindow->CurrentActiveType.toUpper());
        const QSignalBlocker blockProject(cbActiveProject);
        cbActiveProject->setCurrentText(mainWindow->CurrentActiveProject.toUpper());
    }
    if (!project().isEmpty())
        cbActiveProjectChange();
    if (mainWindow)
        odSearchDir->setDirectory(mainWindow->CurrentEditInitDir);
}

void TfmProject::message(const QString& text)
{
    develop::showMessage(mainWindow, text);
}

QString TfmProject::project() const
{
    return cbActiveProject->currentText().trimmed().toUpper();
}

QString TfmProject::type() const
{
    return cbType->currentText().trimmed().toUpper();
}

// ---- the list

void TfmProject::loadProjects()
{
    if (!osOracle)
        return;
    const QString current = cbActiveProject->currentText();
    QStringList names;
    try {
        db::Query quALLProjects(osOracle);
        quALLProjects.setSql(
            QStringLiteral("select project from vexo_util.vexo_pl\ngroup by project\norder by project  "));
        quALLProjects.execute();
        for (; !quALLProjects.eof(); quALLProjects.next())
            names << quALLProjects.field(0).toString();
    } catch (const db::OracleError& e) {
        message(e.message());
        return;
    }
    const QSignalBlocker block(cbActiveProject);
    cbActiveProject->clear();
    cbActiveProject->addItems(names);
    cbActiveProject->setCurrentText(current);
}

void TfmProject::loadAliases()
{
    if (!osOracle)
        return;
    try {
        aliases = develop::DirectoryAliases::read(*osOracle);
    } catch (const db::OracleError& e) {
        message(e.message());
    }
}

void TfmProject::cbActiveProjectChange()
{
    const QString name = project();
    if (mainWindow)
        mainWindow->CurrentActiveProject = name;
    if (name == QLatin1String(develop::directoryProject) && type() != QLatin1String("ALL")) {
        const QSignalBlocker block(cbType);
        cbType->setCurrentText(QStringLiteral("ALL"));
        if (mainWindow)
            mainWindow->CurrentActiveType = QStringLiteral("ALL");
    }
    openList();
}

void TfmProject::cbTypeChange()
{
    if (mainWindow)
        mainWindow->CurrentActiveType = type();
    openList();
}

void TfmProject::edNameChange()
{
    openList();
}

void TfmProject::openList()
{
    if (!osOracle || opening)
        return;
    // Unsaved changes of the rows shown are not dropped by reading another list.
    if (quVEXO_PL->state() == db::DataSet::State::Edit || quVEXO_PL->state() == db::DataSet::State::Insert)
        quVEXO_PL->cancel();
    opening = true;
    quVEXO_PL->close();
    quVEXO_PL->setVariable(QStringLiteral("PROJECT"), project());
    quVEXO_PL->setVariable(QStringLiteral("tip"), type());
    quVEXO_PL->setVariable(QStringLiteral("name"), QStringLiteral("%") + edName->text() + QStringLiteral("%"));
    try {
        quVEXO_PL->open();
    } catch (const db::OracleError& e) {
        opening = false;
        message(e.message());
        return;
    }
    opening = false;
    for (int c = 0; c < quVEXO_PL->fieldCount(); ++c) {
        const QString name = quVEXO_PL->fieldName(c).toUpper();
        const bool shown = std::any_of(std::begin(shownColumns), std::end(shownColumns),
            [&name](const char* col) { return name == QLatin1String(col); });
        dbgProject->setColumnHidden(dbgProject->gridColumn(c), !shown);
    }
    dbgProject->horizontalHeader()->setStretchLastSection(true);
    dbgProject->resizeColumnsToContents();
    showFile();
}

QString TfmProject::currentFile() const
{
    if (!quVEXO_PL->active() || quVEXO_PL->recNo() <= 0)
        return {};
    return develop::projectFile(aliases, quVEXO_PL->fieldValue(QStringLiteral("FILE_DIR")).toString(),
        quVEXO_PL->fieldValue(QStringLiteral("NAME")).toString());
}

QString TfmProject::fileOnDisk(const QString& file) const
{
    return develop::projectFileOnDisk(file, mainWindow ? mainWindow->environment().workingDir : QString());
}

void TfmProject::showFile()
{
    meFileCont->clear();
    laFile->clear();
    const db::DataSet::State st = quVEXO_PL->state();
    if (st == db::DataSet::State::Edit || st == db::DataSet::State::Insert || opening)
        return;
    const QString file = currentFile();
    if (file.isEmpty() || project() == QLatin1String(develop::directoryProject))
        return;
    laFile->setText(file);
    const QString path = fileOnDisk(file);
    if (!QFileInfo(path).isFile())
        return;
    if (const auto lines = develop::readFileLines(path))
        meFileCont->setPlainText(lines->join(QLatin1Char('\n')));
}

develop::ProjectRow TfmProject::currentRow() const
{
    develop::ProjectRow row;
    row.project = quVEXO_PL->fieldValue(QStringLiteral("PROJECT")).toString();
    row.type = quVEXO_PL->fieldValue(QStringLiteral("TYPE")).toString();
    row.position = quVEXO_PL->fieldValue(QStringLiteral("POSITION"));
    row.name = quVEXO_PL->fieldValue(QStringLiteral("NAME")).toString();
    row.description = quVEXO_PL->fieldValue(QStringLiteral("DESCRIPTION")).toString();
    row.fileDir = quVEXO_PL->fieldValue(QStringLiteral("FILE_DIR")).toString();
    return row;
}

bool TfmProject::beforePost()
{
    const db::DataSet::State st = quVEXO_PL->state();
    if (st != db::DataSet::State::Edit && st != db::DataSet::State::Insert)
        return true;
    develop::ProjectRow row = currentRow();
    const develop::ProjectRow before = row;
    if (const auto refused = develop::prepareRowForPost(row, aliases)) {
        message(shell::forWindow(*refused, mainWindow ? mainWindow->currLanguage : QString()));
        return false;
    }
    try {
        if (row.position != before.position)
            quVEXO_PL->setFieldValue(QStringLiteral("POSITION"), row.position);
        if (row.name != before.name)
            quVEXO_PL->setFieldValue(QStringLiteral("NAME"), row.name);
        if (row.fileDir != before.fileDir)
            quVEXO_PL->setFieldValue(QStringLiteral("FILE_DIR"), row.fileDir);
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    return true;
}

void TfmProject::stateChanged()
{
    const db::DataSet::State st = quVEXO_PL->state();
    const bool editing = st == db::DataSet::State::Edit || st == db::DataSet::State::Insert;
    if (st == db::DataSet::State::Insert) {
        // A new row belongs to the project and type chosen; an alias row has its fixed position.
        quVEXO_PL->setFieldValue(QStringLiteral("PROJECT"), project());
        quVEXO_PL->setFieldValue(QStringLiteral("TYPE"), type().isEmpty() ? QStringLiteral("ALL") : type());
        if (project() == QLatin1String(develop::directoryProject))
            quVEXO_PL->setFieldValue(QStringLiteral("POSITION"), develop::aliasPosition);
        for (develop::DataAwareField* f : std::as_const(fields))
            f->refresh();
    }
    // While a row is edited it is posted or cancelled first: moving to another row would store it unchecked.
    for (QWidget* w : std::initializer_list<QWidget*> {
             dbgProject, cbActiveProject, cbType, edName, BitBtn1, btCompileAll, tbInsert, tbDelete, tbCreateScript })
        w->setEnabled(!editing);
    if (editing)
        meFileCont->clear();
}

bool TfmProject::saveChanges()
{
    if (!quVEXO_PL->updatesPending())
        return true;
    if (mainWindow
        && !mainWindow->confirmMainSessionEnd(
            this, mainWindow->nizCommit.isEmpty() ? QStringLiteral("Commit") : mainWindow->nizCommit))
        return false;
    try {
        quVEXO_PL->applyUpdates();
        osOracle->commit();
        quVEXO_PL->commitUpdates();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    loadProjects();
    return true;
}

// ---- actions

TfmEditPL* TfmProject::openInEditor(bool compile)
{
    activeFile = currentFile();
    if (activeFile.isEmpty() || !mainWindow)
        return nullptr;
    const QString path = fileOnDisk(activeFile);
    if (!QFileInfo(path).isFile()) {
        message(nizNotFound + activeFile);
        return nullptr;
    }
    TfmEditPL* editor = openEditPL(*mainWindow);
    editor->setWindowTitle(activeFile);
    if (!editor->naloziFile(path)) {
        editor->close();
        return nullptr;
    }
    QCoreApplication::processEvents();
    editor->AutoCompile = compile;
    if (compile)
        editor->spCompileClick();
    return editor;
}

bool TfmProject::btCompileAllClick()
{
    if (type().isEmpty()) {
        message(nizIzberi);
        return false;
    }
    if (!osOracle || !mainWindow || !quVEXO_PL->active())
        return false;
    if (mainWindow->SessionInTransaction()) {
        message(nizVTrans);
        return false;
    }
    // The files' statements are DDL, which commits the main session: other windows' work there is asked about once.
    if (!mainWindow->confirmMainSessionEnd(this, btCompileAll->toolTip()))
        return false;
    QString schema = mainWindow->connUser;
    try {
        db::Query q(osOracle);
        q.setSql(QStringLiteral("select sys_context('USERENV','CURRENT_SCHEMA') from dual"));
        q.execute();
        if (!q.eof() && !q.fieldIsNull(0))
            schema = q.field(0).toString();
    } catch (const db::OracleError&) {
        // The connected user then stands for the current schema.
    }
    quVEXO_PL->fetchAll();
    QVector<int> positions;
    QStringList files;
    for (int row = 0; row < quVEXO_PL->recordCount(); ++row) {
        positions.append(quVEXO_PL->value(row, quVEXO_PL->fieldIndex(QStringLiteral("POSITION"))).toInt());
        files.append(develop::projectFile(aliases,
            quVEXO_PL->value(row, quVEXO_PL->fieldIndex(QStringLiteral("FILE_DIR"))).toString(),
            quVEXO_PL->value(row, quVEXO_PL->fieldIndex(QStringLiteral("NAME"))).toString()));
    }
    const int start = qMax(0, quVEXO_PL->recNo() - 1);
    QStringList failures;
    QVector<int> toShow;
    setCursor(Qt::WaitCursor);
    develop::runCompileAll(develop::compileAllRows(positions, start), [&](int row) {
        activeFile = files.at(row);
        QCoreApplication::processEvents();
        const develop::FileCompileOutcome outcome
            = develop::compileProjectFile(*osOracle, fileOnDisk(activeFile), schema);
        try {
            osOracle->commit();
        } catch (const db::OracleError&) {
            // DDL has committed already; nothing else is open.
        }
        if (outcome.ok())
            return true;
        failures << activeFile
                + (outcome.found
                        ? (outcome.firstProblem.isEmpty() ? QString() : QStringLiteral("  ") + outcome.firstProblem)
                        : QStringLiteral("  ") + nizNotFound.trimmed());
        if (outcome.found)
            toShow.append(row);
        return false;
    });
    unsetCursor();
    lastFailures = failures;
    // Each failed file opens in an editor that compiles it again and shows its errors.
    for (int row : std::as_const(toShow)) {
        quVEXO_PL->setRecNo(row + 1);
        openInEditor(true);
    }
    if (!failures.isEmpty())
        message(nizFailed + QLatin1Char('\n') + failures.join(QLatin1Char('\n')));
    return true;
}

bool TfmProject::tbInsertClick()
{
    if (project().isEmpty() || type().isEmpty()) {
        message(nizDef + (project().isEmpty() ? nizActP : QString()) + (type().isEmpty() ? nizActT : QString()));
        return false;
    }
    if (!osOracle || !mainWindow)
        return false;
    newInsertDialog();
    if (odSearchDir->exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = odSearchDir->selectedFiles();
    if (chosen.isEmpty())
        return false;
    mainWindow->CurrentEditInitDir = odSearchDir->directory().absolutePath();
    if (!mainWindow->confirmMainSessionEnd(this, tbInsert->toolTip()))
        return false;
    QStringList failed;
    int added = 0;
    db::Query insert(osOracle);
    insert.setSql(QStringLiteral("insert into VEXO_UTIL.VEXO_PL (PROJECT,TYPE,POSITION,NAME,DESCRIPTION,FILE_DIR,"
                                 "COMMENT_LONG)\nvalues (:project,:tip,1,:name,'desc',:dir,null)"));
    for (const QString& path : chosen) {
        const int slash = develop::desnaPozicija(path);
        const QString dir = slash > 1 ? path.left(slash - 1) : QString();
        const QString fileName = path.mid(slash < 0 ? 0 : slash);
        insert.setVariable(QStringLiteral("project"), project());
        insert.setVariable(QStringLiteral("tip"), type());
        insert.setVariable(QStringLiteral("name"), develop::projectRowName(fileName));
        insert.setVariable(QStringLiteral("dir"), aliases.aliasOfDirectory(dir));
        try {
            insert.execute();
            ++added;
        } catch (const db::OracleError& e) {
            failed << fileName + QStringLiteral(": ") + e.message().section(QLatin1Char('\n'), 0, 0);
        }
    }
    try {
        osOracle->commit();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    loadProjects();
    openList();
    if (!failed.isEmpty())
        message(failed.join(QLatin1Char('\n')));
    return added > 0;
}

bool TfmProject::tbDeleteClick()
{
    if (!quVEXO_PL->active() || quVEXO_PL->recNo() <= 0)
        return false;
    const QString name = quVEXO_PL->fieldValue(QStringLiteral("NAME")).toString();
    if (!develop::askYesNo(mainWindow, nizDelete.arg(name, project())))
        return false;
    try {
        quVEXO_PL->deleteRecord();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    return saveChanges();
}

bool TfmProject::miFindPathClick()
{
    if (!quVEXO_PL->active() || quVEXO_PL->recNo() <= 0 || project() == QLatin1String(develop::directoryProject))
        return false;
    const QString dir = quVEXO_PL->fieldValue(QStringLiteral("FILE_DIR")).toString();
    const QString alias = aliases.aliasOfDirectory(dir);
    if (alias == dir)
        return true;
    try {
        quVEXO_PL->edit();
        quVEXO_PL->setFieldValue(QStringLiteral("FILE_DIR"), alias);
        quVEXO_PL->post();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    return saveChanges();
}

void TfmProject::BitBtn1Click()
{
    if (searchRunning() || edSearch->text().isEmpty())
        return;
    openList();
    if (!quVEXO_PL->active())
        return;
    quVEXO_PL->fetchAll();
    searchFiles.clear();
    searchMissing.clear();
    for (int row = 0; row < quVEXO_PL->recordCount(); ++row)
        searchFiles << develop::projectFile(aliases,
            quVEXO_PL->value(row, quVEXO_PL->fieldIndex(QStringLiteral("FILE_DIR"))).toString(),
            quVEXO_PL->value(row, quVEXO_PL->fieldIndex(QStringLiteral("NAME"))).toString());
    searchAt = 0;
    BitBtn1->setEnabled(false);
    searchNext();
}

void TfmProject::searchNext()
{
    if (searchAt < 0)
        return;
    const QString searched = edSearch->text();
    while (searchAt >= 0 && searchAt < searchFiles.size()) {
        const int row = searchAt++;
        const QString file = searchFiles.at(row);
        const std::optional<bool> holds = develop::fileHoldsText(fileOnDisk(file), searched);
        if (!holds) {
            searchMissing << file;
            continue;
        }
        if (!*holds)
            continue;
        const int answer = develop::askYesNoCancel(mainWindow, nizEdit + file);
        if (answer == shell::mrCancel)
            break;
        if (answer != shell::mrYes)
            continue;
        quVEXO_PL->setRecNo(row + 1);
        TfmEditPL* editor = openInEditor(false);
        if (!editor)
            continue;
        // The search waits for this editor alone; it goes on once the editor is gone.
        connect(
            editor, &QObject::destroyed, this, [this] { searchNext(); }, Qt::QueuedConnection);
        return;
    }
    searchAt = -1;
    BitBtn1->setEnabled(true);
    if (!searchMissing.isEmpty())
        message(nizSearchEnd + QLatin1Char('\n') + searchMissing.join(QLatin1Char('\n')));
}

void TfmProject::tbCreateScriptClick()
{
    if (!mainWindow)
        return;
    TfmCreateScript generator(mainWindow, this);
    generator.exec();
}

bool TfmProject::eventFilter(QObject* watched, QEvent* event)
{
    if (meFileCont && watched == meFileCont->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        openInEditor(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmProject::closeEvent(QCloseEvent* event)
{
    const db::DataSet::State st = quVEXO_PL->state();
    if (st == db::DataSet::State::Edit || st == db::DataSet::State::Insert) {
        const int answer = develop::askYesNoCancel(mainWindow, nizSaveRow);
        if (answer == shell::mrYes) {
            if (!beforePost()) {
                event->ignore();
                return;
            }
            try {
                quVEXO_PL->post();
            } catch (const db::OracleError& e) {
                message(e.message());
                event->ignore();
                return;
            }
            if (!saveChanges()) {
                event->ignore();
                return;
            }
        } else if (answer == shell::mrNo) {
            quVEXO_PL->cancel();
        } else {
            event->ignore();
            return;
        }
    }
    // A search waiting for its editor ends with the window.
    searchAt = -1;
    event->accept();
}

namespace develop {

TfmProject* openProject(TfmMain& main)
{
    auto* w = makeToolWindow<TfmProject>(main, QStringLiteral("fmProject"));
    w->show();
    return w;
}

} // namespace develop
