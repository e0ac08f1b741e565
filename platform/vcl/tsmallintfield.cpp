/*
 * Hands the base class the limits -32768 to 32767 as the field's range.
 */
#include "platform/vcl/tsmallintfield.h"

#include <limits>

TSmallintField::TSmallintField(TDataSet *dataSet, const QString &fieldName)
    : TIntegerField(ftSmallint, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), dataSet, fieldName)
{
}
