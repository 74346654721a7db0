#include "shell/setupmacros.h"

#include "shell/Main.h"
#include "shell/localmessagedlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

QTableWidget* grid(QWidget* parent, const char* name, int columns)
{
    auto* table = new QTableWidget(0, columns, parent);
    table->setObjectName(QLatin1String(name));
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Rows are dragged to another place by their number, as in a grid whose fixed column moves rows.
    table->verticalHeader()->setSectionsMovable(true);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    return table;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setMinimumWidth(32);
    return button;
}

} // namespace

void useMacrosInMain(TfmMain& main, const QString& macroFileText)
{
    main.currMacros = macroFileText;
    main.macroTables = macroTablesFrom(readMacroText(macroFileText));
}

SetupMacroPage::SetupMacroPage(TfmMain& mainWindow, QWidget* parent)
    : QWidget(parent)
    , main(mainWindow)
{
    setObjectName(QStringLiteral("tsMacro"));
    laFile = new QLabel(this);
    laFile->setObjectName(QStringLiteral("laShortFile"));
    edShortFile = new QLineEdit(this);
    edShortFile->setObjectName(QStringLiteral("edShortFile"));
    laFile->setBuddy(edShortFile);
    btRead = new QPushButton(this);
    btRead->setObjectName(QStringLiteral("btRead"));
    spNew = toolButton(this, "spNew", QStringLiteral("+"));
    spDelete = toolButton(this, "spDelete", QStringLiteral("\u2212"));
    spSave = toolButton(this, "spSave", QString());
    spSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    QFont bold = lbStatus->font();
    bold.setBold(true);
    lbStatus->setFont(bold);

    auto* top = new QHBoxLayout;
    top->addWidget(laFile);
    top->addWidget(edShortFile, 1);
    top->addWidget(btRead);
    top->addSpacing(12);
    top->addWidget(spNew);
    top->addWidget(spDelete);
    top->addWidget(spSave);
    top->addSpacing(12);
    top->addWidget(lbStatus);
    top->addSpacing(40);

    sgShortCuts = grid(this, "sgShortCuts", 2);
    sgShortCuts->setColumnWidth(0, 60);
    auto* shortcutPanel = new QWidget(this);
    shortcutPanel->setObjectName(QStringLiteral("pnShortCuts"));
    auto* shortcutLayout = new QVBoxLayout(shortcutPanel);
    shortcutLayout->setContentsMargins(0, 0, 0, 0);
    shortcutLayout->addWidget(sgShortCuts);

    sgMacro = grid(this, "sgMacro", 1);
    meMacro = new QPlainTextEdit(this);
    meMacro->setObjectName(QStringLiteral("meMacro"));
    meMacro->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* popupPanel = new QWidget(this);
    popupPanel->setObjectName(QStringLiteral("pnMacros"));
    auto* popupLayout = new QHBoxLayout(popupPanel);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popupLayout->addWidget(sgMacro, 2);
    popupLayout->addWidget(meMacro, 3);

    pages = new QStackedWidget(this);
    pages->addWidget(shortcutPanel);
    pages->addWidget(popupPanel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);

    connect(btRead, &QPushButton::clicked, this, &SetupMacroPage::btReadClick);
    connect(spNew, &QToolButton::clicked, this, &SetupMacroPage::spNewClick);
    connect(spDelete, &QToolButton::clicked, this, &SetupMacroPage::spDeleteClick);
    connect(spSave, &QToolButton::clicked, this, &SetupMacroPage::spSaveClick);
    connect(sgShortCuts, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (filling)
            return;
        const QString text = sgShortCuts->item(row, column) ? sgShortCuts->item(row, column)->text() : QString();
        if (column == 0)
            rows.setShortcutKey(row, text);
        else
            rows.setShortcutText(row, text);
    });
    connect(sgMacro, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (!filling)
            rows.setPopupCaption(row, sgMacro->item(row, 0) ? sgMacro->item(row, 0)->text() : QString());
    });
    connect(sgMacro, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling)
            selectPopup(row);
    });
    connect(meMacro, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling)
            rows.setPopupText(sgMacro->currentRow(), meMacro->toPlainText());
    });
    for (QTableWidget* table : { sgShortCuts, sgMacro }) {
        connect(table->verticalHeader(), &QHeaderView::sectionMoved, this,
            [this, table](int, int from, int to) { rowMoved(table, from, to); });
    }
    fillGrids();
}

