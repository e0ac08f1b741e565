#pragma once
// A flat tool button with a glyph loaded by resource name; the caption, when
// there is one, stands beside the glyph.

#include "framework/buttons/tglyphbutton.h"

#include <QToolButton>

class TQORCustomSpeedButton : public TGlyphButton<QToolButton>
{
    Q_OBJECT

public:
    explicit TQORCustomSpeedButton(QWidget *parent = nullptr);
};
