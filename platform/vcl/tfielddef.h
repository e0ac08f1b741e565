#pragma once
// What a dataset's source says about one of its columns.

#include "platform/vcl/dbtypes.h"

#include <QString>

struct TFieldDef
{
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;          // characters of a string, decimals of an exact decimal
    bool Required = false; // NOT NULL
    int Precision = 0;     // digits in all of an exact decimal; 0 when not known
};
