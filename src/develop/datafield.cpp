#include "develop/datafield.h"

#include "db/dataset.h"
#include "db/oracleerror.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace develop {

DataAwareField::DataAwareField(QWidget* widget, db::DataSet* dataSet, QObject* parent)
    : QObject(parent)
    , control(widget)
    , ds(dataSet)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        memo->setReadOnly(true);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { typed(memo->toPlainText()); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setReadOnly(true);
        connect(edit, &QLineEdit::textEdited, this, &DataAwareField::typed);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            typed(index >= 0 && index < comboValues.size() ? comboValues.at(index) : combo->itemText(index));
        });
    }
    connect(dataSet, &db::DataSet::currentChanged, this, &DataAwareField::refresh);
    connect(dataSet, &db::DataSet::reset, this, &DataAwareField::refresh);
    connect(dataSet, &db::DataSet::rowChanged, this, [this](int row) {
        if (ds && row == ds->currentRow())
            refresh();
    });
    connect(dataSet, &db::DataSet::stateChanged, this, [this](db::DataSet::State state) {
        // A closed data set's next opening may have other columns altogether.
        if (state == db::DataSet::State::Inactive && boundName.isEmpty())
            bind(-1);
        else
            refresh();
    });
}

void DataAwareField::bind(int column)
{
    boundName.clear();
    boundColumn = column;
    refresh();
}

void DataAwareField::bindField(const QString& name)
{
    boundName = name;
    refresh();
}

void DataAwareField::setWrites(Writes w)
{
    writes = w;
    refresh();
}

void DataAwareField::setComboValues(const QStringList& items, const QStringList& values)
{
    comboItems = items;
    comboValues = values;
    if (auto* combo = qobject_cast<QComboBox*>(control.data())) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(items);
    }
    refresh();
}

void DataAwareField::resolve()
{
    if (!boundName.isEmpty())
        boundColumn = ds && ds->active() ? ds->fieldIndex(boundName) : -1;
}

bool DataAwareField::textColumn() const
{
    switch (ds->fieldType(boundColumn)) {
    case db::FieldType::Varchar2:
    case db::FieldType::Char:
    case db::FieldType::Long:
    case db::FieldType::Clob:
        return true;
    default:
        return false;
    }
}

bool DataAwareField::writable() const
{
    if (qobject_cast<QLabel*>(control.data()))
        return false;
    if (!ds || !ds->active() || boundColumn < 0 || boundColumn >= ds->fieldCount() || ds->recNo() == 0)
        return false;
    const db::DataSet::State state = ds->state();
    if (state != db::DataSet::State::Browse && state != db::DataSet::State::Edit && state != db::DataSet::State::Insert)
        return false;
    if (writes == Writes::CachedOnly && !ds->cachedUpdates())
        return false;
    // Only columns that hold text are changed here.
    return ds->editable() && boundColumn != ds->rowidField() && textColumn();
}

void DataAwareField::refresh()
{
    if (!control || writing)
        return;
    resolve();
    const bool bound = ds && ds->active() && boundColumn >= 0 && boundColumn < ds->fieldCount() && ds->recNo() > 0;
    QString text;
    if (bound)
        text = textColumn() ? ds->fieldValue(boundColumn).toString() : ds->displayText(boundColumn);
    show(text, !writable());
}

void DataAwareField::show(const QString& value, bool readOnly)
{
    showing = true;
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control.data())) {
        QString text = value;
        crlf = text.contains(QLatin1String("\r\n"));
        if (crlf)
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        memo->setReadOnly(readOnly);
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control.data())) {
        edit->setReadOnly(readOnly);
        if (edit->text() != value) {
            edit->setText(value);
            edit->setCursorPosition(0);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(control.data())) {
        // A value without an item of its own is shown as it is, never as another item.
        const qsizetype item = comboValues.indexOf(value);
        int index = item >= 0 ? int(item) : combo->findText(value, Qt::MatchExactly);
        if (index < 0 && !value.isEmpty()) {
            combo->addItem(value);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    } else if (auto* label = qobject_cast<QLabel*>(control.data())) {
        label->setText(value);
    }
    showing = false;
}

void DataAwareField::typed(const QString& value)
{
    if (showing || writing || !writable())
        return;
    QString text = value;
    if (crlf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    writing = true;
    try {
        if (ds->state() == db::DataSet::State::Browse)
            ds->edit();
        ds->setFieldValue(boundColumn, text);
        writing = false;
    } catch (const db::OracleError& e) {
        writing = false;
        refresh();
        emit failed(e.message());
    }
}

} // namespace develop
