/*
 * Turns a resource name into the pixmap of a label. Each setter that really changes a value, and
 * each change of the enabled state, ends in Reload, which tries a PNG first and a bitmap glyph
 * second, applies the disabled look and stores the result in FPicture.
 */
#include "framework/images/tqorresimage.h"

#include <QEvent>
#include <QPixmap>

TqorResImage::TqorResImage(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void TqorResImage::SetPictureResourceName(const QString &Value)
{
    if (Value == FPictureResourceName)
        return;
    FPictureResourceName = Value;
    Reload();
}

void TqorResImage::SetBitmapFullGlyph(bool Value)
{
    if (Value == FBitmapFullGlyph)
        return;
    FBitmapFullGlyph = Value;
    Reload();
}

void TqorResImage::SetPngOptions(TPngOptions Value)
{
    if (Value == FPngOptions)
        return;
    FPngOptions = Value;
    Reload();
}

void TqorResImage::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The disabled look is computed into the picture, so the picture has to be built anew when the
    // state flips.
    if (event->type() == QEvent::EnabledChange)
        Reload();
}

void TqorResImage::Reload()
{
    const int size = std::min(width(), height());
    QImage picture;
    if (LoadPngResource(picture, FPictureResourceName, size)) {
        if (!isEnabled())
            picture = DisabledPng(picture, FPngOptions);
    } else if (LoadGlyphGraphic(picture, FPictureResourceName, size)) {
        // The factor 1.5 tells a strip from a slightly wide glyph: 32 x 16 is cut to its first 16
        // x 16, while 20 x 16 stays whole.
        if (!FBitmapFullGlyph && picture.width() > 1.5 * picture.height())
            picture = picture.copy(0, 0, picture.height(), picture.height());
        if (!isEnabled())
            LightenBitmap(picture, true, 0);
        if (!picture.hasAlphaChannel()) {
            // The bottom left pixel gives the transparent colour. It is read after cropping and
            // lightening, so it is the first glyph's corner in its final colour and still matches
            // the pixels compared below.
            const QRgb transparent = picture.pixel(0, picture.height() - 1);
            // Clearing pixels needs an alpha channel; opaque colours keep their values in the
            // conversion, so the comparison still holds.
            picture = picture.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (picture.pixel(x, y) == transparent)
                        picture.setPixel(x, y, 0);
        }
    } else {
        picture = QImage();
    }
    FPicture = picture;
    if (picture.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(picture));
}
