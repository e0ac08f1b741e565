#pragma once
// A resource module in a fresh folder for one test: pictures written there
// are found after the program's own ones until the object goes away.

#include "framework/images/qorbmpresources.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QImage>

class GlyphTestModule
{
public:
    GlyphTestModule() : FFolder(TestEnv::NewDir("glyphs"))
    {
        QDir(FFolder).mkpath(RT_PNG);
        QDir(FFolder).mkpath(RT_BITMAP);
        AddResourceModule(FFolder);
    }
    ~GlyphTestModule() { RemoveResourceModule(FFolder); }
    GlyphTestModule(const GlyphTestModule &) = delete;
    GlyphTestModule &operator=(const GlyphTestModule &) = delete;

    const QString &Folder() const { return FFolder; }

    static QRgb Transparent() { return qRgb(255, 0, 255); }
    // Glyph number i (from 1) of a strip is filled with its own colour.
    static QRgb GlyphColour(int i) { return qRgb(40 * i, 200 - 30 * i, 20); }

    // An opaque PNG with a transparent one-pixel frame.
    void AddPng(const QString &name, int width, int height)
    {
        QImage png(width, height, QImage::Format_ARGB32);
        png.fill(Qt::transparent);
        for (int y = 1; y < height - 1; ++y)
            for (int x = 1; x < width - 1; ++x)
                png.setPixel(x, y, qRgba(10, 120, 230, 255));
        png.save(ResourceFilePath(FFolder, name, RT_PNG), "PNG");
    }

    // A strip of glyphs, each a coloured square on the transparent colour
    // with the bottom row left transparent.
    void AddBitmap(const QString &name, int width, int height, int glyphs)
    {
        QImage bitmap(width, height, QImage::Format_RGB32);
        bitmap.fill(Transparent());
        const int glyphWidth = width / glyphs;
        for (int i = 0; i < glyphs; ++i)
            for (int y = 1; y < height - 1; ++y)
                for (int x = i * glyphWidth + 1; x < (i + 1) * glyphWidth - 1; ++x)
                    bitmap.setPixel(x, y, GlyphColour(i + 1));
        bitmap.save(ResourceFilePath(FFolder, name, RT_BITMAP), "BMP");
    }

private:
    QString FFolder;
};
