#pragma once
// The drop-down button of the extended edits: a flat tool button inside the
// right end of its edit, 20 pixels wide, that never takes the focus. It keeps
// a copy of its edit's drop-down kind. Its glyph comes from the kind
// (TEditEx::SetDropDownTyp loads it); for ddCustom the glyph set with
// SetPngImage stays.

#include "framework/edits/teditex.h"
#include "framework/buttons/tqorcustomspeedbutton.h"

class TEditButton : public TQORCustomSpeedButton
{
    Q_OBJECT

public:
    // Owned by Edit, named "SubButton" followed by the edit's object name.
    explicit TEditButton(TEditEx *edit);

    TDropDownTyp DropDownTyp() const { return FDropDownTyp; }
    void SetDropDownTyp(TDropDownTyp value) { FDropDownTyp = value; }

private:
    TDropDownTyp FDropDownTyp = ddSelf;
};
