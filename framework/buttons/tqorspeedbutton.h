#pragma once
// The kit's tool button with a standard type; by default glyph only.

#include "framework/buttons/tqorcustomspeedbutton.h"
#include "framework/buttons/ttypedbutton.h"

class TQORSpeedButton : public TTypedButton<TQORCustomSpeedButton>
{
    Q_OBJECT

public:
    explicit TQORSpeedButton(QWidget *parent = nullptr);
};
