// A text pane bound to one column of a data set, the way the worksheet's memo under its result grid works: it shows
// that column of the current record as the record moves, and when the result can be changed (cached updates, a ROWID
// to key them) the text typed into it goes into the field. Otherwise, and for columns that hold no text, it is
// read-only.
#pragma once

#include "develop/datafield.h"

#include <QPlainTextEdit>

namespace develop {

class DataAwareMemo : public DataAwareField {
    Q_OBJECT
public:
    DataAwareMemo(QPlainTextEdit* memo, db::DataSet* dataSet, QObject* parent = nullptr)
        : DataAwareField(memo, dataSet, parent)
    {
    }
};

} // namespace develop
