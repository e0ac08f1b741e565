#pragma once
// A glyph button with a standard type: a type other than btnCustom gives the
// button its standard glyph and, with DefaultCaption, its German caption
// whatever caption the form sets. A typed button ignores a new
// GlyphResourceName; ButtonText off shows no caption at all. Base is one of
// the kit's glyph buttons.

#include "framework/buttons/qorbuttons.h"

template <class Base>
class TTypedButton : public Base
{
public:
    TTypedButton(QWidget *parent, bool buttonText) : Base(parent), FButtonText(buttonText) {}

    TButtonType ButtonType() const { return FButtonType; }
    void SetButtonType(TButtonType Type)
    {
        if (Type == FButtonType)
            return;
        FButtonType = Type;
        if (Type != btnCustom)
            this->FGlyphResourceName = GetGlyphResourceName(ButtonTypeGlyph(Type));
        UpdateButton();
    }
    bool ButtonText() const { return FButtonText; }
    void SetButtonText(bool Value)
    {
        if (Value == FButtonText)
            return;
        FButtonText = Value;
        UpdateButton();
    }
    bool DefaultCaption() const { return FDefaultCaption; }
    void SetDefaultCaption(bool Value)
    {
        if (Value == FDefaultCaption)
            return;
        FDefaultCaption = Value;
        UpdateButton();
    }

    QString Caption() const { return this->text(); }
    // Takes effect only while the caption is the button's own
    // (DefaultCaption off or no type).
    void SetCaption(const QString &Caption)
    {
        if (!FDefaultCaption || FButtonType == btnCustom)
            this->setText(Caption);
    }

    void SetGlyphResourceName(const QString &Name) override
    {
        if (FButtonType == btnCustom)
            Base::SetGlyphResourceName(Name);
    }

private:
    void UpdateButton()
    {
        if (!this->FGlyphResourceName.isEmpty())
            this->LoadGlyphResource(this->FGlyphResourceName);
        if (!FButtonText)
            this->setText(QString());
        else if (FDefaultCaption && FButtonType != btnCustom)
            this->setText(ButtonTypeCaption(FButtonType));
    }

    TButtonType FButtonType = btnCustom;
    bool FButtonText;
    bool FDefaultCaption = false;
};
