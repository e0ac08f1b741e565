/*
 * Narrows the integer field by its type, value range and display width.
 */
#pragma once
// A 16-bit integer column.

#include "platform/vcl/tintegerfield.h"

class TSmallintField : public TIntegerField
{
public:
    explicit TSmallintField(TDataSet *dataSet = nullptr, const QString &fieldName = QString());

protected:
    // Six characters fit -32768, the longest value.
    int DefaultDisplayWidth() const override { return 6; }
};
