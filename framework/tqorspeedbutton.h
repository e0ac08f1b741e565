#pragma once
// A tool button with a standard type: a type other than btnCustom gives the
// button its standard glyph and, with DefaultCaption, its German caption
// whatever caption the form sets. A typed button ignores a new
// GlyphResourceName; ButtonText off shows no caption at all.

#include "framework/qorbuttons.h"
#include "framework/tqorcustomspeedbutton.h"

class TQORSpeedButton : public TQORCustomSpeedButton
{
    Q_OBJECT

public:
    explicit TQORSpeedButton(QWidget *parent = nullptr);

    TButtonType ButtonType() const { return FButtonType; }
    void SetButtonType(TButtonType Type);
    bool ButtonText() const { return FButtonText; }
    void SetButtonText(bool Value);
    bool DefaultCaption() const { return FDefaultCaption; }
    void SetDefaultCaption(bool Value);

    QString Caption() const { return text(); }
    // Takes effect only while the caption is the button's own
    // (DefaultCaption off or no type).
    void SetCaption(const QString &Caption);

    void SetGlyphResourceName(const QString &Name) override;

private:
    void UpdateButton();

    TButtonType FButtonType = btnCustom;
    bool FButtonText = false;
    bool FDefaultCaption = false;
};
