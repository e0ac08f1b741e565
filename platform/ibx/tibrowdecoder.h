#pragma once
// Takes the select statement's fetched row straight from the engine's row
// buffer into a buffered record, each column in the stored form of the field
// that shows it: integers, exact decimals of the field's scale, floats,
// dates and times are read where they lie, text is copied as its bytes.
// A column whose field wants a conversion (another type, another scale, a
// blob, a Unicode CHAR cut to its length) goes through the column's value.

#include "platform/vcl/tfieldvalue.h"

#include <vector>

class TField;
class TIBSQL;
class TIBXSQLVAR;
class TRecordWriter;

class TIBRowDecoder
{
public:
    // Plans the columns of the data fields; Columns gives each field's
    // select column. The statement must be open.
    void Bind(TIBSQL &sql, const std::vector<TField *> &fields, const std::vector<int> &columns);
    // Adds the statement's current row, one value per bound field.
    void Decode(TIBSQL &sql, TRecordWriter &row) const;

    // A column's value in the stored form of the field that shows it.
    static TFieldValue Converted(const TIBXSQLVAR &column, const TField *field);

private:
    enum TStep : quint8 { sInt16, sInt32, sInt64, sFloat, sDouble, sDate, sTime, sTimeStamp, sAnsi, sUtf8,
                          sConverted };
    struct TColumn
    {
        int Index;
        TStep Step;
        const TField *Field;
    };
    static TStep StepFor(const TIBXSQLVAR &column, const TField *field);

    std::vector<TColumn> FColumns;
};
