#include "develop/mastDeta.h"

#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "develop/datagrid.h"
#include "develop/scriptoutput.h"
#include "develop/sqlfile.h"
#include "develop/toolwindow.h"
#include "shell/Main.h"
#include "shell/localmessagedlg.h"
#include "shell/pendingwork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The lookups of the query page, as the window sends them.
constexpr const char* usersQuery = "SELECT USERNAME FROM ALL_USERS\r\norder by USERNAME";
constexpr const char* tablesQuery = "select table_name from all_tables\r\nwhere owner=:upor";
constexpr const char* tableColumnsQuery = "SELECT *  FROM  ALL_TAB_COLUMNS\r\n"
                                          "WHERE OWNER=:upor AND\r\n"
                                          "              TABLE_NAME= :tabela \r\n"
                                          "order by column_id";
constexpr const char* keyFieldsQuery
    = "select  pk.column_name,cl.data_type from all_cons_columns pk,all_tab_columns cl\r\n"
      "    where pk.owner=:upor and pk.constraint_name= \r\n"
      "        (select constraint_name  from all_constraints\r\n"
      "            where owner=:upor and table_name=:tabela and constraint_type='P')\r\n"
      "    and cl.owner=:upor and cl.table_name=:tabela and cl.column_name=pk.column_name\r\n"
      "order by position";
constexpr const char* tablesWithColumnQuery = "select table_name from all_tab_columns\r\n"
                                              "  where owner=:upor and column_name =:kolona";

