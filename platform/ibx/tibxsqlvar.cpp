/*
 * Converts one parameter or column value between the types a caller may ask for. The value sits in
 * FValue, a QVariant; exact decimals are held there as TNumeric, an integer with a decimal scale.
 * Each As... method deals with null first, then with the stored types it knows, and several fall
 * back to parsing the value's text. Text that can't be parsed ends in ConversionError, which names
 * the column or parameter.
 */
#include "platform/ibx/tibxsqlvar.h"

#include "platform/ibx/eiberror.h"
#include "platform/ibx/fbapi.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/fieldformat.h"

#include <cmath>

namespace {

// The Unicode character sets, whose characters take up to 3 and 4 bytes.
constexpr int CharSetUnicodeFss = 3;
constexpr int CharSetUtf8 = 4;

// Being noreturn lets AsTime end with this call instead of a return value.
[[noreturn]] void ConversionError(const QString &name, const QVariant &value, const char *target)
{
    throw EIBClientError(QStringLiteral("Ungültige Datenkonvertierung: der Wert \"%1\" von \"%2\" ist kein %3.")
                             .arg(value.toString(), name, QLatin1String(target)));
}

} // namespace

double TNumeric::ToDouble() const
{
    // Value 12345 with Scale 2 gives 12345 / 100 = 123.45.
    return double(Value) / double(FieldFormat::Pow10(Scale));
}

qint64 TNumeric::Rescaled(int scale) const
{
    return FieldFormat::Rescale(Value, Scale, scale);
}

QString TNumeric::ToString() const
{
    // A negative scale means trailing zeros: Value 5 with Scale -2 gives "500".
    if (Scale <= 0)
        return QString::number(Value * FieldFormat::Pow10(-Scale));
    const qint64 p = FieldFormat::Pow10(Scale);
    const qint64 whole = Value / p;
    // The remainder takes the sign of Value, so it is made positive here. The sign of the text
    // comes from Value itself, because whole is 0 for small amounts: -5 with Scale 2 gives whole
    // 0, frac 5, padded to "05", and so "-0.05".
    const qint64 frac = (Value % p < 0) ? -(Value % p) : Value % p;
    QString text = QString::number(whole < 0 ? -whole : whole) + QLatin1Char('.')
                   + QString::number(frac).rightJustified(Scale, QLatin1Char('0'));
    return Value < 0 ? QLatin1Char('-') + text : text;
}

TIBXSQLVAR::TIBXSQLVAR(const QString &name, int sqlType, int subType, int scale, int size, int charSet,
                       bool nullable)
    : FName(name), FSQLType(sqlType), FSubType(subType), FScale(scale), FSize(size), FCharSet(charSet),
      FNullable(nullable)
{
}

// The limit in characters, or 0 for types that aren't text, which CheckTextFits takes as no limit.
// FSize counts bytes: 40 bytes hold 10 characters in UTF-8, 13 in UNICODE_FSS and 40 in a
// character set counted at one byte each.
qsizetype TIBXSQLVAR::MaxTextLength() const
{
    if (FSQLType != SQL_TEXT && FSQLType != SQL_VARYING)
        return 0;
    const int bytesPerChar = FCharSet == CharSetUtf8 ? 4 : FCharSet == CharSetUnicodeFss ? 3 : 1;
    return FSize / bytesPerChar;
}

void TIBXSQLVAR::CheckTextFits(const QString &text) const
{
    const qsizetype maxLength = MaxTextLength();
    // A QString never has fewer units than characters, so text that passes here fits for certain
    // and the costlier count below is skipped.
    if (maxLength == 0 || text.size() <= maxLength)
        return;
    // A character beyond the 16-bit range takes two units of a QString but
    // is one character to the column.
    const qsizetype length = text.toUcs4().size();
    if (length > maxLength)
        throw EIBTextTooLong(FName, length, maxLength);
}

// Null reads as 0, so a caller that must tell the two apart asks IsNull() first. Doubles are
// rounded to the nearest whole number, halves away from zero (2.5 gives 3, -2.5 gives -3). Text
// must be a whole number: "12" is accepted, "12.5" raises.
qint64 TIBXSQLVAR::AsInt64() const
{
    if (IsNull())
        return 0;
    switch (FValue.typeId()) {
    case QMetaType::LongLong:
        return FValue.toLongLong();
    case QMetaType::Bool:
        return FValue.toBool() ? 1 : 0;
    case QMetaType::Double:
        return qint64(std::llround(FValue.toDouble()));
    default:
        break;
    }
    // TNumeric gets its type id at run time, so it can't be a case label in the switch above.
    if (FValue.userType() == qMetaTypeId<TNumeric>())
        return FValue.value<TNumeric>().Rescaled(0);
    bool ok = false;
    const qint64 v = FValue.toString().trimmed().toLongLong(&ok);
    if (!ok)
        ConversionError(FName, FValue, "ganze Zahl");
    return v;
}

int TIBXSQLVAR::AsInteger() const
{
    return int(AsInt64());
}

