// TIMESTAMP and INTERVAL values in PL/SQL (see datetime_values.h).
#include "engine/plsql/datetime_values.h"

#include "engine/fn/oraerror.h"
#include "engine/fn/timestamp_session.h"
#include "engine/plsql/values.h"
#include "engine/session/session_state.h"

namespace engine::plsql {

namespace {

int fractionOf(const PlType& t)
{
    return t.scale >= 0 && t.scale <= 9 ? t.scale : 6;
}

int leadingOf(const PlType& t)
{
    return t.precision > 0 && t.precision <= 9 ? t.precision : 2;
}

Val tagged(Value v, fn::DtKind kind, int fraction, int leading)
{
    Val out;
    out.v = std::move(v);
    out.dtKind = static_cast<signed char>(kind);
    out.dtFraction = static_cast<signed char>(fraction);
    out.dtLeading = static_cast<signed char>(leading);
    return out;
}

bool isTimestampKind(fn::DtKind k)
{
    return k == fn::DtKind::Timestamp || k == fn::DtKind::TimestampTz || k == fn::DtKind::TimestampLtz;
}

// Oracle's errors of the conversions reach PL/SQL as they are (ORA-01861, ORA-01867, ORA-01873 ...).
template <typename F> auto oracle(F&& f)
{
    try {
        return f();
    } catch (const fn::OraError& e) {
        throw plError(e.code(), e.message().substr(e.message().find(": ") + 2));
    }
}

} // namespace

bool isDatetimeKind(PlKind k)
{
    return k == PlKind::Timestamp || k == PlKind::TimestampTz || k == PlKind::TimestampLtz || k == PlKind::IntervalYM
        || k == PlKind::IntervalDS;
}

fn::DtKind dtKindOf(PlKind k)
{
    switch (k) {
    case PlKind::Timestamp:
        return fn::DtKind::Timestamp;
    case PlKind::TimestampTz:
        return fn::DtKind::TimestampTz;
    case PlKind::TimestampLtz:
        return fn::DtKind::TimestampLtz;
    case PlKind::IntervalYM:
        return fn::DtKind::IntervalYM;
    case PlKind::IntervalDS:
        return fn::DtKind::IntervalDS;
    case PlKind::Date:
        return fn::DtKind::Date;
    default:
        return fn::DtKind::Text;
    }
}

Val toDatetime(const Val& in, const PlType& t, const SessionState& s)
{
    const fn::DtKind to = dtKindOf(t.kind);
    const int fraction = t.kind == PlKind::IntervalYM ? 0 : fractionOf(t);
    const int leading = leadingOf(t);
    const Value& v = in.v;
    if (v.isNull()) {
        if (t.notNull)
            throw valueError("");
        return Val {};
    }
    const auto from = static_cast<fn::DtKind>(in.dtKind);
    return oracle([&]() -> Val {
        if (to == fn::DtKind::IntervalYM || to == fn::DtKind::IntervalDS) {
            int64_t value = 0;
            if (in.dtKind) {
                if (from != to)
                    throw plError(6502, "PL/SQL: numeric or value error");
                value = v.integer;
            } else if (v.kind == Value::Kind::Text) {
                value = to == fn::DtKind::IntervalYM ? fn::parseYMInterval(v.text) : fn::parseDSInterval(v.text);
            } else {
                throw valueError("");
            }
            if (to == fn::DtKind::IntervalDS) {
                value = fn::roundIntervalNanos(value, fraction);
                fn::checkIntervalDS(value, leading);
            } else {
                fn::checkIntervalYM(value, leading);
            }
            return tagged(Value::fromInt(value), to, fraction, leading);
        }
        // a timestamp kind
        fn::Timestamp ts;
        bool hasZone = false;
        if (in.dtKind) {
            if (!isTimestampKind(from))
                throw plError(6502, "PL/SQL: numeric or value error");
            ts = fn::readDatetime(s.fctx, from, v.text, hasZone);
        } else if (v.kind == Value::Kind::Date || v.kind == Value::Kind::Text) {
            // a DATE, the client's form of a timestamp, or text in the session's format of the kind
            const std::string stored = fn::storedFromClient(s.fctx, to, v.text, v.kind == Value::Kind::Date);
            return toDatetime(tagged(Value::fromText(stored), to, 9, 9), t, s);
        } else {
            throw valueError("");
        }
        return tagged(Value::fromText(fn::writeDatetime(s.fctx, ts, hasZone, to, fraction)), to, fraction, leading);
    });
}

Value datetimeAs(const Val& in, PlKind to, const SessionState& s)
{
    const auto kind = static_cast<fn::DtKind>(in.dtKind);
    if (in.v.isNull() || !in.dtKind)
        return in.v;
    return oracle([&]() -> Value {
        if (kind == fn::DtKind::IntervalYM)
            return Value::fromText(fn::intervalYMText(in.v.integer, in.dtLeading));
        if (kind == fn::DtKind::IntervalDS)
            return Value::fromText(fn::intervalDSText(in.v.integer, in.dtLeading, in.dtFraction));
        bool hasZone = false;
        fn::Timestamp ts = fn::readDatetime(s.fctx, kind, in.v.text, hasZone);
        if (to == PlKind::Date)
            return Value::fromDate(fn::writeDatetime(s.fctx, ts, hasZone, fn::DtKind::Date, 0));
        // WITH LOCAL TIME ZONE shows as a TIMESTAMP in the session's zone.
        const fn::DtKind shown = kind == fn::DtKind::TimestampLtz ? fn::DtKind::Timestamp : kind;
        return Value::fromText(fn::datetimeText(s.fctx, shown, ts, hasZone, in.dtFraction));
    });
}

Value datetimeBind(const Val& in, const SessionState& s)
{
    const auto kind = static_cast<fn::DtKind>(in.dtKind);
    if (in.v.isNull() || !in.dtKind)
        return in.v;
    const std::string text = fn::clientText(s.fctx, kind, in.v.text, in.v.integer, 9, 9);
    if (kind == fn::DtKind::Timestamp || kind == fn::DtKind::TimestampLtz)
        return Value::fromDate(text);
    return Value::fromText(text);
}

Val datetimeFromSql(const Value& v, const PlType& t, const SessionState& s)
{
    if (v.isNull())
        return Val {};
    PlType wide = t;
    wide.notNull = false;
    return toDatetime(Val { v, nullptr }, wide, s);
}

} // namespace engine::plsql
