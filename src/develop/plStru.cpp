#include "develop/plStru.h"

#include "db/oracleerror.h"
#include "db/query.h"
#include "db/session.h"
#include "develop/editpl.h"
#include "develop/plsqlsource.h"
#include "develop/sqlfile.h"
#include "develop/toolwindow.h"
#include "shell/Main.h"
#include "shell/sqleditor.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

TfmplSQLStru::TfmplSQLStru(TfmMain* main, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , mainWindow(main)
    , osOracle(main ? main->osOracle : nullptr)
{
    buildLayout();
    FormCreate();
}

TfmplSQLStru::~TfmplSQLStru() = default;

void TfmplSQLStru::buildLayout()
{
    setObjectName(QStringLiteral("fmplSQLStru"));
    resize(900, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    laOwner = new QLabel(this);
    laOwner->setObjectName(QStringLiteral("laOwner"));
    cbUpor = new QComboBox(this);
    cbUpor->setObjectName(QStringLiteral("cbUpor"));
    cbUpor->setEditable(true);
    cbUpor->setInsertPolicy(QComboBox::NoInsert);
    cbUpor->setMinimumWidth(150);
    laOwner->setBuddy(cbUpor);
    laName = new QLabel(this);
    laName->setObjectName(QStringLiteral("laName"));
    edObjekt = new QLineEdit(this);
    edObjekt->setObjectName(QStringLiteral("edObjekt"));
    edObjekt->setMaximumWidth(180);
    laName->setBuddy(edObjekt);
    laFilter = new QLabel(QStringLiteral("Filter:"), this);
    laFilter->setObjectName(QStringLiteral("laFilter"));
    edFilter = new QLineEdit(QStringLiteral("%"), this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    edFilter->setMinimumWidth(160);
    laFilter->setBuddy(edFilter);
    btRefresh = new QPushButton(this);
    btRefresh->setObjectName(QStringLiteral("btRefresh"));
    btRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btRefresh->setDefault(true);
    spButton = new QToolButton(this);
    spButton->setObjectName(QStringLiteral("spButton"));
    spButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btExit = new QPushButton(this);
    btExit->setObjectName(QStringLiteral("btExit"));
    bar->addWidget(laOwner);
    bar->addWidget(cbUpor);
    bar->addSpacing(8);
    bar->addWidget(laName);
    bar->addWidget(edObjekt);
    bar->addSpacing(8);
    bar->addWidget(laFilter);
    bar->addWidget(edFilter, 1);
    bar->addWidget(btRefresh);
    bar->addSpacing(8);
    bar->addWidget(spButton);
    bar->addWidget(SpeedButton1);
    bar->addStretch();
    bar->addWidget(btExit);
    outer->addLayout(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    tvSQL = new QTreeWidget(split);
    tvSQL->setObjectName(QStringLiteral("tvSQL"));
    tvSQL->setHeaderHidden(true);
    tvSQL->setMinimumWidth(220);
    const QStringList roots = develop::sourceTypes();
    tvSQL->addTopLevelItems({ new QTreeWidgetItem(QStringList { roots[0] }),
        new QTreeWidgetItem(QStringList { roots[1] }), new QTreeWidgetItem(QStringList { roots[2] }),
        new QTreeWidgetItem(QStringList { roots[3] }), new QTreeWidgetItem(QStringList { roots[4] }) });
    meSource = new QPlainTextEdit(split);
    meSource->setObjectName(QStringLiteral("meSource"));
    meSource->setReadOnly(true);
    meSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    meSource->setFont(QFont(QStringLiteral("Courier New"), 10));
    split->addWidget(tvSQL);
    split->addWidget(meSource);
    split->setStretchFactor(1, 1);
    split->setSizes({ 260, 640 });
    outer->addWidget(split, 1);

    quDyn = new db::Query(osOracle, this);

    // The name filter is in upper case, as the dictionary keeps the names.
    connect(edObjekt, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int at = edObjekt->cursorPosition();
            edObjekt->setText(text.toUpper());
            edObjekt->setCursorPosition(at);
        }
    });
    connect(btRefresh, &QPushButton::clicked, this, &TfmplSQLStru::btRefreshClick);
    connect(edObjekt, &QLineEdit::returnPressed, this, &TfmplSQLStru::btRefreshClick);
    connect(edFilter, &QLineEdit::returnPressed, this, &TfmplSQLStru::btRefreshClick);
    connect(tvSQL, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvSQLClick(item); });
    connect(spButton, &QToolButton::clicked, this, &TfmplSQLStru::spButtonClick);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfmplSQLStru::setTexts()
{
    const bool slo = mainWindow && mainWindow->currLanguage == QLatin1String("SLO");
    setWindowTitle(slo ? QStringLiteral("PL/SQL bloki") : QStringLiteral("PL/SQL Block structures"));
    laOwner->setText(slo ? QStringLiteral("Upor.:") : QStringLiteral("Owner:"));
    laName->setText(slo ? QStringLiteral("Ime:") : QStringLiteral("Name:"));
    btRefresh->setText(slo && mainWindow ? mainWindow->nizRefresh : QStringLiteral("Refresh"));
    btExit->setText(slo && mainWindow ? mainWindow->nizExit : QStringLiteral("E&xit"));
    edObjekt->setToolTip(slo ? QStringLiteral("Filter imena objekta") : QStringLiteral("Object Name Filter"));
    edFilter->setToolTip(slo ? QStringLiteral("Filter besedila") : QStringLiteral("Text Filter"));
    spButton->setToolTip(slo ? QStringLiteral("Shrani") : QStringLiteral("Save"));
    SpeedButton1->setToolTip(slo ? QStringLiteral("Uredi, prevedi") : QStringLiteral("Edit, Compile"));
}

void TfmplSQLStru::FormCreate()
{
    setTexts();
    tnProc = tvSQL->topLevelItem(0);
    tnFunc = tvSQL->topLevelItem(1);
    tnpack = tvSQL->topLevelItem(2);
    tnPackB = tvSQL->topLevelItem(3);
    tnTrigger = tvSQL->topLevelItem(4);
    meSource->clear();
    if (!osOracle || !osOracle->connected())
        return;
    quDyn->setSql(QStringLiteral("SELECT USERNAME FROM ALL_USERS\r\norder by USERNAME"));
    try {
        for (quDyn->execute(); !quDyn->eof(); quDyn->next())
            cbUpor->addItem(quDyn->field(0).toString());
    } catch (const db::OracleError& e) {
        message(e.message());
    }
    quDyn->close();
    cbUpor->setCurrentText(mainWindow ? mainWindow->currOwner.toUpper() : QString());
    btRefreshClick();
}

void TfmplSQLStru::message(const QString& text)
{
    if (mainWindow && mainWindow->unattendedRun()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    QMessageBox::warning(this, windowTitle(), text);
}

QTreeWidgetItem* TfmplSQLStru::rootOf(const QString& type) const
{
    const qsizetype index = develop::sourceTypes().indexOf(type);
    return index < 0 ? nullptr : tvSQL->topLevelItem(int(index));
}

void TfmplSQLStru::btRefreshClick()
{
    for (int i = 0; i < tvSQL->topLevelItemCount(); ++i)
        qDeleteAll(tvSQL->topLevelItem(i)->takeChildren());
    meSource->clear();
    zacLista.clear();
    if (!osOracle || !osOracle->connected())
        return;
    treeOwner = cbUpor->currentText().trimmed().toUpper();
    const develop::SourceListFilter f = develop::sourceListFilter(edObjekt->text(), edFilter->text());
    quDyn->close();
    quDyn->deleteVariables();
    quDyn->setSql(
        QString::fromLatin1(f.filter.isEmpty() ? develop::sourceObjectsQuery : develop::sourceObjectsWithTextQuery));
    quDyn->declareVariable(QStringLiteral("upor"), db::BindType::String);
    quDyn->declareVariable(QStringLiteral("objekt"), db::BindType::String);
    quDyn->setVariable(QStringLiteral("upor"), treeOwner);
    quDyn->setVariable(QStringLiteral("objekt"), f.objekt);
    if (!f.filter.isEmpty()) {
        quDyn->declareVariable(QStringLiteral("filter"), db::BindType::String);
        quDyn->setVariable(QStringLiteral("filter"), f.filter);
    }
    try {
        for (quDyn->execute(); !quDyn->eof(); quDyn->next()) {
            if (QTreeWidgetItem* root = rootOf(quDyn->field(0).toString()))
                root->addChild(new QTreeWidgetItem(QStringList { quDyn->field(1).toString() }));
        }
    } catch (const db::OracleError& e) {
        message(e.message());
    }
    quDyn->close();
}

void TfmplSQLStru::tvSQLClick(QTreeWidgetItem* item)
{
    zacLista.clear();
    meSource->clear();
    if (!item || !item->parent() || !osOracle)
        return;
    const QString type = item->parent()->text(0).toUpper();
    const QString name = item->text(0);
    quDyn->close();
    quDyn->deleteVariables();
    quDyn->declareVariable(QStringLiteral("upor"), db::BindType::String);
    quDyn->declareVariable(QStringLiteral("objekt"), db::BindType::String);
    quDyn->setVariable(QStringLiteral("upor"), treeOwner);
    quDyn->setVariable(QStringLiteral("objekt"), name);
    try {
        if (item->parent() == tnTrigger) {
            quDyn->setSql(QString::fromLatin1(develop::triggerQuery));
            quDyn->execute();
            if (!quDyn->eof())
                zacLista = develop::triggerSource(treeOwner, quDyn->field(QStringLiteral("DESCRIPTION")).toString(),
                    quDyn->field(QStringLiteral("WHEN_CLAUSE")).toString(),
                    quDyn->field(QStringLiteral("TRIGGER_BODY")).toString());
        } else {
            quDyn->setSql(QString::fromLatin1(develop::sourceLinesQuery));
            quDyn->declareVariable(QStringLiteral("tip"), db::BindType::String);
            quDyn->setVariable(QStringLiteral("tip"), type);
            QStringList rows;
            for (quDyn->execute(); !quDyn->eof(); quDyn->next())
                rows << quDyn->field(0).toString();
            zacLista = develop::sourceLines(rows);
        }
    } catch (const db::OracleError& e) {
        message(e.message());
    }
    quDyn->close();
    meSource->setPlainText(zacLista.join(QLatin1Char('\n')));
}

bool TfmplSQLStru::saveSource(const QString& path)
{
    QString error;
    if (!develop::writeTextFile(path, meSource->toPlainText(), develop::TextFileFormat {}, &error)) {
        message(error);
        return false;
    }
    return true;
}

void TfmplSQLStru::spButtonClick()
{
    QString path = QFileDialog::getSaveFileName(
        this, QString(), mainWindow ? mainWindow->CurrentEditInitDir : QString(), QStringLiteral("SQL Files (*.sql)"));
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".sql");
    saveSource(path);
}

TfmEditPL* TfmplSQLStru::SpeedButton1Click()
{
    QStringList lines = meSource->toPlainText().split(QLatin1Char('\n'));
    if (!mainWindow || meSource->toPlainText().trimmed().isEmpty())
        return nullptr;
    lines[0] = develop::editorFirstLine(lines[0], treeOwner);
    TfmEditPL* editor = openEditPL(*mainWindow);
    editor->meEdit->setLines(lines);
    return editor;
}

namespace develop {

TfmplSQLStru* openPlsqlStructure(TfmMain& main)
{
    auto* w = makeToolWindow<TfmplSQLStru>(main, QStringLiteral("fmplSQLStru"));
    w->show();
    return w;
}

} // namespace develop
