#include "deploy/hostingwidgets.h"

#include "db/dataset.h"
#include "db/datasetmodel.h"
#include "develop/datafield.h"
#include "develop/datagrid.h"
#include "shell/gridutils.h"
#include "shell/themedgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QValidator>

namespace deploy::hostingui {

namespace {

class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Shows a cell's value as bullets, the same number whatever its length.
class BulletDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        return value.toString().isEmpty() ? QString() : QString(8, QChar(0x2022));
    }
};

} // namespace

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, bool upperCase)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (upperCase)
        e->setValidator(new UpperCase(e));
    return e;
}

QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

TThemedDBGrid* dataGrid(QWidget* parent, const char* name, db::DataSet* dataSet)
{
    TThemedDBGrid* grid = develop::themedDataGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setDataSet(dataSet);
    grid->setDrawNullCells(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void hidePasswordColumns(TThemedDBGrid* grid, const QStringList& fields)
{
    auto* bullets = new BulletDelegate(grid);
    const QPointer<TThemedDBGrid> guarded(grid);
    const auto apply = [guarded, bullets, fields] {
        if (!guarded || !guarded->dataSet() || !guarded->dataSet()->active())
            return;
        for (int c = 0; c < guarded->model()->columnCount(); ++c)
            guarded->setItemDelegateForColumn(c, nullptr);
        for (const QString& f : fields) {
            const int c = guarded->dataSet()->fieldIndex(f);
            if (c >= 0)
                guarded->setItemDelegateForColumn(c, bullets);
        }
    };
    QObject::connect(grid->dataSet(), &db::DataSet::reset, grid, apply);
    apply();
}

void fitColumns(TThemedDBGrid* grid, int percent)
{
    db::DataSet* ds = grid->dataSet();
    if (!ds || !ds->active())
        return;
    if (ds->rowidField() >= 0)
        grid->setColumnHidden(ds->rowidField(), true);
    shell::AdjustGridColumns(grid, 1, grid->isVisible() && grid->width() > 100 ? percent : 0);
}

develop::DataAwareField* bindField(QWidget* control, db::DataSet* dataSet, const char* field)
{
    auto* binding = new develop::DataAwareField(control, dataSet, control);
    binding->setWrites(develop::DataAwareField::Writes::Editable);
    binding->bindField(QLatin1String(field));
    return binding;
}

} // namespace deploy::hostingui