void SetupMacroPage::setLanguageTexts(const MacroPageTexts& t)
{
    texts = t;
    const bool slo = t.slovenian;
    laFile->setText(slo ? QStringLiteral("Datoteka:") : QStringLiteral("File:"));
    btRead->setText(slo ? QStringLiteral("&Preberi") : QStringLiteral("&Read"));
    btRead->setToolTip(
        slo ? QStringLiteral("Preberi makroje iz datoteke") : QStringLiteral("Read the macros of the file"));
    spNew->setToolTip(slo ? QStringLiteral("Nov makro") : QStringLiteral("New Macro"));
    spDelete->setToolTip(slo ? QStringLiteral("Briši makro") : QStringLiteral("Delete Macro"));
    spSave->setToolTip(slo ? t.nizSave : QStringLiteral("Save"));
    sgShortCuts->setHorizontalHeaderLabels({ slo ? QStringLiteral("Tipka") : QStringLiteral("Key"),
        slo ? QStringLiteral("Vrednost okrajšave") : QStringLiteral("ShortCut Value") });
    sgMacro->setHorizontalHeaderLabels({ slo ? QStringLiteral("Besedilo makroja") : QStringLiteral("PopUp Text") });
    lbStatus->setText(shortcutsShown ? t.nizShortcuts : t.nizMacro);
}

void SetupMacroPage::showShortcuts()
{
    shortcutsShown = true;
    pages->setCurrentIndex(0);
    lbStatus->setText(texts.nizShortcuts);
}

void SetupMacroPage::showPopups()
{
    shortcutsShown = false;
    pages->setCurrentIndex(1);
    lbStatus->setText(texts.nizMacro);
}

void SetupMacroPage::fillGrids()
{
    filling = true;
    // Emptied first, so that rows dragged in the header take their natural order again.
    sgShortCuts->setRowCount(0);
    sgShortCuts->setRowCount(int(rows.shortcuts().size()));
    for (int r = 0; r < rows.shortcuts().size(); ++r) {
        sgShortCuts->setItem(r, 0, new QTableWidgetItem(rows.shortcuts().at(r).key));
        sgShortCuts->setItem(r, 1, new QTableWidgetItem(rows.shortcuts().at(r).text));
    }
    const int popupRow = std::max(0, sgMacro->currentRow());
    sgMacro->setRowCount(0);
    sgMacro->setRowCount(int(rows.popups().size()));
    for (int r = 0; r < rows.popups().size(); ++r)
        sgMacro->setItem(r, 0, new QTableWidgetItem(rows.popups().at(r).caption));
    filling = false;
    selectPopup(std::min(popupRow, int(rows.popups().size()) - 1));
}

void SetupMacroPage::selectPopup(int row)
{
    filling = true;
    if (row >= 0 && sgMacro->currentRow() != row)
        sgMacro->setCurrentCell(row, 0);
    meMacro->setPlainText(row >= 0 && row < rows.popups().size() ? rows.popups().at(row).text : QString());
    filling = false;
}

void SetupMacroPage::rowMoved(QTableWidget* table, int from, int to)
{
    if (filling)
        return;
    if (table == sgShortCuts)
        rows.moveShortcut(from, to);
    else
        rows.movePopup(from, to);
    // The header is put back in order once the drag has ended; the moved row stays selected.
    QTimer::singleShot(0, this, [this, table, to] {
        fillGrids();
        if (table == sgMacro)
            selectPopup(to);
        else
            sgShortCuts->setCurrentCell(to, 0);
    });
}

