// The server log viewer.
#include "admin/vexoLog.h"

#include "admin/windowsupport.h"
#include "db/oracleerror.h"
#include "db/query.h"
#include "develop/sqlfile.h"
#include "shell/Main.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The events as the grid's rows.
class EventModel : public QAbstractTableModel {
public:
    EventModel(const QList<admin::vexolog::Event>& events, QObject* parent)
        : QAbstractTableModel(parent)
        , events(events)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(events.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const admin::vexolog::Event& e = events.at(index.row());
        return index.column() == 0 ? e.date : index.column() == 1 ? e.user : e.action;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return QAbstractTableModel::headerData(section, o, role);
    }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void setTitles(const QStringList& t)
    {
        titles = t;
        emit headerDataChanged(Qt::Horizontal, 0, 2);
    }

private:
    const QList<admin::vexolog::Event>& events;
    QStringList titles;
};

} // namespace

TfmVexoLog::TfmVexoLog(TfmMain& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , main(mainWindow)
{
    setObjectName(QStringLiteral("fmVexoLog"));
    setAttribute(Qt::WA_DeleteOnClose);

    laKind = admin::label(this, "laKind", QString());
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->setEditable(true);
    cbKind->setMinimumWidth(110);
    laYear = admin::label(this, "laYear", QString());
    edYear = admin::edit(this, "edYear");
    edYear->setMaxLength(4);
    edYear->setMaximumWidth(70);
    laMonth = admin::label(this, "laMonth", QString());
    edMonth = admin::edit(this, "edMonth");
    edMonth->setMaxLength(2);
    edMonth->setMaximumWidth(50);
    laFilter = admin::label(this, "laFilter", QString());
    edFilter = admin::edit(this, "edFilter", true);
    laTraja = admin::label(this, "laTraja", QStringLiteral("Trajanje:"));
    edTraja = admin::edit(this, "edTraja");
    edTraja->setText(QStringLiteral("0"));
    edTraja->setMaximumWidth(70);
    btRefresh = admin::button(this, "btRefresh", QString());
    btRefresh->setDefault(true);

    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*> { laKind, cbKind, laYear, edYear, laMonth, edMonth, laFilter, edFilter,
             laTraja, edTraja, btRefresh })
        top->addWidget(w);

    auto* model = new EventModel(aOpisi, this);
    auto* view = new QTableView(this);
    view->setObjectName(QStringLiteral("sgPrikaz"));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setColumnWidth(0, 190);
    view->setColumnWidth(1, 140);
    sgPrikaz = view;
    meOpis = new QPlainTextEdit(this);
    meOpis->setObjectName(QStringLiteral("meOpis"));
    meOpis->setReadOnly(true);
    meOpis->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(view);
    split->addWidget(meOpis);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    laStatus = admin::label(this, "laStatus", QString());
    btSave = admin::button(this, "btSave", QString());
    btExit = admin::button(this, "btExit", QString());
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(laStatus, 1);
    bottom->addWidget(btSave);
    bottom->addWidget(btExit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    connect(btRefresh, &QPushButton::clicked, this, [this] { btRefreshClick(); });
    connect(btSave, &QPushButton::clicked, this, &TfmVexoLog::btSaveClick);
    connect(btExit, &QPushButton::clicked, this, &QWidget::close);
    connect(edTraja, &QLineEdit::editingFinished, this, &TfmVexoLog::edTrajaExit);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { sgPrikazClick(); });

    setLanguageTexts();
    model->setTitles(titles());

    // Month and year of today, whatever the date format of the system.
    const QDate today = QDate::currentDate();
    edMonth->setText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    edYear->setText(QString::number(today.year()));

    for (const QString& kind : main.currShowLogType.split(QLatin1Char(','))) {
        const QString k = kind.trimmed();
        if (!k.isEmpty())
            cbKind->addItem(k);
    }

    // The log directory, in the caption.
    try {
        db::Query q(main.osOracle);
        q.setSql(QStringLiteral("select val1_107  from voxa.pr107par  where attr_007='LogDirPath'"));
        q.execute();
        const QString dir = q.eof() || q.fieldIsNull(0) ? QString() : q.field(0).toString();
        setWindowTitle(windowTitle() + QStringLiteral("     pot: ") + dir.toUpper());
    } catch (const db::OracleError& e) {
        laStatus->setText(e.message());
    }
    resize(760, 560);
}

