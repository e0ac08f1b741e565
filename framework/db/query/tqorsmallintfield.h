#pragma once
// A 16-bit integer column that holds a flag: read as Boolean it is True
// exactly when the value is above 0; True is written as 1, False as 0.

#include "platform/vcl/tsmallintfield.h"

class TqorSmallIntField : public TSmallintField
{
public:
    using TSmallintField::TSmallintField;

    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;
};