QToolButton* barButton(QToolBar* bar, const char* name, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(bar->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(b);
    return b;
}

QString queryOfMemo(const QPlainTextEdit* memo)
{
    QString text = memo->toPlainText();
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

TfmMasterDetail::TfmMasterDetail(TfmMain* main, QWidget* parent)
    : QMainWindow(parent)
    , mainWindow(main)
    , osOracle(main ? main->osOracle : nullptr)
{
    buildLayout();
    FormCreate();
    // Edits cached in the grids are pending work: other windows that end the main session's transaction ask first.
    shell::PendingWork work;
    work.report = [this](const db::Session& session) {
        if (&session != osOracle || !holdsOpenWork())
            return QString();
        return windowTitle()
            + (language == QLatin1String("SLO") ? QStringLiteral(": nepotrjene spremembe")
                                                : QStringLiteral(": changes not yet committed"));
    };
    work.end = [this](db::Session& session, bool commit) {
        if (&session != osOracle)
            return true;
        if (commit)
            return commitWork();
        dropWork();
        return true;
    };
    shell::registerPendingWork(this, std::move(work));
}

TfmMasterDetail::~TfmMasterDetail()
{
    shell::unregisterPendingWork(this);
}

void TfmMasterDetail::buildLayout()
{
    setObjectName(QStringLiteral("fmMasterDetail"));
    resize(860, 620);
    tbMain = addToolBar(QString());
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setMovable(false);
    tbLoad = barButton(tbMain, "tbLoad", QStyle::SP_DialogOpenButton);
    tbSave = barButton(tbMain, "tbSave", QStyle::SP_DialogSaveButton);
    tbClear = barButton(tbMain, "tbClear", QStyle::SP_DialogResetButton);
    tbMain->addSeparator();
    tbGrid = barButton(tbMain, "tbGrid", QStyle::SP_FileDialogListView);
    tbMaster = barButton(tbMain, "tbMaster", QStyle::SP_ArrowRight);
    tbDetail1 = barButton(tbMain, "tbDetail1", QStyle::SP_ArrowDown);
    tbDetail2 = barButton(tbMain, "tbDetail2", QStyle::SP_ArrowDown);
    tbMain->addSeparator();
    tbHelp = barButton(tbMain, "tbHelp", QStyle::SP_MessageBoxQuestion);
    tbHelp->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbExit = barButton(tbMain, "tbExit", QStyle::SP_DialogCloseButton);
    tbExit->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 2, 4, 4);
    outer->setSpacing(4);
    pcGlavni = new QStackedWidget(central);
    pcGlavni->setObjectName(QStringLiteral("pcGlavni"));
    outer->addWidget(pcGlavni, 1);

    // The grids: the master on top, the two details in a panel below it that shows once a detail is open.
    tabGrid = new QWidget(pcGlavni);
    tabGrid->setObjectName(QStringLiteral("tabGrid"));
    auto* grids = new QVBoxLayout(tabGrid);
    grids->setContentsMargins(0, 0, 0, 0);
    spGrids = new QSplitter(Qt::Vertical, tabGrid);
    spGrids->setChildrenCollapsible(false);
    for (int i = 0; i < 3; ++i) {
        quD[size_t(i)] = new db::DataSet(osOracle, this);
        quD[size_t(i)]->setObjectName(QStringLiteral("quD%1").arg(i + 1));
        quD[size_t(i)]->setQueryAllRecords(false);
        quD[size_t(i)]->setReadOnly(true);
    }
    dbgD[0] = develop::themedDataGrid(spGrids);
    paD23 = new QWidget(spGrids);
    paD23->setObjectName(QStringLiteral("paD23"));
    auto* details = new QVBoxLayout(paD23);
    details->setContentsMargins(0, 0, 0, 0);
    auto* spDetails = new QSplitter(Qt::Vertical, paD23);
    spDetails->setChildrenCollapsible(false);
    dbgD[1] = develop::themedDataGrid(spDetails);
    paD3 = new QWidget(spDetails);
    paD3->setObjectName(QStringLiteral("paD3"));
    auto* third = new QVBoxLayout(paD3);
    third->setContentsMargins(0, 0, 0, 0);
    dbgD[2] = develop::themedDataGrid(paD3);
    third->addWidget(dbgD[2]);
    spDetails->addWidget(dbgD[1]);
    spDetails->addWidget(paD3);
    details->addWidget(spDetails);
    spGrids->addWidget(dbgD[0]);
    spGrids->addWidget(paD23);
    for (int i = 0; i < 3; ++i) {
        dbgD[size_t(i)]->setObjectName(QStringLiteral("dbgD%1").arg(i + 1));
        dbgD[size_t(i)]->setDataSet(quD[size_t(i)]);
        dbgD[size_t(i)]->setDrawNullCells(true);
        db::DataSet* ds = quD[size_t(i)];
        connect(ds, &db::DataSet::stateChanged, this, [this, ds] { followEditing(ds); });
    }
    grids->addWidget(spGrids);
    pcGlavni->addWidget(tabGrid);

    buildQueryPage();

    TabNull = new QWidget(pcGlavni);
    TabNull->setObjectName(QStringLiteral("TabNull"));
    auto* null = new QVBoxLayout(TabNull);
    laNull = new QLabel(TabNull);
    laNull->setObjectName(QStringLiteral("laNull"));
    laNull->setAlignment(Qt::AlignCenter);
    laNull->setWordWrap(true);
    null->addWidget(laNull);
    pcGlavni->addWidget(TabNull);

    tabHelp = new QWidget(pcGlavni);
    tabHelp->setObjectName(QStringLiteral("tabHelp"));
    auto* help = new QVBoxLayout(tabHelp);
    help->setContentsMargins(0, 0, 0, 0);
    meHelp = new QPlainTextEdit(tabHelp);
    meHelp->setObjectName(QStringLiteral("meHelp"));
    meHelp->setReadOnly(true);
    help->addWidget(meHelp);
    pcGlavni->addWidget(tabHelp);

    // Below the pages: the master query's variables with Refresh, and the transaction buttons.
    paBott = new QWidget(central);
    paBott->setObjectName(QStringLiteral("paBott"));
    auto* bottom = new QHBoxLayout(paBott);
    bottom->setContentsMargins(0, 0, 0, 0);
    paVariables = new QWidget(paBott);
    paVariables->setObjectName(QStringLiteral("paVariables"));
    auto* variables = new QHBoxLayout(paVariables);
    variables->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        laGet[size_t(i)] = new QLabel(paVariables);
        laGet[size_t(i)]->setObjectName(QStringLiteral("laGet%1").arg(i + 1));
        edGet[size_t(i)] = new QLineEdit(paVariables);
        edGet[size_t(i)]->setObjectName(QStringLiteral("edGet%1").arg(i + 1));
        edGet[size_t(i)]->setMaximumWidth(160);
        laGet[size_t(i)]->setBuddy(edGet[size_t(i)]);
        variables->addWidget(laGet[size_t(i)]);
        variables->addWidget(edGet[size_t(i)]);
        connect(edGet[size_t(i)], &QLineEdit::returnPressed, this, &TfmMasterDetail::btRefreshClick);
    }
    btRefresh = new QPushButton(paVariables);
    btRefresh->setObjectName(QStringLiteral("btRefresh"));
    btRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    variables->addWidget(btRefresh);
    bottom->addWidget(paVariables);
    bottom->addStretch();
    spCommit = new QPushButton(paBott);
    spCommit->setObjectName(QStringLiteral("spCommit"));
    spRollback = new QPushButton(paBott);
    spRollback->setObjectName(QStringLiteral("spRollback"));
    bottom->addWidget(spCommit);
    bottom->addWidget(spRollback);
    outer->addWidget(paBott);
    setCentralWidget(central);

    quLookup = new db::Query(osOracle, this);

    connect(tbLoad, &QToolButton::clicked, this, &TfmMasterDetail::btLoadClick);
    connect(tbSave, &QToolButton::clicked, this, &TfmMasterDetail::btSaveClick);
    connect(tbClear, &QToolButton::clicked, this, &TfmMasterDetail::btClearClick);
    connect(tbGrid, &QToolButton::clicked, this, &TfmMasterDetail::showGrid);
    connect(tbMaster, &QToolButton::clicked, this, [this] { defineLevel(1); });
    connect(tbDetail1, &QToolButton::clicked, this, [this] {
        if (quD[0]->active())
            defineLevel(2);
    });
    connect(tbDetail2, &QToolButton::clicked, this, [this] {
        if (quD[1]->active())
            defineLevel(3);
    });
    connect(tbHelp, &QToolButton::clicked, this, [this] { pcGlavni->setCurrentWidget(tabHelp); });
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(btRefresh, &QPushButton::clicked, this, &TfmMasterDetail::btRefreshClick);
    connect(spCommit, &QPushButton::clicked, this, &TfmMasterDetail::spCommitClick);
    connect(spRollback, &QPushButton::clicked, this, &TfmMasterDetail::spRollbackClick);
}