QStringList TfmVexoLog::titles() const
{
    return admin::slovenian(main) ? QStringList { QStringLiteral("Datum"), QStringLiteral("Uporabnik"), QStringLiteral("Akcija") }
                                  : QStringList { QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Action") };
}

void TfmVexoLog::setLanguageTexts()
{
    const bool slo = admin::slovenian(main);
    setWindowTitle(slo ? QStringLiteral("Prikaži VEXOLOG datoteko") : QStringLiteral("Show QUANDREL Log File"));
    laKind->setText(slo ? QStringLiteral("Tip:") : QStringLiteral("Kind:"));
    laYear->setText(slo ? QStringLiteral("Leto:") : QStringLiteral("Year:"));
    laMonth->setText(slo ? QStringLiteral("Mesec:") : QStringLiteral("Month:"));
    laFilter->setText(QStringLiteral("Filter:"));
    laTraja->setText(slo ? QStringLiteral("Trajanje:") : QStringLiteral("Duration:"));
    btRefresh->setText(slo ? QStringLiteral("Osveži") : QStringLiteral("Refresh"));
    btSave->setText(slo ? QStringLiteral("Shrani") : QStringLiteral("&Save"));
    btExit->setText(slo && !main.nizExit.isEmpty() ? main.nizExit : QStringLiteral("Exit"));
    nizDecrease = slo ? QStringLiteral("Preveri obstoj datoteke ! (PR107PAR-LogDirPath  ali v INITxxx.ORA : UTL_FILE_DIR=xxxxx ")
                      : QStringLiteral("Check existence of file ! (PR107PAR-LogDirPath  or in INITxxx.ORA : UTL_FILE_DIR=xxxxx ");
}

void TfmVexoLog::edTrajaExit()
{
    bool ok = false;
    edTraja->text().trimmed().toInt(&ok);
    if (!ok)
        edTraja->setText(QStringLiteral("0"));
}

void TfmVexoLog::startUnattended(const QString& kind)
{
    cbKind->setCurrentText(kind);
    autoStart = true;
    unattended = true;
}

void TfmVexoLog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!autoStart)
        return;
    autoStart = false;
    // After the window is on screen, as an activation does it.
    QMetaObject::invokeMethod(this, [this] {
        const bool ok = btRefreshClick();
        sgPrikaz->setFocus();
        emit readFinished(ok);
    }, Qt::QueuedConnection);
}

