#include "admin/fmSistemskiParametri.h"

#include "admin/sysparams.h"
#include "admin/windowsupport.h"
#include "db/dataset.h"
#include "db/oracleerror.h"
#include "db/session.h"
#include "develop/datafield.h"
#include "shell/Main.h"
#include "shell/localmessagedlg.h"
#include "shell/programdate.h"
#include "shell/themedgrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using Button = develop::DataSetNavigator::Button;

namespace {

// Texts of the window, by the control's name: the layout's Slovenian and the English the program adds.
struct Caption {
    const char* name;
    const char* slovenian;
    const char* english;
};

const Caption captions[] = {
    { "laParameter2", "Parameter: ", "Parameter: " },
    { "laTip2", "Tip: ", "Type: " },
    { "laMoznost2", "Možnosti izbire:", "Allowed values:" },
    { "laVred1", "Vrednost:", "Value:" },
    { "laVred2", "Vrednost:", "Value:" },
    { "laVred3", "Vrednost:", "Value:" },
    { "laMemo", "Memo:", "Memo:" },
    { "laDatumIpl2", "DatumIpl: ", "Date: " },
    { "laUserIpl2", "User_Ipl", "User:" },
    { "laParamFLT", "Param:", "Param:" },
    { "laPartner", "Partner:", "Partner:" },
    { "btVnosOsvezi", "&Osveži", "&Refresh" },
    { "btNovPartner", "&Osveži parametre za partnerja", "Refresh &parameters for partner" },
    { "Button1", "Konec", "Close" },
    { "laParameter1", "Parameter: ", "Parameter: " },
    { "laTip1", "Tip: ", "Type: " },
    { "laMoznost1", "Možnosti izbire:", "Allowed values:" },
    { "laVnosDef", "Definicija vnosa : ", "Entry definition: " },
    { "laVnosDefHint", "(1 - ena vrednost, 2 - dve vrednosti, 3 - tri vrednosti, M - memo )",
        "(1 - one value, 2 - two values, 3 - three values, M - memo )" },
    { "laPartnerDef", "Partner:", "Partner:" },
    { "laDatumIpl1", "DatumIpl: ", "Date: " },
    { "laUserIpl1", "User_Ipl:", "User:" },
    { "laParam", "Param:", "Param:" },
    { "btOsvezi", "&Osveži", "&Refresh" },
    { "btKonec", "Konec", "Close" },
};

const QStringList typeValues = { QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("D") };

QStringList typeItems(bool slovenian)
{
    if (slovenian)
        return { QStringLiteral("C - znakovno"), QStringLiteral("N - numerično"), QStringLiteral("D - datumsko") };
    return { QStringLiteral("C - text"), QStringLiteral("N - numeric"), QStringLiteral("D - date") };
}

QLineEdit* dataEdit(QWidget* parent, const char* name, bool enabled = true)
{
    QLineEdit* e = admin::edit(parent, name);
    e->setEnabled(enabled);
    return e;
}

QComboBox* dataCombo(QWidget* parent, const char* name, bool enabled)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEnabled(enabled);
    c->setMinimumWidth(150);
    return c;
}

} // namespace

TfmSistemskiParametri::TfmSistemskiParametri(TfmMain& mainWindow, QWidget* parent)
    : QDialog(parent)
    , main(mainWindow)
{
    setObjectName(QStringLiteral("fmSistemskiParametri"));
    setWindowTitle(QStringLiteral("fmSistemskiParametri"));
    // Closing frees the window: each click of the menu item makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);

    quSisPar = new db::DataSet(main.osOracle, this);
    quSisPar->setObjectName(QStringLiteral("quSisPar"));
    quSisPar->setSql(QString::fromLatin1(admin::sisParQuery));
    quSisPar->declareVariable(QStringLiteral("partner"), db::BindType::String);
    quSisPar->declareVariable(QStringLiteral("vred"), db::BindType::String);

    pcSisPar = new QTabWidget(this);
    pcSisPar->setObjectName(QStringLiteral("pcSisPar"));
    tsVnos = buildEntryPage();
    tsDefinicija = buildDefinitionPage();
    pcSisPar->addTab(tsVnos, QString());
    pcSisPar->addTab(tsDefinicija, QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcSisPar);
    resize(900, 640);

    setLanguageTexts();
    connect(quSisPar, &db::DataSet::currentChanged, this, &TfmSistemskiParametri::showValueFields);
    connect(quSisPar, &db::DataSet::reset, this, &TfmSistemskiParametri::showValueFields);
    connect(quSisPar, &db::DataSet::rowChanged, this, &TfmSistemskiParametri::showValueFields);
    connect(quSisPar, &db::DataSet::stateChanged, this, &TfmSistemskiParametri::followState);
    FormCreate();
}

