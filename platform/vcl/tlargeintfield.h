#pragma once
// A 64-bit integer column (every row key is one).

#include "platform/vcl/tintegerfield.h"

class TLargeintField : public TIntegerField
{
public:
    explicit TLargeintField(TDataSet *dataSet = nullptr, const QString &fieldName = QString());

protected:
    int DefaultDisplayWidth() const override { return 15; }
};