void TfmVexoLog::closeEvent(QCloseEvent* event)
{
    // A read in progress stops at its next piece; the window goes after it.
    if (reading) {
        stopRead = true;
        event->ignore();
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    event->accept();
}

bool TfmVexoLog::btRefreshClick()
{
    if (reading)
        return false;
    const bool slo = admin::slovenian(main);
    edTrajaExit();
    readError.clear();
    reading = true;
    stopRead = false;
    btRefresh->setEnabled(false);
    laStatus->setText(slo ? QStringLiteral("Berem ...") : QStringLiteral("Reading ..."));

    db::Query q(main.osOracle);
    q.setSql(QStringLiteral("begin\n   :retNiz:=voxa.pckOsnUtil.VEXO_showLog(:leto,:mesec,:tip,:flt,:cas);\nend;"));
    q.declareVariable(QStringLiteral("leto"), db::BindType::String);
    q.declareVariable(QStringLiteral("mesec"), db::BindType::String);
    q.declareVariable(QStringLiteral("tip"), db::BindType::String);
    q.declareVariable(QStringLiteral("flt"), db::BindType::String);
    q.declareVariable(QStringLiteral("cas"), db::BindType::Integer);
    q.declareVariable(QStringLiteral("retNiz"), db::BindType::String, db::BindDirection::Out);
    q.setVariable(QStringLiteral("leto"), edYear->text());
    q.setVariable(QStringLiteral("mesec"), edMonth->text());
    q.setVariable(QStringLiteral("tip"), cbKind->currentText());
    q.setVariable(QStringLiteral("flt"), edFilter->text());
    q.setVariable(QStringLiteral("cas"), edTraja->text().trimmed().toInt());

    admin::vexolog::ReadResult r;
    QString failure;
    qint64 pieces = 0;
    try {
        r = admin::vexolog::readLog(
            [&] {
                q.execute();
                const QVariant v = q.getVariable(QStringLiteral("retNiz"));
                return v.isNull() ? QString() : v.toString();
            },
            [&] {
                if (++pieces % 16 == 0)
                    laStatus->setText((slo ? QStringLiteral("Berem ... %1 KB") : QStringLiteral("Reading ... %1 KB"))
                            .arg(pieces * 4));
                QCoreApplication::processEvents();
                return !stopRead;
            });
    } catch (const db::OracleError& e) {
        failure = e.message();
    }
    reading = false;
    btRefresh->setEnabled(true);
    laStatus->clear();

    using admin::vexolog::ReadEnd;
    if (failure.isEmpty()) {
        switch (r.end) {
        case ReadEnd::Nok:
            failure = nizDecrease;
            break;
        case ReadEnd::EmptyPiece:
            failure = slo ? QStringLiteral("Strežnik je vrnil prazen del dnevnika; branje je ustavljeno.")
                          : QStringLiteral("The server returned an empty piece of the log; the read was stopped.");
            break;
        case ReadEnd::TooLarge:
            failure = slo ? QStringLiteral("Dnevnik je večji od 100 MB; branje je ustavljeno.")
                          : QStringLiteral("The log is larger than 100 MB; the read was stopped.");
            break;
        case ReadEnd::Stopped:
            readError = slo ? QStringLiteral("Branje je ustavljeno.") : QStringLiteral("The read was stopped.");
            return false;
        case ReadEnd::End:
            break;
        }
    }
    if (!failure.isEmpty()) {
        // The grid keeps what it showed.
        readError = failure;
        // Unattended, the command says it once, with its line.
        if (!unattended)
            admin::showMessage(this, main, failure);
        return false;
    }
    aOpisi = admin::vexolog::parseLog(r.text, edMonth->text(), edYear->text());
    fillGrid();
    return true;
}

void TfmVexoLog::fillGrid()
{
    QTableView* view = sgPrikaz;
    static_cast<EventModel*>(view->model())->reset();
    if (aOpisi.isEmpty()) {
        meOpis->clear();
        return;
    }
    view->setCurrentIndex(view->model()->index(0, 0));
    sgPrikazClick();
}

void TfmVexoLog::sgPrikazClick()
{
    QTableView* view = sgPrikaz;
    const int row = view->currentIndex().row();
    meOpis->setPlainText(row >= 0 && row < aOpisi.size() ? aOpisi.at(row).detailText() : QString());
}

bool TfmVexoLog::saveTo(const QString& file, QString* error) const
{
    develop::TextFileFormat format;
    return develop::writeTextFile(file, admin::vexolog::saveLines(aOpisi, titles()).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
        format, error);
}

void TfmVexoLog::btSaveClick()
{
    QFileDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgSave"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("txt"));
    dlg.setNameFilter(QStringLiteral("*.txt"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    QString error;
    if (!saveTo(dlg.selectedFiles().first(), &error))
        admin::showMessage(this, main, error);
}
