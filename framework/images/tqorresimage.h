#pragma once
// An image control whose picture comes from a resource by name, loaded in
// the size of the control's smaller side. A bitmap strip shows its first
// glyph unless BitmapFullGlyph. While disabled, a PNG shows its disabled
// look from PngOptions and a bitmap turns grey. No resource: no picture.

#include "framework/images/qorbmpresources.h"

#include <QImage>
#include <QLabel>

class TqorResImage : public QLabel
{
    Q_OBJECT

public:
    explicit TqorResImage(QWidget *parent = nullptr);

    const QString &PictureResourceName() const { return FPictureResourceName; }
    void SetPictureResourceName(const QString &Value);
    bool BitmapFullGlyph() const { return FBitmapFullGlyph; }
    void SetBitmapFullGlyph(bool Value);
    TPngOptions PngOptions() const { return FPngOptions; }
    void SetPngOptions(TPngOptions Value);

    // The picture shown; null when there is none.
    const QImage &Picture() const { return FPicture; }

    void Reload();

protected:
    void changeEvent(QEvent *event) override;

private:
    QString FPictureResourceName;
    bool FBitmapFullGlyph = false;
    TPngOptions FPngOptions = DefaultPngOptions;
    QImage FPicture;
};