void TfmMasterDetail::buildQueryPage()
{
    tabMakeQuery = new QWidget(pcGlavni);
    tabMakeQuery->setObjectName(QStringLiteral("tabMakeQuery"));
    auto* page = new QVBoxLayout(tabMakeQuery);
    page->setContentsMargins(0, 4, 0, 0);
    auto* boxes = new QGridLayout;
    laUser = new QLabel(tabMakeQuery);
    laUser->setObjectName(QStringLiteral("laUser"));
    cbUser = new QComboBox(tabMakeQuery);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    cbUser->setEditable(true);
    cbUser->setInsertPolicy(QComboBox::NoInsert);
    cbUser->setMinimumWidth(160);
    laUser->setBuddy(cbUser);
    laMaster = new QLabel(tabMakeQuery);
    laMaster->setObjectName(QStringLiteral("laMaster"));
    cbMaster = new QComboBox(tabMakeQuery);
    cbMaster->setObjectName(QStringLiteral("cbMaster"));
    cbMaster->setMinimumWidth(160);
    laMaster->setBuddy(cbMaster);
    laTabela = new QLabel(tabMakeQuery);
    laTabela->setObjectName(QStringLiteral("laTabela"));
    cbTabela = new QComboBox(tabMakeQuery);
    cbTabela->setObjectName(QStringLiteral("cbTabela"));
    cbTabela->setEditable(true);
    cbTabela->setInsertPolicy(QComboBox::NoInsert);
    cbTabela->setMinimumWidth(200);
    laTabela->setBuddy(cbTabela);
    BtKolone = new QPushButton(QStringLiteral("."), tabMakeQuery);
    BtKolone->setObjectName(QStringLiteral("BtKolone"));
    BtKolone->setFixedWidth(32);
    BtKolone->setEnabled(false);
    boxes->addWidget(laUser, 0, 0);
    boxes->addWidget(cbUser, 0, 1);
    boxes->addWidget(laMaster, 0, 2);
    boxes->addWidget(cbMaster, 0, 3);
    boxes->addWidget(laTabela, 0, 4);
    boxes->addWidget(cbTabela, 0, 5);
    boxes->addWidget(BtKolone, 0, 6);
    boxes->setColumnStretch(7, 1);
    page->addLayout(boxes);

    auto* body = new QHBoxLayout;
    sgMastCol = new QTableWidget(0, 2, tabMakeQuery);
    sgMastCol->setObjectName(QStringLiteral("sgMastCol"));
    sgMastCol->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgMastCol->setSelectionMode(QAbstractItemView::SingleSelection);
    sgMastCol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgMastCol->verticalHeader()->hide();
    sgMastCol->horizontalHeader()->setStretchLastSection(true);
    sgMastCol->setFixedWidth(300);
    meMastQuery = new QPlainTextEdit(tabMakeQuery);
    meMastQuery->setObjectName(QStringLiteral("meMastQuery"));
    meMastQuery->setLineWrapMode(QPlainTextEdit::NoWrap);
    meMastQuery->setFont(QFont(QStringLiteral("Courier New"), 10));
    body->addWidget(sgMastCol);
    body->addWidget(meMastQuery, 1);
    page->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    btMastExecute = new QPushButton(tabMakeQuery);
    btMastExecute->setObjectName(QStringLiteral("btMastExecute"));
    btMastExecute->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    tbCloseQuery = new QPushButton(tabMakeQuery);
    tbCloseQuery->setObjectName(QStringLiteral("tbCloseQuery"));
    spLive = new QPushButton(tabMakeQuery);
    spLive->setObjectName(QStringLiteral("spLive"));
    buttons->addWidget(btMastExecute);
    buttons->addWidget(tbCloseQuery);
    buttons->addStretch();
    buttons->addWidget(spLive);
    page->addLayout(buttons);
    pcGlavni->addWidget(tabMakeQuery);

    cbTabela->installEventFilter(this);
    connect(cbTabela, &QComboBox::currentTextChanged, this, [this] {
        if (rebuilding)
            return;
        tableChanged = true;
        BtKolone->setEnabled(true);
    });
    connect(BtKolone, &QPushButton::clicked, this, &TfmMasterDetail::BtKoloneClick);
    connect(cbMaster, &QComboBox::activated, this, [this] { linkLevel(true); });
    connect(sgMastCol, &QTableWidget::cellClicked, this, [this](int row, int) { columnClicked(row); });
    connect(btMastExecute, &QPushButton::clicked, this, &TfmMasterDetail::btMastExecuteClick);
    connect(tbCloseQuery, &QPushButton::clicked, this, &TfmMasterDetail::tbCloseQueryClick);
    connect(spLive, &QPushButton::clicked, this, &TfmMasterDetail::spLiveClick);
}

