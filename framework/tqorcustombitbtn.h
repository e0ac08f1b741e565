#pragma once
// A push button whose glyph is a PNG or bitmap picture loaded by resource name
// in the size that fits the button (16, 24 or 32 pixels, chosen from the
// smaller side again whenever the button is resized). A PNG glyph is shown
// with its disabled look from PngOptions; a bitmap strip with its own images.
// Buttons never become the default on focus, so that Enter can move on to the next field.

#include "framework/qorbmpresources.h"

#include <QPushButton>

class TQORCustomBitBtn : public QPushButton
{
    Q_OBJECT

public:
    explicit TQORCustomBitBtn(QWidget *parent = nullptr);

    const QString &GlyphResourceName() const { return FGlyphResourceName; }
    // Loads the glyph when the name changes; an unknown name leaves no glyph.
    virtual void SetGlyphResourceName(const QString &Name);

    // The PNG glyph; setting one replaces a bitmap glyph.
    const QImage &PngImage() const { return FPngImage; }
    void SetPngImage(const QImage &Png);
    // The bitmap glyph strip (empty while a PNG glyph is shown).
    const QImage &Glyph() const { return FGlyph; }
    int NumGlyphs() const { return FNumGlyphs; }

    TPngOptions PngOptions() const { return FPngOptions; }
    void SetPngOptions(TPngOptions Options);

protected:
    void LoadGlyphResource(const QString &Name);
    void resizeEvent(QResizeEvent *event) override;

    QString FGlyphResourceName;

private:
    void UpdateIcon();

    QImage FPngImage;
    QImage FGlyph;
    int FNumGlyphs = 1;
    int FLoadedSize = 0;
    TPngOptions FPngOptions = DefaultPngOptions;
};
