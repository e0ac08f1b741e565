#pragma once
// A push button with a glyph loaded by resource name. It never becomes the
// default on focus, so that Enter can move on to the next field.

#include "framework/buttons/tglyphbutton.h"

#include <QPushButton>

class TQORCustomBitBtn : public TGlyphButton<QPushButton>
{
    Q_OBJECT

public:
    explicit TQORCustomBitBtn(QWidget *parent = nullptr);
};
