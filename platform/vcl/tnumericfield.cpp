/*
 * Right-aligns number fields and picks the display or edit pattern for the descendant's
 * FormatNumber.
 */
#include "platform/vcl/tnumericfield.h"

#include "platform/vcl/tdataset.h"

TNumericField::TNumericField(TFieldType type, TDataSet *dataSet, const QString &fieldName)
    : TField(type, dataSet, fieldName)
{
    SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TNumericField::SetDisplayFormat(const QString &pattern)
{
    FDisplayFormat = pattern;
    // A field without a dataset has nothing to notify.
    if (DataSet())
        DataSet()->DataEvent(deLayoutChange);
}

QString TNumericField::GetText(bool displayText) const
{
    // FormatNumber relies on a value being present, so NULL has to leave here.
    if (IsNull())
        return QString();
    return FormatNumber(displayText ? FDisplayFormat : FEditFormat);
}