void TfmMasterDetail::setTexts()
{
    language = mainWindow ? mainWindow->currLanguage : QString();
    const bool slo = language == QLatin1String("SLO");
    nizErrVar = slo ? QStringLiteral("Prva črka spremenljivke je I(število),S(niz)!")
                    : QStringLiteral("VARIABLE MUST BEGIN WITH I(integer),S(string)!");
    nizTooManyVars = slo ? QStringLiteral("Glavna poizvedba ima lahko največ tri spremenljivke (%1 je četrta).")
                         : QStringLiteral("The master query may have at most three variables (%1 is a fourth).");
    nizNoKey = slo ? QStringLiteral("Tabela %1 nima primarnega ključa: nivoja ni mogoče povezati z njo.")
                   : QStringLiteral("The table %1 has no primary key: the level cannot be linked to it.");
    nizNotOffered = slo ? QStringLiteral("Tabela %1 ni tabela zgornjih nivojev: nivo ni povezan.")
                        : QStringLiteral("The table %1 is not a table of the levels above: the level is not linked.");
    nizKeyNotSelected = slo
        ? QStringLiteral("Poizvedba tabele %1 ne izbere ključnega stolpca %2: nivo ni povezan.")
        : QStringLiteral("The query of %1 does not select its key column %2: the level is not linked.");
    nizNotConnected = slo ? QStringLiteral("Ni prijave v bazo. Prijavite se in okno odprite znova.")
                          : QStringLiteral("Not connected to a database. Log on and open the window again.");
    nizNotInteger = slo ? QStringLiteral("Spremenljivka %1 mora biti celo število.")
                        : QStringLiteral("The variable %1 must be a whole number.");
    nizSaveChanges = slo ? QStringLiteral("V mrežah so nepotrjene spremembe. Jih potrdim? (Ne jih zavrže.)")
                         : QStringLiteral("The grids hold changes not yet committed. Commit them? (No drops them.)");
    nizHashLine = slo
        ? QStringLiteral("Poizvedba %1. nivoja ima vrstico \"#\", ki bi jo datoteka vzela za konec poizvedbe.")
        : QStringLiteral("The query of level %1 has a line \"#\", which the file would read as its end.");

    setWindowTitle(slo ? QStringLiteral("Pregledovanje (master-detail)") : QStringLiteral("Browse (Master-Detail)"));
    laUser->setText(slo ? QStringLiteral("Upor.:") : QStringLiteral("Owner:"));
    laMaster->setText(slo ? QStringLiteral("Oče:") : QStringLiteral("Master:"));
    laTabela->setText(slo ? QStringLiteral("Tabela:") : QStringLiteral("Table:"));
    btMastExecute->setText(slo ? QStringLiteral("&Izvedi") : QStringLiteral("&Execute"));
    tbCloseQuery->setText(slo ? QStringLiteral("&Zapri") : QStringLiteral("&Close"));
    spLive->setText(QStringLiteral("Live"));
    spLive->setToolTip(slo ? QStringLiteral("Urejanje podatkov (ROWID)") : QStringLiteral("Live query"));
    BtKolone->setToolTip(slo ? QStringLiteral("Izvedi") : QStringLiteral("Columns"));
    btRefresh->setText(slo ? QStringLiteral("Osveži") : QStringLiteral("Refresh"));
    spCommit->setText(slo ? QStringLiteral("Potrdi") : QStringLiteral("Commit"));
    spRollback->setText(slo ? QStringLiteral("Prekliči") : QStringLiteral("Rollback"));
    tbLoad->setText(slo ? QStringLiteral("Naloži") : QStringLiteral("Load"));
    tbSave->setText(slo ? QStringLiteral("Shrani") : QStringLiteral("Save"));
    tbClear->setText(slo ? QStringLiteral("Počisti") : QStringLiteral("Clear all"));
    tbGrid->setText(slo ? QStringLiteral("Pregled") : QStringLiteral("Grid"));
    tbMaster->setText(slo ? QStringLiteral("Glavna poizvedba") : QStringLiteral("Master"));
    tbDetail1->setText(slo ? QStringLiteral("Poizvedba 1") : QStringLiteral("Detail I."));
    tbDetail2->setText(slo ? QStringLiteral("Poizvedba 2") : QStringLiteral("Detail II"));
    tbHelp->setText(slo ? QStringLiteral("Pomoč") : QStringLiteral("Help"));
    tbExit->setText(slo ? QStringLiteral("Izhod") : QStringLiteral("Exit"));
    for (QToolButton* b : { tbLoad, tbSave, tbClear, tbGrid, tbMaster, tbDetail1, tbDetail2, tbHelp, tbExit })
        b->setToolTip(b->text());
    sgMastCol->setHorizontalHeaderLabels(slo ? QStringList { QStringLiteral("Stolpec"), QStringLiteral("Tip") }
                                             : QStringList { QStringLiteral("Column"), QStringLiteral("Type") });
    meHelp->setPlainText(slo
            ? QStringLiteral(
                "Glavna poizvedba: izberite lastnika in tabelo, pritisnite \".\" in s klikom na stolpce sestavite "
                "seznam izbranih stolpcev; Izvedi jo odpre.\n"
                "Spremenljivke glavne poizvedbe: :I... je število, :S... niz (največ tri); vrednosti vpišete pod "
                "mrežami in pritisnete Osveži.\n"
                "Poizvedba 1 in 2: izberite očeta (tabelo zgornjega nivoja); nivo sledi njegovemu primarnemu "
                "ključu, ponudijo se tabele s ključnim stolpcem.\n"
                "Poizvedba, ki izbere ROWID, se lahko ureja; spremembe shranite s Potrdi.\n"
                "Shrani in Naloži hranita vse tri nivoje v datoteki .mdq.")
            : QStringLiteral(
                "Master: choose the owner and the table, press \".\" and click the columns to build the select "
                "list; Execute opens it.\n"
                "Variables of the master query: :I... is a number, :S... a string (at most three); type their "
                "values below the grids and press Refresh.\n"
                "Detail I. and II: choose the master (a table of a level above); the level follows its primary key, "
                "and the tables that have the key column are offered.\n"
                "A query that selects ROWID can be edited; Commit keeps the changes.\n"
                "Save and Load keep the three levels in a .mdq file."));
    laNull->setText(osOracle && osOracle->connected() ? QString() : nizNotConnected);
}

