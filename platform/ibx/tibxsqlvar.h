#pragma once
// One parameter or result column of a statement.
//
// Result columns hold the value of the current row; parameters hold the
// value given for the next execution. Exact numbers (NUMERIC, DECIMAL) travel
// as TNumeric, a 64-bit integer with its decimal scale, never through double.
// Reading a NULL gives 0, an empty text or an invalid date; IsNull tells.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QVariant>

struct TNumeric
{
    qint64 Value = 0; // the number times 10^Scale
    int Scale = 0;    // decimals

    double ToDouble() const;
    // The value at another scale, rounded half away from zero.
    qint64 Rescaled(int scale) const;
    QString ToString() const; // "-12.34"
    bool operator==(const TNumeric &other) const { return Rescaled(other.Scale) == other.Value && other.Rescaled(Scale) == Value; }
};
Q_DECLARE_METATYPE(TNumeric)

class TIBXSQLVAR
{
public:
    TIBXSQLVAR() = default;
    TIBXSQLVAR(const QString &name, int sqlType, int subType, int scale, int size, int charSet,
               bool nullable = true);

    QString Name() const { return FName; }
    // The engine's type code (SQL_VARYING, SQL_LONG, ...) without the null flag.
    int SQLType() const { return FSQLType; }
    int SQLSubType() const { return FSubType; }
    int SQLScale() const { return FScale; }
    int Size() const { return FSize; }
    int CharSet() const { return FCharSet; }
    // Whether the column may hold NULL (false for a NOT NULL table column).
    bool Nullable() const { return FNullable; }
    // Where a result column comes from: the table or view and its column;
    // empty for a computed one and for parameters.
    QString Relation() const { return FRelation; }
    QString Origin() const { return FOrigin; }
    void SetSource(const QString &relation, const QString &origin)
    {
        FRelation = relation;
        FOrigin = origin;
    }
    // How many characters a text of the engine's CHAR and VARCHAR kinds
    // holds (its column's length); 0 for every other kind.
    qsizetype MaxTextLength() const;
    // Throws EIBTextTooLong when Text has more characters than
    // MaxTextLength: a text is refused whole, never cut to fit.
    void CheckTextFits(const QString &text) const;

    bool IsNull() const { return !FValue.isValid(); }
    void Clear() { FValue = QVariant(); }

    qint64 AsInt64() const;
    int AsInteger() const;
    double AsDouble() const;
    TNumeric AsNumeric(int scale) const;
    QString AsString() const;
    QDate AsDate() const;
    QTime AsTime() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    bool AsBoolean() const;
    QVariant AsVariant() const { return FValue; }

    void SetAsInt64(qint64 value) { FValue = QVariant::fromValue(value); }
    void SetAsInteger(int value) { SetAsInt64(value); }
    void SetAsDouble(double value) { FValue = QVariant::fromValue(value); }
    void SetAsNumeric(const TNumeric &value) { FValue = QVariant::fromValue(value); }
    void SetAsString(const QString &value) { FValue = QVariant::fromValue(value); }
    void SetAsDate(const QDate &value);
    void SetAsTime(const QTime &value);
    void SetAsDateTime(const QDateTime &value);
    void SetAsBytes(const QByteArray &value) { FValue = QVariant::fromValue(value); }
    void SetAsBoolean(bool value) { FValue = QVariant::fromValue(value); }
    // An invalid variant sets NULL.
    void SetAsVariant(const QVariant &value) { FValue = value; }

private:
    QString FName;
    int FSQLType = 0;
    int FSubType = 0;
    int FScale = 0;
    int FSize = 0;
    int FCharSet = 0;
    bool FNullable = true;
    QString FRelation;
    QString FOrigin;
    QVariant FValue;
};
