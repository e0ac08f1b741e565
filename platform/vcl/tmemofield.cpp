/*
 * A string field of type ftMemo that hands its base a length of 0.
 */
#include "platform/vcl/tmemofield.h"

TMemoField::TMemoField(TDataSet *dataSet, const QString &fieldName)
    : TStringField(ftMemo, dataSet, fieldName, 0)
{
}
