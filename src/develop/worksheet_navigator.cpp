#include "develop/worksheet_navigator.h"

#include "db/dataset.h"
#include "db/oracleerror.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace develop {

namespace {

using Button = DataSetNavigator::Button;

struct ButtonInfo {
    Button button;
    const char* name;
    const char* text;
    const char* hint;
    const char* slovenianHint;
};

// In the order the navigator lays them out.
const ButtonInfo kButtons[] = {
    { Button::Prior, "nbPrior", "\u25c0", "Prior record", "Prejšnji zapis" },
    { Button::Next, "nbNext", "\u25b6", "Next record", "Naslednji zapis" },
    { Button::Insert, "nbInsert", "+", "Insert record", "Nov zapis" },
    { Button::Delete, "nbDelete", "\u2212", "Delete record", "Briši zapis" },
    { Button::Edit, "nbEdit", "\u270e", "Edit record", "Popravi zapis" },
    { Button::Post, "nbPost", "\u2714", "Post edit", "Shrani spremembo" },
    { Button::Cancel, "nbCancel", "\u2716", "Cancel edit", "Prekliči spremembo" },
    { Button::Refresh, "nbRefresh", "\u21bb", "Refresh data", "Osveži podatke" },
    { Button::EnterQuery, "nbEnterQuery", "?", "Enter query by example", "Vnesi pogoje iskanja" },
    { Button::ExecuteQuery, "nbExecuteQuery", "\u2713", "Execute query by example", "Išči po pogojih" },
};

constexpr int buttonWidth = 26;

} // namespace

DataSetNavigator::DataSetNavigator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("oNavigator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const ButtonInfo& info : kButtons) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(info.name));
        b->setText(QString::fromUtf8(info.text));
        b->setToolTip(QString::fromLatin1(info.hint));
        b->setFixedSize(buttonWidth, 24);
        layout->addWidget(b);
        buttons[int(info.button)] = b;
        const Button which = info.button;
        connect(b, &QToolButton::clicked, this, [this, which] { press(which); });
    }
    setVisibleButtons({ Button::Insert, Button::Delete, Button::Edit, Button::Refresh });
    updateButtons();
}

QToolButton* DataSetNavigator::button(Button b) const
{
    return buttons[int(b)];
}

void DataSetNavigator::setDataSet(db::DataSet* dataSet)
{
    if (ds)
        disconnect(ds, nullptr, this, nullptr);
    ds = dataSet;
    if (ds) {
        connect(ds, &db::DataSet::stateChanged, this, &DataSetNavigator::updateButtons);
        connect(ds, &db::DataSet::reset, this, &DataSetNavigator::updateButtons);
        connect(ds, &db::DataSet::currentChanged, this, &DataSetNavigator::updateButtons);
    }
    updateButtons();
}

void DataSetNavigator::setVisibleButtons(const QList<Button>& shown)
{
    shownButtons = shown;
    qbe = shown.contains(Button::EnterQuery);
    for (const ButtonInfo& info : kButtons)
        button(info.button)->setVisible(shown.contains(info.button));
    fitWidth();
}

void DataSetNavigator::setQueryByExample(bool on)
{
    QList<Button> shown = shownButtons;
    shown.removeAll(Button::EnterQuery);
    shown.removeAll(Button::ExecuteQuery);
    if (on)
        shown << Button::EnterQuery << Button::ExecuteQuery;
    setVisibleButtons(shown);
}

void DataSetNavigator::fitWidth()
{
    setFixedWidth(buttonWidth * int(shownButtons.size()));
}

void DataSetNavigator::setLanguage(const QString& currLanguage)
{
    const bool slovenian = currLanguage == QLatin1String("SLO");
    for (const ButtonInfo& info : kButtons)
        button(info.button)->setToolTip(QString::fromUtf8(slovenian ? info.slovenianHint : info.hint));
}

void DataSetNavigator::updateButtons()
{
    const bool open = ds && ds->active();
    const bool editable = open && ds->editable();
    const bool hasRecord = open && ds->recordCount() > 0;
    const bool editing = open && (ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert);
    button(Button::Prior)->setEnabled(hasRecord && ds->recNo() > 1);
    button(Button::Next)->setEnabled(hasRecord && !ds->eof());
    button(Button::Insert)->setEnabled(editable);
    button(Button::Delete)->setEnabled(editable && hasRecord);
    button(Button::Edit)->setEnabled(editable && hasRecord);
    button(Button::Post)->setEnabled(editing);
    button(Button::Cancel)->setEnabled(editing);
    button(Button::Refresh)->setEnabled(open);
    button(Button::EnterQuery)->setEnabled(open);
    button(Button::ExecuteQuery)->setEnabled(open);
}

void DataSetNavigator::press(Button b)
{
    if (!ds || (busy && busy()))
        return;
    if (beforeAction && !beforeAction(b))
        return;
    try {
        switch (b) {
        case Button::Prior:
            ds->prior();
            break;
        case Button::Next:
            ds->next();
            break;
        case Button::Insert:
            ds->insert();
            break;
        case Button::Delete:
            ds->deleteRecord();
            break;
        case Button::Edit:
            ds->edit();
            break;
        case Button::Post:
            ds->post();
            break;
        case Button::Cancel:
            ds->cancel();
            break;
        case Button::Refresh:
            ds->refresh();
            break;
        case Button::EnterQuery:
            ds->enterQueryByExample();
            break;
        case Button::ExecuteQuery:
            ds->executeQueryByExample();
            break;
        }
    } catch (const db::OracleError& e) {
        emit failed(e.message());
        return;
    }
    emit clicked(b);
}

} // namespace develop
