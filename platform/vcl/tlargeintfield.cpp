/*
 * An integer field with the bounds of qint64, so the inherited range check refuses nothing.
 */
#include "platform/vcl/tlargeintfield.h"

#include <limits>

TLargeintField::TLargeintField(TDataSet *dataSet, const QString &fieldName)
    : TIntegerField(ftLargeint, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), dataSet, fieldName)
{
}