double TIBXSQLVAR::AsDouble() const
{
    if (IsNull())
        return 0;
    if (FValue.userType() == qMetaTypeId<TNumeric>())
        return FValue.value<TNumeric>().ToDouble();
    switch (FValue.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return FValue.toDouble();
    default:
        break;
    }
    bool ok = false;
    const double v = FValue.toString().trimmed().toDouble(&ok);
    if (!ok)
        ConversionError(FName, FValue, "Zahl");
    return v;
}

// Gives the value as an integer at the scale asked for; null becomes 0 at that scale. Text is
// taken apart as digits rather than read as a double, which keeps decimals exact.
TNumeric TIBXSQLVAR::AsNumeric(int scale) const
{
    if (IsNull())
        return {0, scale};
    if (FValue.userType() == qMetaTypeId<TNumeric>())
        return {FValue.value<TNumeric>().Rescaled(scale), scale};
    if (FValue.typeId() == QMetaType::Double)
        return {FieldFormat::RoundToScale(FValue.toDouble(), scale, FName), scale};
    if (FValue.typeId() == QMetaType::QString) {
        // exact decimal text such as "-12.345"
        const QString text = FValue.toString().trimmed();
        const int dot = text.indexOf(QLatin1Char('.'));
        // "-12.345" has its dot at position 3: the digits become -12345 and the scale 7 - 3 - 1 =
        // 3, which Rescaled then brings to the scale asked for.
        const QString digits = dot < 0 ? text : text.left(dot) + text.mid(dot + 1);
        bool ok = false;
        const qint64 raw = digits.toLongLong(&ok);
        if (!ok)
            ConversionError(FName, FValue, "Zahl");
        return {TNumeric{raw, dot < 0 ? 0 : int(text.size() - dot - 1)}.Rescaled(scale), scale};
    }
    // Integers and booleans arrive here: 7 at scale 2 becomes 700.
    return {AsInt64() * FieldFormat::Pow10(scale), scale};
}

QString TIBXSQLVAR::AsString() const
{
    if (IsNull())
        return QString();
    if (FValue.userType() == qMetaTypeId<TNumeric>())
        return FValue.value<TNumeric>().ToString();
    switch (FValue.typeId()) {
    case QMetaType::QDate:
        return FValue.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return FValue.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime:
        return FValue.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::Double:
        // 17 significant digits are enough to read the same double back, at the price of texts
        // such as "0.10000000000000001" for 0.1.
        return QString::number(FValue.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return Ansi::Decode(FValue.toByteArray());
    default:
        return FValue.toString();
    }
}

// A timestamp loses its time of day. Other values must read as an ISO date, otherwise the call
// raises.
QDate TIBXSQLVAR::AsDate() const
{
    if (IsNull())
        return {};
    if (FValue.typeId() == QMetaType::QDateTime)
        return FValue.toDateTime().date();
    if (FValue.typeId() == QMetaType::QDate)
        return FValue.toDate();
    const QDate d = QDate::fromString(FValue.toString().trimmed(), Qt::ISODate);
    if (!d.isValid())
        ConversionError(FName, FValue, "Datum");
    return d;
}

// Unlike AsDate and AsDateTime, this doesn't parse text: anything but a time or timestamp raises.
QTime TIBXSQLVAR::AsTime() const
{
    if (IsNull())
        return {};
    if (FValue.typeId() == QMetaType::QDateTime)
        return FValue.toDateTime().time();
    if (FValue.typeId() == QMetaType::QTime)
        return FValue.toTime();
    ConversionError(FName, FValue, "Uhrzeit");
}

QDateTime TIBXSQLVAR::AsDateTime() const
{
    if (IsNull())
        return {};
    switch (FValue.typeId()) {
    case QMetaType::QDateTime:
        return FValue.toDateTime();
    case QMetaType::QDate:
        // A plain date counts as midnight at its start.
        return QDateTime(FValue.toDate(), QTime(0, 0));
    default:
        break;
    }
    const QDateTime dt = QDateTime::fromString(FValue.toString().trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid())
        ConversionError(FName, FValue, "Zeitpunkt");
    return dt;
}

QByteArray TIBXSQLVAR::AsBytes() const
{
    if (IsNull())
        return {};
    if (FValue.typeId() == QMetaType::QByteArray)
        return FValue.toByteArray();
    // Other types go through their text form, so the number 12 yields the encoded characters "12",
    // not its binary form.
    return Ansi::Encode(AsString());
}

bool TIBXSQLVAR::AsBoolean() const
{
    if (IsNull())
        return false;
    if (FValue.typeId() == QMetaType::Bool)
        return FValue.toBool();
    // Goes by the rounded whole number: 0.4 is false, 0.5 is true, and the text "true" raises
    // because it isn't a number.
    return AsInt64() != 0;
}

void TIBXSQLVAR::SetAsDate(const QDate &value)
{
    // An invalid date is stored as an empty QVariant, not as a date variant without a usable date;
    // the two setters below do the same.
    FValue = value.isValid() ? QVariant::fromValue(value) : QVariant();
}

void TIBXSQLVAR::SetAsTime(const QTime &value)
{
    FValue = value.isValid() ? QVariant::fromValue(value) : QVariant();
}

void TIBXSQLVAR::SetAsDateTime(const QDateTime &value)
{
    FValue = value.isValid() ? QVariant::fromValue(value) : QVariant();
}
