#include "db/displaytext.h"

#include "engine/engine.h"
#include "engine/fn/dateformat.h"

#include <QDateTime>

#include <exception>
#include <mutex>
#include <unordered_map>

namespace db {

namespace {

// A parsed model per format text; grids ask for thousands of cells in the same format, so the model a thread used
// last is kept at hand.
const engine::fn::DateFormat* cachedFormat(const QString& model)
{
    thread_local QString lastModel;
    thread_local const engine::fn::DateFormat* lastFormat = nullptr;
    thread_local bool haveLast = false;
    if (haveLast && model == lastModel)
        return lastFormat;
    static std::mutex mutex;
    static std::unordered_map<std::string, std::unique_ptr<engine::fn::DateFormat>> cache;
    const std::string key = model.toStdString();
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::unique_ptr<engine::fn::DateFormat> parsed;
        try {
            parsed = std::make_unique<engine::fn::DateFormat>(engine::fn::DateFormat::parse(key));
        } catch (const std::exception&) {
            parsed.reset();
        }
        it = cache.emplace(key, std::move(parsed)).first;
    }
    lastFormat = it->second.get(); // the map's entries are never removed
    lastModel = model;
    haveLast = true;
    return lastFormat;
}

QString dateText(const QDateTime& dt, const QString& model)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    engine::fn::DateTime v { d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() };
    if (const engine::fn::DateFormat* f = cachedFormat(model)) {
        try {
            return QString::fromStdString(f->format(v));
        } catch (const std::exception&) {
        }
    }
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QString displayText(const QVariant& value, FieldType type, const QString& dateFormat)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::fromStdString(engine::Value::fromReal(value.toDouble()).toString());
    case QMetaType::QDateTime:
        return dateText(value.toDateTime(), dateFormat);
    case QMetaType::QDate:
        return dateText(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC), dateFormat);
    case QMetaType::QByteArray:
        if (type == FieldType::Raw || type == FieldType::Blob)
            return QString::fromLatin1(value.toByteArray().toHex().toUpper());
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString dateTimeFormat(const QString& dateFormat)
{
    if (dateFormat.contains(QLatin1String("HH"), Qt::CaseInsensitive))
        return dateFormat;
    return dateFormat + QStringLiteral(" HH24:MI:SS");
}

QString gridNumberText(const QString& exact)
{
    constexpr int kDigits = 15;
    QString t = exact.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    QString intPart = point < 0 ? t : t.left(point);
    const QString fracPart = point < 0 ? QString() : t.mid(point + 1);
    if ((intPart.isEmpty() && fracPart.isEmpty()) || t.contains(QLatin1Char('E'), Qt::CaseInsensitive))
        return exact;
    for (const QChar c : intPart + fracPart)
        if (!c.isDigit())
            return exact;
    // All the digits, and where the point stands among them once leading zeros are gone.
    QString digits = intPart + fracPart;
    int pointAt = int(intPart.size());
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) {
        digits.remove(0, 1);
        --pointAt;
    }
    const qsizetype significant = [&] {
        qsizetype last = digits.size();
        while (last > 0 && digits.at(last - 1) == QLatin1Char('0'))
            --last;
        return last;
    }();
    if (significant <= kDigits)
        return exact;
    // Round to kDigits significant digits, carrying into a new leading digit when all were nines.
    QString kept = digits.left(kDigits);
    if (digits.at(kDigits) >= QLatin1Char('5')) {
        int i = kDigits - 1;
        for (; i >= 0; --i) {
            if (kept.at(i) == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            kept.chop(1);
            ++pointAt;
        }
    }
    QString out;
    if (pointAt > kDigits) {
        QString mantissa = kept.left(1) + QLatin1Char('.') + kept.mid(1);
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
        out = mantissa + QStringLiteral("E+") + QString::number(pointAt - 1);
    } else if (pointAt <= 0) {
        // Oracle writes no leading zero: .000123...
        out = QLatin1Char('.') + QString(-pointAt, QLatin1Char('0')) + kept;
        while (out.endsWith(QLatin1Char('0')))
            out.chop(1);
    } else {
        out = kept.left(pointAt) + QString(qMax(0, pointAt - int(kept.size())), QLatin1Char('0'));
        QString fraction = kept.mid(pointAt);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (!fraction.isEmpty())
            out += QLatin1Char('.') + fraction;
    }
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace db