void SetupMacroPage::say(const QString& text, bool failure)
{
    LocalMessageDlg(
        text, failure ? MsgDlgType::mtError : MsgDlgType::mtInformation, MsgDlgBtn::mbOK, 0, main.currLanguage);
}

void SetupMacroPage::btReadClick()
{
    const QString name = edShortFile->text();
    const MacroReadResult result = rows.readFile(name);
    switch (result.outcome) {
    case MacroReadOutcome::NoFile:
        return;
    case MacroReadOutcome::Failed:
        // The reader's own words are English; a Slovenian run says it in its own.
        say(texts.slovenian ? QStringLiteral("Makro datoteke %1 ni mogoče prebrati.").arg(name) : result.error, true);
        return;
    case MacroReadOutcome::Read:
        break;
    }
    main.currMacroFile = name;
    fillGrids();
    if (!result.problems.isEmpty()) {
        // The list of what was left out is the reader's, in English: a Slovenian run says how many.
        say(texts.slovenian
                ? QStringLiteral(
                    "Makro datoteka %1 ima več makrojev, kot jih program lahko sprejme (največ %2 okrajšav "
                    "in %3 makrojev); izpuščenih je %4.")
                      .arg(name)
                      .arg(maxShortcutMacros)
                      .arg(maxPopupMacros)
                      .arg(result.problems.size())
                : QStringLiteral("The macro file %1 holds more macros than the program takes; these are left out:\n")
                        .arg(name)
                    + result.problems.join(QLatin1Char('\n')),
            false);
    }
}

void SetupMacroPage::spNewClick()
{
    if (shortcutsShown) {
        const int row = rows.addShortcut();
        if (row < 0) {
            say(texts.slovenian ? QStringLiteral("Okrajšav je lahko največ %1.").arg(maxShortcutMacros)
                                : QStringLiteral("There can be at most %1 keyboard shortcuts.").arg(maxShortcutMacros),
                false);
            return;
        }
        fillGrids();
        sgShortCuts->setCurrentCell(row, 0);
        return;
    }
    const int row = rows.addPopup();
    if (row < 0) {
        say(texts.slovenian ? QStringLiteral("Makrojev je lahko največ %1.").arg(maxPopupMacros)
                            : QStringLiteral("There can be at most %1 popup macros.").arg(maxPopupMacros),
            false);
        return;
    }
    fillGrids();
    selectPopup(row);
}

void SetupMacroPage::spDeleteClick()
{
    if (shortcutsShown) {
        const int row = sgShortCuts->currentRow();
        if (rows.deleteShortcut(row)) {
            fillGrids();
            sgShortCuts->setCurrentCell(std::min(row, sgShortCuts->rowCount() - 1), 0);
        }
        return;
    }
    const int row = sgMacro->currentRow();
    if (rows.deletePopup(row)) {
        fillGrids();
        selectPopup(std::min(row, sgMacro->rowCount() - 1));
    }
}

bool SetupMacroPage::spSaveClick()
{
    // An edit still open in a cell belongs to what is saved: its editor has the focus (the tool buttons take none).
    QWidget* focus = QApplication::focusWidget();
    for (QTableWidget* table : { sgShortCuts, sgMacro }) {
        if (focus && focus != table && table->isAncestorOf(focus))
            QMetaObject::invokeMethod(table, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, focus));
    }
    const QString name = edShortFile->text();
    QString error;
    if (!rows.saveFile(name, &error)) {
        // Why it failed is said in English by the file routines: a Slovenian run says only that it failed.
        const QString why = texts.slovenian || error.isEmpty() ? QString() : QLatin1Char('\n') + error;
        say(texts.nizMcrErr + name + QStringLiteral(" !") + why, true);
        return false;
    }
    main.currMacroFile = name;
    useMacrosInMain(main, rows.text());
    say(texts.nizMcrOK, false);
    return true;
}

} // namespace shell
