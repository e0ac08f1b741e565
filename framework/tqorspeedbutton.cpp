#include "framework/tqorspeedbutton.h"

TQORSpeedButton::TQORSpeedButton(QWidget *parent) : TQORCustomSpeedButton(parent) {}

void TQORSpeedButton::SetButtonType(TButtonType Type)
{
    if (Type == FButtonType)
        return;
    FButtonType = Type;
    if (Type != btnCustom)
        FGlyphResourceName = GetGlyphResourceName(ButtonTypeGlyph(Type));
    UpdateButton();
}

void TQORSpeedButton::SetButtonText(bool Value)
{
    if (Value == FButtonText)
        return;
    FButtonText = Value;
    UpdateButton();
}

void TQORSpeedButton::SetDefaultCaption(bool Value)
{
    if (Value == FDefaultCaption)
        return;
    FDefaultCaption = Value;
    UpdateButton();
}

void TQORSpeedButton::SetCaption(const QString &Caption)
{
    if (!FDefaultCaption || FButtonType == btnCustom)
        setText(Caption);
}

void TQORSpeedButton::SetGlyphResourceName(const QString &Name)
{
    if (FButtonType == btnCustom)
        TQORCustomSpeedButton::SetGlyphResourceName(Name);
}

void TQORSpeedButton::UpdateButton()
{
    if (!FGlyphResourceName.isEmpty())
        LoadGlyphResource(FGlyphResourceName);
    if (!FButtonText)
        setText(QString());
    else if (FDefaultCaption && FButtonType != btnCustom)
        setText(ButtonTypeCaption(FButtonType));
}
