// TIMESTAMP [WITH [LOCAL] TIME ZONE] and INTERVAL values in PL/SQL. A value is held in the stored form SQL uses
// (fn/timestamp.h: text for the timestamps, an integer for the intervals) and its Val is tagged with its kind and
// precisions, so conversions (to text in the session's formats, to DATE, between the kinds) know what it is.
// Arithmetic and comparisons of these values are SQL's, evaluated with the values as binds.
#pragma once

#include "engine/fn/timestamp.h"
#include "engine/plsql/types.h"
#include "engine/plsql/value.h"

namespace engine {
struct SessionState;
}

namespace engine::plsql {

bool isDatetimeKind(PlKind k); // TIMESTAMP, its zone kinds and the intervals (not DATE)
fn::DtKind dtKindOf(PlKind k);

// The value converted to a variable of t's kind (t a datetime kind): text read with the session's NLS format of the
// kind (an interval's in Oracle's interval forms), a DATE or another timestamp kind converted, the fraction rounded to
// t's digits, an interval's leading field checked (ORA-01873). ORA-06502 or Oracle's conversion error otherwise.
Val toDatetime(const Val& in, const PlType& t, const SessionState& s);

// A tagged value as another type: text (the session's NLS format of a timestamp kind, Oracle's text of an interval),
// a DATE, or the value unchanged when `to` is not one of these.
Value datetimeAs(const Val& in, PlKind to, const SessionState& s);

// A tagged value as the client form SQL takes as a bind (exec/binds.cpp): a date with its fraction, the text of a
// value with its zone, Oracle's text of an interval, all digits kept.
Value datetimeBind(const Val& in, const SessionState& s);

// A value of a datetime kind as SQL gave it to PL/SQL (the client form a cursor delivers), tagged with t.
Val datetimeFromSql(const Value& v, const PlType& t, const SessionState& s);

} // namespace engine::plsql