void TfmMasterDetail::FormCreate()
{
    setTexts();
    enableCommit(false);
    showVariables(false);
    if (!osOracle || !osOracle->connected()) {
        // Nothing to browse: the window says so and offers nothing that needs the database.
        for (QToolButton* b : { tbLoad, tbSave, tbClear, tbGrid, tbMaster, tbDetail1, tbDetail2 })
            b->setEnabled(false);
        pcGlavni->setCurrentWidget(TabNull);
        return;
    }
    listUsers();
    defineLevel(1);
    pcGlavni->setCurrentWidget(TabNull);
    currMastCol = QStringLiteral("*");
    currWherePogoj.clear();
    aQuerry = {};
    updateGrids();
    if (mainWindow && !mainWindow->CurrentMDQInitDir.isEmpty() && !mainWindow->CurrentMDQLast.isEmpty()) {
        const QString last = QDir(mainWindow->CurrentMDQInitDir).filePath(mainWindow->CurrentMDQLast);
        if (QFileInfo::exists(last))
            loadQuerySet(last);
    }
}

void TfmMasterDetail::message(const QString& text)
{
    if (mainWindow && mainWindow->unattendedRun()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    QMessageBox::warning(this, windowTitle(), text);
}

// ---- lookups

QStringList TfmMasterDetail::lookup(const QString& sql, const QStringList& names, const QStringList& values)
{
    QStringList out;
    quLookup->close();
    quLookup->deleteVariables();
    quLookup->setSql(sql);
    for (qsizetype i = 0; i < names.size(); ++i) {
        quLookup->declareVariable(names[i], db::BindType::String);
        quLookup->setVariable(names[i], values.value(i));
    }
    try {
        for (quLookup->execute(); !quLookup->eof(); quLookup->next())
            out << quLookup->field(0).toString();
    } catch (const db::OracleError& e) {
        message(e.message());
    }
    quLookup->close();
    return out;
}

void TfmMasterDetail::listUsers()
{
    cbUser->clear();
    cbUser->addItems(lookup(QString::fromLatin1(usersQuery), {}, {}));
}

void TfmMasterDetail::listTables()
{
    const QString text = cbTabela->currentText();
    QStringList tables
        = lookup(QString::fromLatin1(tablesQuery), { QStringLiteral("upor") }, { cbUser->currentText().toUpper() });
    tables.sort();
    const bool was = rebuilding;
    rebuilding = true; // the box keeps its text
    cbTabela->clear();
    cbTabela->addItems(tables);
    cbTabela->setCurrentText(text);
    rebuilding = was;
}

void TfmMasterDetail::listColumns()
{
    sgMastCol->setRowCount(0);
    quLookup->close();
    quLookup->deleteVariables();
    quLookup->setSql(QString::fromLatin1(tableColumnsQuery));
    quLookup->declareVariable(QStringLiteral("upor"), db::BindType::String);
    quLookup->declareVariable(QStringLiteral("tabela"), db::BindType::String);
    quLookup->setVariable(QStringLiteral("upor"), cbUser->currentText().toUpper());
    quLookup->setVariable(QStringLiteral("tabela"), cbTabela->currentText().toUpper());
    try {
        for (quLookup->execute(); !quLookup->eof(); quLookup->next()) {
            const int row = sgMastCol->rowCount();
            sgMastCol->insertRow(row);
            sgMastCol->setItem(row, 0, new QTableWidgetItem(quLookup->field(QStringLiteral("COLUMN_NAME")).toString()));
            sgMastCol->setItem(row, 1, new QTableWidgetItem(quLookup->field(QStringLiteral("DATA_TYPE")).toString()));
        }
    } catch (const db::OracleError& e) {
        message(e.message());
    }
    quLookup->close();
    sgMastCol->resizeColumnToContents(0);
    sgMastCol->setVisible(true);
}

std::vector<develop::KeyColumn> TfmMasterDetail::keyColumns(const QString& owner, const QString& table)
{
    std::vector<develop::KeyColumn> keys;
    quLookup->close();
    quLookup->deleteVariables();
    quLookup->setSql(QString::fromLatin1(keyFieldsQuery));
    quLookup->declareVariable(QStringLiteral("upor"), db::BindType::String);
    quLookup->declareVariable(QStringLiteral("tabela"), db::BindType::String);
    quLookup->setVariable(QStringLiteral("upor"), owner);
    quLookup->setVariable(QStringLiteral("tabela"), table);
    try {
        for (quLookup->execute(); !quLookup->eof(); quLookup->next())
            keys.push_back({ quLookup->field(0).toString(), quLookup->field(1).toString() });
    } catch (const db::OracleError& e) {
        message(e.message());
    }
    quLookup->close();
    return keys;
}

// ---- defining a level

void TfmMasterDetail::defineLevel(int level)
{
    if (!osOracle || !osOracle->connected())
        return;
    currAction = level;
    currWherePogoj.clear();
    pcGlavni->setCurrentWidget(tabMakeQuery);
    const develop::LevelDefinition& d = aQuerry[size_t(level - 1)];
    const bool was = rebuilding;
    rebuilding = true;
    laMaster->setVisible(level > 1);
    cbMaster->setVisible(level > 1);
    cbMaster->clear();
    for (int k = 0; k < level - 1; ++k)
        cbMaster->addItem(aQuerry[size_t(k)].table);
    cbMaster->setCurrentIndex(d.master.isEmpty() ? -1 : cbMaster->findText(d.master));
    cbUser->setCurrentText(d.owner.isEmpty() && mainWindow ? mainWindow->connUser.toUpper() : d.owner);
    cbTabela->clear();
    cbTabela->setCurrentText(d.table);
    meMastQuery->setPlainText(QString(d.query).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    sgMastCol->setRowCount(0);
    sgMastCol->setVisible(!meMastQuery->toPlainText().isEmpty());
    if (!d.table.isEmpty())
        listColumns();
    // A level already linked keeps its condition for the next ".".
    if (level > 1 && linkedMaster[level - 1] != 0)
        currWherePogoj = develop::linkConditionOf(d.query);
    BtKolone->setEnabled(false);
    tableChanged = false;
    rebuilding = was;
}

void TfmMasterDetail::BtKoloneClick()
{
    const QString owner = cbUser->currentText().trimmed().toUpper();
    QString table = cbTabela->currentText().trimmed();
    if (table.isEmpty())
        return;
    if (cbTabela->findText(table) < 0)
        table = table.toUpper();
    meMastQuery->setPlainText(develop::startedQuery(owner, table, currWherePogoj).join(QLatin1Char('\n')));
    currMastCol = QStringLiteral("*");
    listColumns();
    BtKolone->setEnabled(false);
    tableChanged = false;
}

void TfmMasterDetail::columnClicked(int row)
{
    const QTableWidgetItem* item = sgMastCol->item(row, 0);
    QStringList lines = meMastQuery->toPlainText().split(QLatin1Char('\n'));
    if (!item || lines.size() < 2)
        return;
    lines[1] = develop::toggleColumn(lines[1], item->text());
    currMastCol = lines[1];
    meMastQuery->setPlainText(lines.join(QLatin1Char('\n')));
}

bool TfmMasterDetail::ownersKeyInMaster(int masterLevel, const std::vector<develop::KeyColumn>& keys)
{
    const db::DataSet* master = quD[size_t(masterLevel - 1)];
    if (!master->active())
        return true;
    for (const develop::KeyColumn& k : keys) {
        if (master->fieldIndex(k.name) < 0) {
            message(nizKeyNotSelected.arg(aQuerry[size_t(masterLevel - 1)].table, k.name));
            return false;
        }
    }
    return true;
}

bool TfmMasterDetail::linkLevel(bool offerTables)
{
    const int level = currAction;
    if (level < 2)
        return false;
    db::DataSet* ds = quD[size_t(level - 1)];
    ds->deleteVariables();
    ds->setMaster(nullptr, {});
    linkedMaster[level - 1] = 0;
    currWherePogoj.clear();
    const QString master = cbMaster->currentText().trimmed();
    if (master.isEmpty())
        return false;
    int masterLevel = 0;
    for (int k = 0; k < level - 1 && masterLevel == 0; ++k)
        if (aQuerry[size_t(k)].table.compare(master, Qt::CaseInsensitive) == 0)
            masterLevel = k + 1;
    if (masterLevel == 0) {
        message(nizNotOffered.arg(master));
        return false;
    }
    // The key is read under the owner of the master's own level.
    QString owner = aQuerry[size_t(masterLevel - 1)].owner;
    if (owner.isEmpty())
        owner = cbUser->currentText().trimmed().toUpper();
    const QString table = aQuerry[size_t(masterLevel - 1)].table;
    const std::vector<develop::KeyColumn> keys = keyColumns(owner, table);
    if (keys.empty()) {
        message(nizNoKey.arg(owner + QLatin1Char('.') + table));
        return false;
    }
    if (!ownersKeyInMaster(masterLevel, keys))
        return false;
    for (const develop::KeyColumn& k : keys)
        ds->declareVariable(
            k.name, k.dataType == QLatin1String("INTEGER") ? db::BindType::Integer : db::BindType::String);
    const develop::MasterLink link = develop::masterLinkOf(keys);
    ds->setMaster(quD[size_t(masterLevel - 1)], link.masterFields);
    linkedMaster[level - 1] = masterLevel;
    currWherePogoj = link.condition;
    if (offerTables) {
        QStringList tables
            = lookup(QString::fromLatin1(tablesWithColumnQuery), { QStringLiteral("upor"), QStringLiteral("kolona") },
                { cbUser->currentText().trimmed().toUpper(), keys.front().name });
        tables.sort();
        const QString text = cbTabela->currentText();
        const bool was = rebuilding;
        rebuilding = true;
        cbTabela->clear();
        cbTabela->addItems(tables);
        cbTabela->setCurrentText(text);
        rebuilding = was;
    }
    return true;
}

void TfmMasterDetail::spLiveClick()
{
    if (!mainWindow)
        return;
    const shell::LiveQueryResult live = mainWindow->postaviLiveQuery(meMastQuery->toPlainText());
    if (!live.message.isEmpty())
        message(live.message);
    meMastQuery->setPlainText(live.text);
}

// ---- running the levels

void TfmMasterDetail::showVariables(bool shown)
{
    paVariables->setVisible(shown);
    for (int k = 0; k < 3; ++k) {
        laGet[size_t(k)]->setVisible(shown && k < iQVariables);
        edGet[size_t(k)]->setVisible(shown && k < iQVariables);
    }
    btRefresh->setDefault(shown);
}

bool TfmMasterDetail::prepareVariables(const QString& query)
{
    db::DataSet* ds = quD[0];
    ds->deleteVariables();
    iQVariables = 0;
    aQVariables.clear();
    const develop::VariableScan scan = develop::scanMasterVariables(query);
    if (!scan.ok()) {
        message(
            scan.problem == develop::VariableScan::Problem::TooMany ? nizTooManyVars.arg(scan.offending) : nizErrVar);
        return false;
    }
    for (const develop::MasterVariable& v : scan.variables) {
        ds->declareVariable(v.name, v.integer ? db::BindType::Integer : db::BindType::String);
        ds->setVariable(v.name, v.integer ? QVariant(0) : QVariant(v.defaultValue));
        laGet[size_t(iQVariables)]->setText(v.label);
        edGet[size_t(iQVariables)]->setText(v.defaultValue);
        aQVariables << v.name;
        ++iQVariables;
    }
    showVariables(iQVariables > 0);
    return true;
}

bool TfmMasterDetail::openLevel(int level)
{
    db::DataSet* ds = quD[size_t(level - 1)];
    const QString query = ds->sql();
    const bool live = query.toUpper().contains(QLatin1String("ROWID"));
    ds->setCachedUpdates(live);
    ds->setReadOnly(!live);
    // A detail follows its master's key: a master query that no longer selects it is said, not followed blindly.
    if (const int master = linkedMaster[level - 1]; master != 0) {
        std::vector<develop::KeyColumn> keys;
        for (const QString& f : ds->masterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            keys.push_back({ f, {} });
        if (!ownersKeyInMaster(master, keys))
            return false;
    }
    try {
        ds->open();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    return true;
}

void TfmMasterDetail::btMastExecuteClick()
{
    const int level = currAction;
    btRefresh->setDefault(false);
    if (level == 1) {
        for (int k = 0; k < 3; ++k)
            edGet[size_t(k)]->clear();
        iQVariables = 0;
        showVariables(false);
    }
    db::DataSet* ds = quD[size_t(level - 1)];
    ds->close();
    const QString query = queryOfMemo(meMastQuery);
    if (level == 1 && !prepareVariables(query))
        return;
    ds->setSql(query);
    openLevel(level);
    pcGlavni->setCurrentWidget(tabGrid);
    develop::LevelDefinition& d = aQuerry[size_t(level - 1)];
    d.owner = cbUser->currentText().trimmed().toUpper();
    d.master = level > 1 ? cbMaster->currentText() : QString();
    d.table = cbTabela->currentText().trimmed();
    d.query = query;
    updateGrids();
}

void TfmMasterDetail::btRefreshClick()
{
    db::DataSet* ds = quD[0];
    // Every value is checked before the master closes: a wrong number leaves the grids as they are.
    for (int k = 0; k < iQVariables; ++k) {
        if (!aQVariables[k].startsWith(QLatin1Char('I')))
            continue;
        bool ok = false;
        edGet[size_t(k)]->text().trimmed().toLongLong(&ok);
        if (!ok) {
            message(nizNotInteger.arg(laGet[size_t(k)]->text().chopped(1)));
            return;
        }
    }
    ds->close();
    for (int k = 0; k < iQVariables; ++k) {
        const QString text = edGet[size_t(k)]->text();
        ds->setVariable(aQVariables[k],
            aQVariables[k].startsWith(QLatin1Char('I')) ? QVariant(text.trimmed().toLongLong()) : QVariant(text));
    }
    try {
        ds->open();
    } catch (const db::OracleError& e) {
        message(e.message());
    }
    updateGrids();
}

void TfmMasterDetail::closeLevel(int level)
{
    db::DataSet* ds = quD[size_t(level - 1)];
    ds->close();
    ds->deleteVariables();
    ds->setMaster(nullptr, {});
    linkedMaster[level - 1] = 0;
    aQuerry[size_t(level - 1)] = {};
    updateGrids();
}

void TfmMasterDetail::tbCloseQueryClick()
{
    closeLevel(currAction);
    if (currAction == 1) {
        iQVariables = 0;
        aQVariables.clear();
        showVariables(false);
    }
    showGrid();
}

void TfmMasterDetail::updateGrids()
{
    paD23->setVisible(quD[1]->active() || quD[2]->active());
    dbgD[1]->setVisible(quD[1]->active());
    paD3->setVisible(quD[2]->active());
    dbgD[0]->setVisible(true);
}

void TfmMasterDetail::showGrid()
{
    pcGlavni->setCurrentWidget(tabGrid);
}

void TfmMasterDetail::btClearClick()
{
    if (settleEdits())
        clearAll();
}

void TfmMasterDetail::clearAll()
{
    currWherePogoj.clear();
    for (int level = 3; level >= 1; --level)
        closeLevel(level);
    aQuerry = {};
    aQVariables.clear();
    iQVariables = 0;
    showVariables(false);
    for (db::DataSet* ds : quD)
        ds->setSql(QString());
    pcGlavni->setCurrentWidget(TabNull);
}

// ---- the transaction

bool TfmMasterDetail::holdsOpenWork() const
{
    for (const db::DataSet* ds : quD)
        if (ds->active() && (ds->updatesPending() || ds->editModified()))
            return true;
    return false;
}

void TfmMasterDetail::enableCommit(bool on)
{
    spCommit->setEnabled(on);
    spRollback->setEnabled(on);
}

void TfmMasterDetail::followEditing(db::DataSet* dataSet)
{
    const db::DataSet::State s = dataSet->state();
    if (!spCommit->isEnabled() && (s == db::DataSet::State::Edit || s == db::DataSet::State::Insert))
        enableCommit(true);
}

bool TfmMasterDetail::commitWork()
{
    QList<db::DataSet*> sets;
    try {
        for (db::DataSet* ds : quD) {
            if (!ds->active())
                continue;
            if (ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert)
                ds->post();
            sets << ds;
        }
        osOracle->applyUpdates(sets, true);
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    enableCommit(false);
    return true;
}

void TfmMasterDetail::dropWork()
{
    // Cached edits never reached the server: dropping them ends nothing there.
    for (db::DataSet* ds : quD) {
        if (!ds->active())
            continue;
        ds->cancel();
        ds->cancelUpdates();
    }
    enableCommit(false);
}

void TfmMasterDetail::spCommitClick()
{
    if (mainWindow && !mainWindow->confirmMainSessionEnd(this, spCommit->text()))
        return;
    commitWork();
}

void TfmMasterDetail::spRollbackClick()
{
    if (mainWindow && !mainWindow->confirmMainSessionEnd(this, spRollback->text()))
        return;
    dropWork();
    try {
        osOracle->rollback();
    } catch (const db::OracleError&) {
    }
}

// ---- files

QString TfmMasterDetail::chosenFile(bool save)
{
    const QString dir = mainWindow ? mainWindow->CurrentMDQInitDir : QString();
    if (!save)
        return QFileDialog::getOpenFileName(this, QString(), dir, QStringLiteral("Master/Detail FILES (*.mdq)"));
    QString path = QFileDialog::getSaveFileName(this, QString(), dir, QStringLiteral("Master/Detail Files (*.mdq)"));
    if (!path.isEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".mdq");
    return path;
}

bool TfmMasterDetail::saveQuerySet(const QString& path)
{
    for (int level = 1; level <= 3; ++level) {
        if (develop::queryHasSeparatorLine(aQuerry[size_t(level - 1)].query)) {
            message(nizHashLine.arg(level));
            return false;
        }
    }
    QString error;
    const QStringList lines = develop::writeQuerySet(aQuerry);
    if (!develop::writeTextFile(
            path, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), develop::TextFileFormat {}, &error)) {
        message(error);
        return false;
    }
    if (mainWindow) {
        const shell::FileDirNameResult parts = mainWindow->FileDirName(path);
        mainWindow->CurrentMDQInitDir = parts.directory;
        mainWindow->CurrentMDQLast = parts.fileName;
    }
    return true;
}

void TfmMasterDetail::btSaveClick()
{
    const QString path = chosenFile(true);
    if (!path.isEmpty())
        saveQuerySet(path);
}

bool TfmMasterDetail::loadQuerySet(const QString& path)
{
    QString error;
    const std::optional<develop::TextFileContent> content = develop::readTextFile(path, &error);
    if (!content) {
        message(error);
        return false;
    }
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const develop::QuerySetRead read = develop::readQuerySet(content->text.split(breaks), language);
    if (!read.ok) {
        message(path + QStringLiteral(":\n") + read.error);
        return false;
    }
    if (!settleEdits())
        return false;
    if (!aQuerry[0].owner.isEmpty())
        clearAll();
    if (mainWindow) {
        const shell::FileDirNameResult parts = mainWindow->FileDirName(path);
        mainWindow->CurrentMDQInitDir = parts.directory;
        mainWindow->CurrentMDQLast = parts.fileName;
    }
    showVariables(false);
    QCoreApplication::processEvents();
    rebuild(read.set);
    return true;
}

void TfmMasterDetail::rebuild(const develop::QuerySet& set)
{
    rebuilding = true;
    bool masterHasVariables = false;
    for (int level = 1; level <= 3; ++level) {
        const develop::LevelDefinition& d = set[size_t(level - 1)];
        if (!d.defined())
            continue;
        currAction = level;
        db::DataSet* ds = quD[size_t(level - 1)];
        ds->close();
        meMastQuery->setPlainText(QString(d.query).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        ds->setSql(d.query);
        cbUser->setCurrentText(d.owner);
        cbTabela->setCurrentText(d.table);
        aQuerry[size_t(level - 1)] = d;
        currWherePogoj = develop::linkConditionOf(d.query);
        if (level > 1) {
            cbMaster->clear();
            for (int k = 0; k < level - 1; ++k)
                cbMaster->addItem(aQuerry[size_t(k)].table);
            const int index = cbMaster->findText(d.master);
            cbMaster->setCurrentIndex(index);
            if (index < 0)
                message(nizNotOffered.arg(d.master));
            else
                linkLevel(true);
        }
        listColumns();
        if (level == 1) {
            if (prepareVariables(d.query)) {
                masterHasVariables = iQVariables > 0;
                openLevel(1);
            }
        } else {
            openLevel(level);
        }
        updateGrids();
    }
    rebuilding = false;
    defineLevel(1);
    iQVariables = int(aQVariables.size());
    showVariables(masterHasVariables);
    showGrid();
}

void TfmMasterDetail::btLoadClick()
{
    const QString path = chosenFile(false);
    if (!path.isEmpty())
        loadQuerySet(path);
    showGrid();
}

// ---- closing and keys

bool TfmMasterDetail::settleEdits()
{
    if (!holdsOpenWork() || (mainWindow && mainWindow->unattendedRun()))
        return true;
    const int answer = shell::LocalMessageDlg(
        nizSaveChanges, shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNoCancel, 0, language);
    if (answer == shell::mrNo) {
        dropWork();
        return true;
    }
    if (answer != shell::mrYes)
        return false;
    return (!mainWindow || mainWindow->confirmMainSessionEnd(this, spCommit->text())) && commitWork();
}

void TfmMasterDetail::closeEvent(QCloseEvent* event)
{
    if (!settleEdits()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool TfmMasterDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbTabela && !rebuilding) {
        // Entering the table box of the master lists the owner's tables; leaving it after a change starts the query.
        if (event->type() == QEvent::FocusIn && currAction == 1)
            listTables();
        else if (event->type() == QEvent::FocusOut && tableChanged)
            BtKoloneClick();
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace develop {

TfmMasterDetail* openMasterDetail(TfmMain& main)
{
    auto* w = makeToolWindow<TfmMasterDetail>(main, QStringLiteral("fmMasterDetail"));
    w->show();
    return w;
}

} // namespace develop
