/*
 * Keeps one glyph for a tool button, either a PNG picture or a bitmap strip, and turns it into the
 * button's icon. A new resource name and a resize both load through LoadGlyphResource, while a
 * picture can also be set directly. Each of these paths ends in UpdateIcon, which rebuilds the
 * icon from the stored fields.
 */
#include "framework/tqorcustomspeedbutton.h"

#include "framework/qorbuttons.h"

#include <QResizeEvent>

TQORCustomSpeedButton::TQORCustomSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
}

void TQORCustomSpeedButton::SetGlyphResourceName(const QString &Name)
{
    if (Name == FGlyphResourceName)
        return;
    FGlyphResourceName = Name;
    LoadGlyphResource(Name);
}

void TQORCustomSpeedButton::SetPngImage(const QImage &Png)
{
    FPngImage = Png.isNull() ? QImage() : Png.convertToFormat(QImage::Format_ARGB32);
    FGlyph = QImage();
    FNumGlyphs = 1;
    UpdateIcon();
}

void TQORCustomSpeedButton::SetPngOptions(TPngOptions Options)
{
    if (Options == FPngOptions)
        return;
    FPngOptions = Options;
    UpdateIcon();
}

void TQORCustomSpeedButton::LoadGlyphResource(const QString &Name)
{
    const int size = ButtonGlyphSize(this->size());
    // Noted before the outcome is known, so a name that yields no glyph is not looked up again on
    // each resize.
    FLoadedSize = size;
    QImage png;
    // PNG goes first; the bitmap strip is loaded only when no PNG is found, and the other kind is
    // emptied either way.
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

void TQORCustomSpeedButton::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    // Reloads only when the button has moved to another glyph size, not for every pixel of a
    // resize.
    if (!FGlyphResourceName.isEmpty() && ButtonGlyphSize(size()) != FLoadedSize)
        LoadGlyphResource(FGlyphResourceName);
}

void TQORCustomSpeedButton::UpdateIcon()
{
    setIcon(GlyphButtonIcon(FPngImage, FGlyph, FNumGlyphs, FPngOptions));
    const QSize iconSize = GlyphButtonIconSize(FPngImage, FGlyph, FNumGlyphs);
    // An invalid size leaves the previous icon size standing.
    if (iconSize.isValid())
        setIconSize(iconSize);
    update();
}
