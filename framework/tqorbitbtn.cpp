#include "framework/tqorbitbtn.h"

TQORBitBtn::TQORBitBtn(QWidget *parent) : TQORCustomBitBtn(parent) {}

void TQORBitBtn::SetButtonType(TButtonType Type)
{
    if (Type == FButtonType)
        return;
    FButtonType = Type;
    if (Type != btnCustom)
        FGlyphResourceName = GetGlyphResourceName(ButtonTypeGlyph(Type));
    UpdateButton();
}

void TQORBitBtn::SetButtonText(bool Value)
{
    if (Value == FButtonText)
        return;
    FButtonText = Value;
    UpdateButton();
}

void TQORBitBtn::SetDefaultCaption(bool Value)
{
    if (Value == FDefaultCaption)
        return;
    FDefaultCaption = Value;
    UpdateButton();
}

void TQORBitBtn::SetCaption(const QString &Caption)
{
    if (!FDefaultCaption || FButtonType == btnCustom)
        setText(Caption);
}

void TQORBitBtn::SetGlyphResourceName(const QString &Name)
{
    if (FButtonType == btnCustom)
        TQORCustomBitBtn::SetGlyphResourceName(Name);
}

void TQORBitBtn::UpdateButton()
{
    if (!FGlyphResourceName.isEmpty())
        LoadGlyphResource(FGlyphResourceName);
    if (!FButtonText)
        setText(QString());
    else if (FDefaultCaption && FButtonType != btnCustom)
        setText(ButtonTypeCaption(FButtonType));
}
