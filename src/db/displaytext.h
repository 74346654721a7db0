// The text a grid shows for a field value: numbers as Oracle writes them, dates in the session's date format,
// RAW and BLOB in hexadecimal; null gives an empty text (the grid paints "null" itself).
#pragma once

#include "db/types.h"

#include <QString>
#include <QVariant>

namespace db {

QString displayText(const QVariant& value, FieldType type, const QString& dateFormat);

// A date format with the time of day: the format as it is when it shows hours, else with " HH24:MI:SS" after it.
QString dateTimeFormat(const QString& dateFormat);

// A number as a grid shows it: at most 15 significant digits, as the form toolkit's float fields showed them, so a
// value that computing left with a tail of 38 digits reads as the number it stands for. The digits are rounded half
// away from zero; a number whose integer part has more than 15 digits is written with an exponent ("1.2E+20").
// Other texts are returned as they are. Editing and export keep the exact value.
QString gridNumberText(const QString& exact);

} // namespace db
