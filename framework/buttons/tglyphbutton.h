#pragma once
// The glyph of the kit's push and tool buttons: a PNG or bitmap picture loaded
// by resource name in the size that fits the button (16, 24 or 32 pixels,
// chosen from the smaller side again whenever the button is resized). A PNG
// glyph is shown with its disabled look from PngOptions; a bitmap strip with
// its own images. Base is the Qt button class.

#include "framework/images/qorbmpresources.h"
#include "framework/buttons/qorbuttons.h"

#include <QResizeEvent>

template <class Base>
class TGlyphButton : public Base
{
public:
    explicit TGlyphButton(QWidget *parent) : Base(parent) {}

    const QString &GlyphResourceName() const { return FGlyphResourceName; }
    // Loads the glyph when the name changes; an unknown name leaves no glyph.
    virtual void SetGlyphResourceName(const QString &Name)
    {
        if (Name == FGlyphResourceName)
            return;
        FGlyphResourceName = Name;
        LoadGlyphResource(Name);
    }

    // The PNG glyph; setting one replaces a bitmap glyph.
    const QImage &PngImage() const { return FPngImage; }
    void SetPngImage(const QImage &Png)
    {
        FPngImage = Png.isNull() ? QImage() : Png.convertToFormat(QImage::Format_ARGB32);
        FGlyph = QImage();
        FNumGlyphs = 1;
        UpdateIcon();
    }
    // The bitmap glyph strip (empty while a PNG glyph is shown).
    const QImage &Glyph() const { return FGlyph; }
    int NumGlyphs() const { return FNumGlyphs; }

    TPngOptions PngOptions() const { return FPngOptions; }
    void SetPngOptions(TPngOptions Options)
    {
        if (Options == FPngOptions)
            return;
        FPngOptions = Options;
        UpdateIcon();
    }

protected:
    void LoadGlyphResource(const QString &Name)
    {
        const int size = ButtonGlyphSize(this->size());
        FLoadedSize = size;
        QImage png;
        if (LoadPngResource(png, Name, size)) {
            FPngImage = png;
            FGlyph = QImage();
            FNumGlyphs = 1;
        } else {
            FPngImage = QImage();
            QImage glyph;
            LoadGlyph(glyph, Name, size);
            FGlyph = glyph;
            FNumGlyphs = GetGlyphCount(glyph);
        }
        UpdateIcon();
    }

    void resizeEvent(QResizeEvent *event) override
    {
        Base::resizeEvent(event);
        if (!FGlyphResourceName.isEmpty() && ButtonGlyphSize(this->size()) != FLoadedSize)
            LoadGlyphResource(FGlyphResourceName);
    }

    QString FGlyphResourceName;

private:
    void UpdateIcon()
    {
        this->setIcon(GlyphButtonIcon(FPngImage, FGlyph, FNumGlyphs, FPngOptions));
        const QSize iconSize = GlyphButtonIconSize(FPngImage, FGlyph, FNumGlyphs);
        if (iconSize.isValid())
            this->setIconSize(iconSize);
        this->update();
    }

    QImage FPngImage;
    QImage FGlyph;
    int FNumGlyphs = 1;
    int FLoadedSize = 0;
    TPngOptions FPngOptions = DefaultPngOptions;
};