bool TfmSistemskiParametri::slovenian() const
{
    return main.currLanguage == QLatin1String("SLO");
}

develop::DataAwareField* TfmSistemskiParametri::bindField(QWidget* control, const char* field)
{
    auto* binding = new develop::DataAwareField(control, quSisPar, control);
    binding->setWrites(develop::DataAwareField::Writes::Editable);
    binding->bindField(QLatin1String(field));
    connect(binding, &develop::DataAwareField::failed, this, &TfmSistemskiParametri::message);
    return binding;
}

QWidget* TfmSistemskiParametri::buildEntryPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsVnos"));
    edParamFLT = admin::edit(page, "edParamFLT", true);
    edParamFLT->setText(QStringLiteral("%"));
    edPartner = admin::edit(page, "edPartner", true);
    btVnosOsvezi = admin::button(page, "btVnosOsvezi", QString());
    btNovPartner = admin::button(page, "btNovPartner", QString());
    auto* top = new QHBoxLayout;
    top->addWidget(admin::label(page, "laParamFLT", QString()));
    top->addWidget(edParamFLT, 1);
    top->addWidget(admin::label(page, "laPartner", QString()));
    top->addWidget(edPartner, 1);
    top->addWidget(btVnosOsvezi);
    top->addWidget(btNovPartner);

    DBGrid2 = admin::dataGrid(page, "DBGrid2", quSisPar);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);

    DBEParameter = dataEdit(page, "DBEParameter", false);
    DBComboBox1 = dataCombo(page, "DBComboBox1", false);
    DBEMoznostIzbire = dataEdit(page, "DBEMoznostIzbire", false);
    dbeParVred1 = dataEdit(page, "dbeParVred1");
    dbeParVred2 = dataEdit(page, "dbeParVred2");
    dbeParVred3 = dataEdit(page, "dbeParVred3");
    DBEParMemo = new QPlainTextEdit(page);
    DBEParMemo->setObjectName(QStringLiteral("DBEParMemo"));
    DBEParMemo->setMaximumHeight(90);
    DBText3 = admin::label(page, "DBText3", QString());
    DBText4 = admin::label(page, "DBText4", QString());
    bindField(DBEParameter, "PARAM_IME");
    bindField(DBComboBox1, "PARAM_TIP");
    bindField(DBEMoznostIzbire, "PARAM_NABOR");
    bindField(dbeParVred1, "PARAM_VRED1");
    bindField(dbeParVred2, "PARAM_VRED2");
    bindField(dbeParVred3, "PARAM_VRED3");
    bindField(DBEParMemo, "PARAM_MEMO");
    bindField(DBText3, "DATUMIPL");
    bindField(DBText4, "USER_IPL");

    auto* form = new QGridLayout;
    const auto row = [&form, page](int r, const char* labelName, QWidget* field, int span = 3) {
        QLabel* l = admin::label(page, labelName, QString());
        l->setBuddy(field);
        form->addWidget(l, r, 0);
        form->addWidget(field, r, 1, 1, span);
        return l;
    };
    row(0, "laParameter2", DBEParameter);
    row(1, "laTip2", DBComboBox1, 1);
    row(2, "laMoznost2", DBEMoznostIzbire);
    valueLabels << row(3, "laVred1", dbeParVred1) << row(4, "laVred2", dbeParVred2) << row(5, "laVred3", dbeParVred3)
                << row(6, "laMemo", DBEParMemo);
    form->addWidget(admin::label(page, "laDatumIpl2", QString()), 7, 0);
    form->addWidget(DBText3, 7, 1);
    form->addWidget(admin::label(page, "laUserIpl2", QString()), 7, 2);
    form->addWidget(DBText4, 7, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    DBNVnos = new develop::DataSetNavigator(page);
    DBNVnos->setObjectName(QStringLiteral("DBNVnos"));
    DBNVnos->setVisibleButtons({ Button::Post, Button::Cancel });
    DBNVnos->setDataSet(quSisPar);
    DBNVnos->setBeforeAction([this](Button b) { return DBNVnosBeforeAction(b); });
    connect(DBNVnos, &develop::DataSetNavigator::failed, this, &TfmSistemskiParametri::message);
    Button1 = admin::button(page, "Button1", QString());
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBNVnos);
    bottom->addStretch(1);
    bottom->addWidget(Button1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(form);
    layout->addLayout(bottom);

    connect(btVnosOsvezi, &QPushButton::clicked, this, &TfmSistemskiParametri::btVnosOsveziClick);
    connect(btNovPartner, &QPushButton::clicked, this, &TfmSistemskiParametri::btNovPartnerClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    return page;
}

QWidget* TfmSistemskiParametri::buildDefinitionPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsDefinicija"));
    edParam = admin::edit(page, "edParam", true);
    edParam->setText(QStringLiteral("%"));
    btOsvezi = admin::button(page, "btOsvezi", QString());
    auto* top = new QHBoxLayout;
    top->addWidget(admin::label(page, "laParam", QString()));
    top->addWidget(edParam, 1);
    top->addWidget(btOsvezi);
    top->addStretch(1);

    DBGrid1 = admin::dataGrid(page, "DBGrid1", quSisPar);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    dbeParIme = dataEdit(page, "dbeParIme");
    dbeParTip = dataCombo(page, "dbeParTip", true);
    dbeIzbira = dataEdit(page, "dbeIzbira");
    dbeVnosDef = dataEdit(page, "dbeVnosDef");
    dbeVnosDef->setMaximumWidth(80);
    dbePartner = dataEdit(page, "dbePartner", false);
    DBText1 = admin::label(page, "DBText1", QString());
    DBText2 = admin::label(page, "DBText2", QString());
    bindField(dbeParIme, "PARAM_IME");
    bindField(dbeParTip, "PARAM_TIP");
    bindField(dbeIzbira, "PARAM_NABOR");
    bindField(dbeVnosDef, "PARAM_VNOS_VREDNOSTI");
    bindField(dbePartner, "PARAM_PARTNER");
    bindField(DBText1, "DATUMIPL");
    bindField(DBText2, "USER_IPL");

    auto* form = new QGridLayout;
    const auto label = [page](const char* name) { return admin::label(page, name, QString()); };
    form->addWidget(label("laParameter1"), 0, 0);
    form->addWidget(dbeParIme, 0, 1, 1, 3);
    form->addWidget(label("laTip1"), 1, 0);
    form->addWidget(dbeParTip, 1, 1);
    form->addWidget(label("laMoznost1"), 2, 0);
    form->addWidget(dbeIzbira, 2, 1, 1, 3);
    form->addWidget(label("laVnosDef"), 3, 0);
    auto* definition = new QHBoxLayout;
    definition->addWidget(dbeVnosDef);
    definition->addWidget(label("laVnosDefHint"), 1);
    form->addLayout(definition, 3, 1, 1, 3);
    form->addWidget(label("laPartnerDef"), 4, 0);
    form->addWidget(dbePartner, 4, 1);
    form->addWidget(label("laDatumIpl1"), 5, 0);
    form->addWidget(DBText1, 5, 1);
    form->addWidget(label("laUserIpl1"), 5, 2);
    form->addWidget(DBText2, 5, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    dbnSisPar = new develop::DataSetNavigator(page);
    dbnSisPar->setObjectName(QStringLiteral("dbnSisPar"));
    dbnSisPar->setVisibleButtons(
        { Button::Next, Button::Insert, Button::Delete, Button::Edit, Button::Post, Button::Cancel });
    dbnSisPar->setDataSet(quSisPar);
    dbnSisPar->setBeforeAction([this](Button b) { return dbnSisParBeforeAction(b); });
    connect(dbnSisPar, &develop::DataSetNavigator::clicked, this, &TfmSistemskiParametri::dbnSisParClick);
    connect(dbnSisPar, &develop::DataSetNavigator::failed, this, &TfmSistemskiParametri::message);
    btKonec = admin::button(page, "btKonec", QString());
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(dbnSisPar);
    bottom->addStretch(1);
    bottom->addWidget(btKonec);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(form);
    layout->addLayout(bottom);

    connect(btOsvezi, &QPushButton::clicked, this, &TfmSistemskiParametri::btOsveziClick);
    connect(btKonec, &QPushButton::clicked, this, &QDialog::close);
    return page;
}

void TfmSistemskiParametri::setLanguageTexts()
{
    const bool slo = slovenian();
    for (const Caption& c : captions) {
        const QString text = QString::fromUtf8(slo ? c.slovenian : c.english);
        const QString name = QLatin1String(c.name);
        if (auto* l = findChild<QLabel*>(name))
            l->setText(text);
        else if (auto* b = findChild<QPushButton*>(name))
            b->setText(text);
    }
    pcSisPar->setTabText(0, slo ? QStringLiteral("Vnos") : QStringLiteral("Entry"));
    pcSisPar->setTabText(1, slo ? QStringLiteral("Definicija") : QStringLiteral("Definition"));
    for (QComboBox* combo : { DBComboBox1, dbeParTip }) {
        if (auto* binding = combo->findChild<develop::DataAwareField*>())
            binding->setComboValues(typeItems(slo), typeValues);
    }
    DBNVnos->setLanguage(main.currLanguage);
    dbnSisPar->setLanguage(main.currLanguage);
}

void TfmSistemskiParametri::message(const QString& text)
{
    admin::showMessage(this, main, text);
}

void TfmSistemskiParametri::open(const QString& partner, const QString& filter)
{
    quSisPar->close();
    quSisPar->setVariable(QStringLiteral("partner"), partner);
    quSisPar->setVariable(QStringLiteral("vred"), filter + QLatin1Char('%'));
    try {
        quSisPar->open();
    } catch (const db::OracleError& e) {
        message(e.message());
        return;
    }
    // The ROWID only keys the edits; the user has no use for it.
    for (TThemedDBGrid* grid : { DBGrid1, DBGrid2 }) {
        grid->setColumnHidden(quSisPar->rowidField(), true);
        admin::fitColumns(grid, 33);
    }
}

void TfmSistemskiParametri::FormCreate()
{
    btOsveziClick();
}

void TfmSistemskiParametri::btOsveziClick()
{
    open(QString::fromLatin1(admin::templatePartner), edParam->text());
}

bool TfmSistemskiParametri::btVnosOsveziClick()
{
    if (edPartner->text().trimmed().isEmpty()) {
        message(slovenian() ? QStringLiteral("Vnesite partnerja.") : QStringLiteral("Enter a partner."));
        return false;
    }
    open(edPartner->text(), edParamFLT->text());
    return true;
}

bool TfmSistemskiParametri::btNovPartnerClick()
{
    const QString partner = edPartner->text();
    if (partner.trimmed().isEmpty()) {
        message(slovenian() ? QStringLiteral("Vnesite partnerja.") : QStringLiteral("Enter a partner."));
        return false;
    }
    const QString action = btNovPartner->text().remove(QLatin1Char('&'));
    const admin::TemplateCopy copy = admin::copyTemplateToPartner(
        *main.osOracle, partner, [this, &action] { return main.confirmMainSessionEnd(this, action); });
    switch (copy.outcome) {
    case admin::TemplateCopy::Outcome::Copied:
    case admin::TemplateCopy::Outcome::NothingToDo:
        break;
    case admin::TemplateCopy::Outcome::NotConfirmed:
    case admin::TemplateCopy::Outcome::EmptyPartner:
        return false;
    case admin::TemplateCopy::Outcome::Failed:
        message(copy.error);
        return false;
    }
    btVnosOsveziClick();
    return true;
}

void TfmSistemskiParametri::showValueFields()
{
    const bool record = quSisPar->active() && quSisPar->recNo() > 0;
    const admin::ValueFields used = record
        ? admin::usedValueFields(quSisPar->fieldValue(QStringLiteral("PARAM_VNOS_VREDNOSTI")).toString())
        : admin::ValueFields {};
    const bool shown[] = { used.value1, used.value2, used.value3, used.memo };
    QWidget* fields[] = { dbeParVred1, dbeParVred2, dbeParVred3, DBEParMemo };
    for (int i = 0; i < 4; ++i) {
        fields[i]->setVisible(shown[i]);
        valueLabels.at(i)->setVisible(shown[i]);
    }
}

void TfmSistemskiParametri::followState()
{
    // While a record is being edited it is posted or cancelled first: moving to another record or reading the
    // rows again would post it without its check, or drop it.
    const bool browsing
        = quSisPar->state() != db::DataSet::State::Edit && quSisPar->state() != db::DataSet::State::Insert;
    for (QWidget* w : std::initializer_list<QWidget*> {
             DBGrid1, DBGrid2, btOsvezi, btVnosOsvezi, btNovPartner, edParam, edParamFLT, edPartner })
        w->setEnabled(browsing);
    showValueFields();
}

bool TfmSistemskiParametri::commit()
{
    try {
        main.osOracle->commit();
        return true;
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
}

bool TfmSistemskiParametri::postAndCommit(bool checkValues)
{
    if (checkValues) {
        admin::ParameterEntry entry;
        const auto field = [this](const char* name) { return quSisPar->fieldValue(QLatin1String(name)).toString(); };
        entry.type = field("PARAM_TIP");
        entry.allowed = field("PARAM_NABOR");
        entry.definition = field("PARAM_VNOS_VREDNOSTI");
        entry.value1 = field("PARAM_VRED1");
        entry.value2 = field("PARAM_VRED2");
        entry.value3 = field("PARAM_VRED3");
        entry.memo = field("PARAM_MEMO");
        const admin::ValueCheck check = admin::checkEntry(
            entry, slovenian(), [](const QString& text) { return shell::parseProgramDate(text).has_value(); });
        if (!check.ok) {
            // Only this post is abandoned: the entry stays as typed, and nothing else on the session changes.
            for (const QString& text : check.messages)
                message(text);
            return false;
        }
    }
    if (!main.confirmMainSessionEnd(this, DBNVnos->button(Button::Post)->toolTip()))
        return false;
    try {
        quSisPar->post();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    return commit();
}

bool TfmSistemskiParametri::deleteAndCommit()
{
    if (!main.confirmMainSessionEnd(this, dbnSisPar->button(Button::Delete)->toolTip()))
        return false;
    try {
        quSisPar->deleteRecord();
    } catch (const db::OracleError& e) {
        message(e.message());
        return false;
    }
    return commit();
}

bool TfmSistemskiParametri::DBNVnosBeforeAction(Button button)
{
    if (button != Button::Post)
        return true;
    postAndCommit(true);
    return false; // posted here, or refused
}

bool TfmSistemskiParametri::dbnSisParBeforeAction(Button button)
{
    const bool editing
        = quSisPar->state() == db::DataSet::State::Edit || quSisPar->state() == db::DataSet::State::Insert;
    switch (button) {
    case Button::Post:
        postAndCommit(false);
        return false;
    case Button::Delete:
        deleteAndCommit();
        return false;
    case Button::Next:
    case Button::Insert:
        // Moving on posts the record being edited: with its commit, or not at all.
        return !editing || postAndCommit(false);
    default:
        return true;
    }
}

void TfmSistemskiParametri::dbnSisParClick(Button button)
{
    if (button != Button::Insert)
        return;
    // A new template row: the template's partner, the tool's user code and its fixed date, as a date.
    quSisPar->setFieldValue(QStringLiteral("PARAM_PARTNER"), QString::fromLatin1(admin::templatePartner));
    quSisPar->setFieldValue(QStringLiteral("DATUMIPL"), QDateTime(QDate(2011, 1, 1), QTime(0, 0)));
    quSisPar->setFieldValue(QStringLiteral("USER_IPL"), QString::fromLatin1(admin::templateUserCode));
}

void TfmSistemskiParametri::closeEvent(QCloseEvent* event)
{
    if (quSisPar->editModified()) {
        const int answer = shell::LocalMessageDlg(slovenian() ? QStringLiteral("Shranim spremembe zapisa?")
                                                              : QStringLiteral("Save the changes of the record?"),
            shell::MsgDlgType::mtConfirmation, shell::MsgDlgBtn::mbYesNoCancel, 0, main.currLanguage);
        const bool keepOpen = answer == shell::mrCancel
            || (answer == shell::mrYes && !postAndCommit(pcSisPar->currentWidget() == tsVnos));
        if (keepOpen) {
            event->ignore();
            return;
        }
    }
    if (quSisPar->state() == db::DataSet::State::Edit || quSisPar->state() == db::DataSet::State::Insert)
        quSisPar->cancel();
    QDialog::closeEvent(event);
}
