#pragma once
// A 32-bit integer column that holds a flag: read as Boolean it is True
// exactly when the value is above 0 (so 2 is True, -1 False); True is
// written as 1, False as 0.

#include "platform/vcl/tintegerfield.h"

class TqorIntegerField : public TIntegerField
{
public:
    using TIntegerField::TIntegerField;

    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;
};
