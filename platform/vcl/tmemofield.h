#pragma once
// A text blob column (BLOB SUB_TYPE TEXT): a string field without a length
// limit; its display text is the text itself.

#include "platform/vcl/tstringfield.h"

class TMemoField : public TStringField
{
public:
    explicit TMemoField(TDataSet *dataSet = nullptr, const QString &fieldName = QString());

protected:
    int DefaultDisplayWidth() const override { return 10; }
};
