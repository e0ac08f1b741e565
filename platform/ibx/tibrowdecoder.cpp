/*
 * Moves a fetched row into a record writer with as little conversion as possible. Bind chooses one
 * step per field by comparing the column's type with the field's, and Decode then runs these steps
 * for each row. Where the stored forms agree, the bytes are read from the row buffer; otherwise
 * Converted goes through the column's value object. Both ways must give the same stored form,
 * since either can fill a field of the same type.
 */
#include "platform/ibx/tibrowdecoder.h"

#include "platform/ibx/fbapi.h"
#include "platform/ibx/tibsql.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tfield.h"
#include "platform/vcl/trecordwriter.h"

#include <cstring>

using namespace ibx;

namespace {

constexpr int CharSetUnicodeFss = 3;
constexpr int CharSetUtf8 = 4;

// Copies the bytes because a value in the row buffer need not be aligned for T. T must match the
// column's type, which StepFor ensures.
template <typename T>
T Read(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

bool IsInteger(int sqlType)
{
    return sqlType == SQL_SHORT || sqlType == SQL_LONG || sqlType == SQL_INT64;
}

} // namespace

TIBRowDecoder::TStep TIBRowDecoder::StepFor(const TIBXSQLVAR &column, const TField *field)
{
    const int type = column.SQLType();
    const auto integer = [type] { return type == SQL_SHORT ? sInt16 : type == SQL_LONG ? sInt32 : sInt64; };
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        // A scaled column, such as a NUMERIC(9,2) shown in an integer field, holds 1234 for 12.34
        // and so cannot be copied as it lies.
        return IsInteger(type) && column.SQLScale() == 0 ? integer() : sConverted;
    case ftBCD:
        // The engine's scale is negative, the field's Size positive: scale -2 matches Size 2, and
        // the raw integer is already the stored form.
        return IsInteger(type) && -column.SQLScale() == field->Size() ? integer() : sConverted;
    case ftFloat:
        return type == SQL_FLOAT ? sFloat : type == SQL_DOUBLE || type == SQL_D_FLOAT ? sDouble : sConverted;
    case ftDate:
        return type == SQL_TYPE_DATE ? sDate : sConverted;
    case ftTime:
        return type == SQL_TYPE_TIME ? sTime : sConverted;
    case ftDateTime:
        return type == SQL_TIMESTAMP ? sTimeStamp : sConverted;
    default:
        break;
    }
    const bool unicode = column.CharSet() == CharSetUtf8 || column.CharSet() == CharSetUnicodeFss;
    if (type == SQL_VARYING)
        return unicode ? sUtf8 : sAnsi;
    // A Unicode CHAR is padded to its length in bytes and must be cut.
    if (type == SQL_TEXT && !unicode)
        return sAnsi;
    return sConverted;
}

// Fields and columns run in parallel, so columns must be at least as long as fields. The field
// pointers are kept but not owned; bind again when the statement or the fields change.
void TIBRowDecoder::Bind(TIBSQL &sql, const std::vector<TField *> &fields, const std::vector<int> &columns)
{
    FColumns.clear();
    FColumns.reserve(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        FColumns.push_back({columns[i], StepFor(sql.Field(columns[i]), fields[i]), fields[i]});
}

void TIBRowDecoder::Decode(TIBSQL &sql, TRecordWriter &row) const
{
    for (const TColumn &column : FColumns) {
        if (column.Step == sConverted) {
            row.Add(Converted(sql.Field(column.Index), column.Field));
            continue;
        }
        int length = 0;
        const char *data = sql.RawValue(column.Index, &length);
        // NULL still adds an entry, so that values and bound fields stay in step.
        if (!data) {
            row.AddNull();
            continue;
        }
        switch (column.Step) {
        case sInt16: row.AddInt(Read<qint16>(data)); break;
        case sInt32: row.AddInt(Read<qint32>(data)); break;
        case sInt64: row.AddInt(Read<qint64>(data)); break;
        case sFloat: row.AddFloat(Read<float>(data)); break;
        case sDouble: row.AddFloat(Read<double>(data)); break;
        case sDate: row.AddInt(DecodeDate(Read<ISC_DATE>(data)).toJulianDay()); break;
        case sTime: row.AddInt(DecodeTime(Read<ISC_TIME>(data)).msecsSinceStartOfDay()); break;
        case sTimeStamp: {
            // Computed from day and time: a local QDateTime would move a
            // moment in the hour the clocks skip in spring.
            const auto stamp = Read<ISC_TIMESTAMP>(data);
            // One o'clock on Julian day 2440588 is stored as 2440588 * MsPerDay + 3600000.
            row.AddInt(DecodeDate(stamp.timestamp_date).toJulianDay() * FieldFormat::MsPerDay
                       + DecodeTime(stamp.timestamp_time).msecsSinceStartOfDay());
            break;
        }
        case sAnsi: row.AddAnsi(data, length); break;
        case sUtf8: row.AddUtf8(data, length); break;
        default: break;
        }
    }
}

TFieldValue TIBRowDecoder::Converted(const TIBXSQLVAR &column, const TField *field)
{
    if (column.IsNull())
        return {};
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return TFieldValue::FromInt(column.AsInt64());
    case ftBCD:
        // The value is brought to the field's number of decimals: 12.5 in a field of Size 2
        // becomes 1250.
        return TFieldValue::FromInt(column.AsNumeric(field->Size()).Value);
    case ftFloat:
        return TFieldValue::FromFloat(column.AsDouble());
    case ftDate:
        return TFieldValue::FromInt(column.AsDate().toJulianDay());
    case ftTime:
        return TFieldValue::FromInt(column.AsTime().msecsSinceStartOfDay());
    case ftDateTime:
        return TFieldValue::FromInt(FieldFormat::DateTimeToStamp(column.AsDateTime()));
    default:
        return TFieldValue::FromText(column.AsString());
    }
}
