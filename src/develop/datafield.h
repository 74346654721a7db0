// Controls bound to one field of a data set's current record, the way data-aware controls of a form work: each shows
// its field as the record moves, and where the result can be changed the value the user types or chooses goes into
// the field, the record going into edit state as a grid edit does. An edit box, a combo box (whose items may stand
// for stored values), a label and a text pane can be bound.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace db {
class DataSet;
}

namespace develop {

class DataAwareField : public QObject {
    Q_OBJECT
public:
    // Which results take what is typed: only those that keep their changes for Commit (the worksheet's panes), or
    // every editable one (a form whose posts go to the server at once).
    enum class Writes { CachedOnly, Editable };

    // The control is a QLineEdit, QComboBox, QLabel (never written) or QPlainTextEdit.
    DataAwareField(QWidget* control, db::DataSet* dataSet, QObject* parent = nullptr);

    // Binds the control to the data set's column; -1 unbinds it (the control is emptied and read-only).
    void bind(int column);
    // Binds it to the field of that name, found again each time the data set opens.
    void bindField(const QString& name);
    int column() const { return boundColumn; }
    void setWrites(Writes writes);
    // A combo box's items and the value each stores (the same length): the field shows as the item of its value, a
    // value without an item as itself, and a chosen item stores its value.
    void setComboValues(const QStringList& items, const QStringList& values);
    // Whether what the user types or chooses goes into the field of the current record.
    bool writable() const;
    // Shows the bound field of the current record and sets the control read-only or not.
    void refresh();

signals:
    // The field could not take the value (the control then shows the field as it is).
    void failed(const QString& message);

private:
    void typed(const QString& text);
    bool textColumn() const;
    void resolve();
    void show(const QString& text, bool readOnly);

    QPointer<QWidget> control;
    QPointer<db::DataSet> ds;
    int boundColumn = -1;
    QString boundName;
    Writes writes = Writes::CachedOnly;
    QStringList comboItems;
    QStringList comboValues;
    bool showing = false; // the control is being filled from the field
    bool writing = false; // the field is being filled from the control
    bool crlf = false; // the field's lines end with CR LF, and keep doing so when edited
};

} // namespace develop
