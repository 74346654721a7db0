// Small pieces the several-installations window and the installation register build themselves from: named controls,
// data grids over a data set with their password columns shown as bullets, and fields bound to a data set's column.
#pragma once

#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TThemedDBGrid;

namespace db {
class DataSet;
}

namespace develop {
class DataAwareField;
}

namespace deploy::hostingui {

QLabel* label(QWidget* parent, const char* name);
// An edit; with upperCase, what is typed is kept in upper case.
QLineEdit* edit(QWidget* parent, const char* name, bool upperCase = false);
QPushButton* button(QWidget* parent, const char* name);
// A read-only themed data grid over the data set, whole rows selected.
TThemedDBGrid* dataGrid(QWidget* parent, const char* name, db::DataSet* dataSet);
// The columns of these fields show bullets in place of their values (found again each time the data set opens).
void hidePasswordColumns(TThemedDBGrid* grid, const QStringList& fields);
// Fits the columns to titles and contents, each at most `percent` of the grid's width once it is on screen; the
// ROWID column, which only keys the edits, is hidden.
void fitColumns(TThemedDBGrid* grid, int percent = 40);
// Binds a control to a field of the data set; what is typed goes into the field (the record goes into edit state).
develop::DataAwareField* bindField(QWidget* control, db::DataSet* dataSet, const char* field);

} // namespace deploy::hostingui
