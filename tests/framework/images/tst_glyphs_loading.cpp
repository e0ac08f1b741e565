// Glyph lookup by name and size, bitmap glyph strips and the disabled look.

#include "framework/images/qorbmpresources.h"
#include "tests/framework/images/tst_glyphs_module.h"

#include <gtest/gtest.h>

// Checks how pictures are found by name and size, how a glyph gets its disabled half and how the
// pixel helpers compute their values. Tests that need pictures of their own write them into a
// GlyphTestModule, a resource folder that is searched while the object lives. It must exist before
// the lookup and goes away at the end of its scope, so the next case starts without its pictures.
// The loaders report a miss through their result and leave the output image as it was.
TEST(GlyphLoading, SizeVariantsFallBackToSmallerOnes)
{
    struct Case
    {
        bool has24, has32;
        int size;
        const char *expected;
    };
    // The largest variant not above the asked size wins, otherwise the plain name. Size 30 takes
    // _24 although _32 is nearer, and with only _32 present it falls back to PROBE; size 48
    // without _32 takes _24.
    const Case cases[] = {
        {true, true, 22, "PROBE"},    {true, true, 30, "PROBE_24"}, {true, true, 48, "PROBE_32"},
        {true, true, 32, "PROBE_32"}, {true, true, 24, "PROBE_24"}, {true, false, 48, "PROBE_24"},
        {false, false, 48, "PROBE"},  {false, true, 30, "PROBE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.has24 << c.has32 << " size " << c.size);
        GlyphTestModule module;
        module.AddPng("PROBE", 16, 16);
        if (c.has24)
            module.AddPng("PROBE_24", 24, 24);
        if (c.has32)
            module.AddPng("PROBE_32", 32, 32);
        QString found, where;
        ASSERT_TRUE(FindSizedResource("PROBE", RT_PNG, found, c.size, where));
        EXPECT_EQ(found, QString::fromLatin1(c.expected));
        EXPECT_EQ(where, module.Folder());
    }
}

// The test module offers the same name with 20 x 20 pixels, so a result of 16 x 16 shows that the
// program's picture was taken.
TEST(GlyphLoading, ProgramModuleComesFirstAndNamesIgnoreCase)
{
    GlyphTestModule module;
    module.AddPng("BTNANLEGEN", 20, 20);
    QImage png;
    ASSERT_TRUE(LoadPngResource(png, "btnAnlegen", 16));
    EXPECT_EQ(png.size(), QSize(16, 16));
    QString where;
    ASSERT_TRUE(FindResourceModule("BTNANLEGEN", RT_PNG, where));
    EXPECT_EQ(where, ProgramResourceModule);
}

// The image is filled beforehand, so a loader that cleared or replaced it before noticing the miss
// would be caught by size and colour.
TEST(GlyphLoading, MissingResourceLeavesTheImageAlone)
{
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_FALSE(LoadPngResource(image, "KEINBILD", 16));
    EXPECT_FALSE(LoadGlyph(image, "KEINBILD", 16));
    EXPECT_FALSE(LoadGlyph(image, "", 16));
    EXPECT_EQ(image.size(), QSize(3, 3));
    EXPECT_EQ(image.pixel(1, 1), QColor(Qt::red).rgb());
}

// Pictures are read once; a resource folder added or removed is heard.
TEST(GlyphLoading, APictureIsReadOnceAndTheFoldersAreHeard)
{
    QImage png;
    // Asked once before the folder exists: a remembered miss must not survive the adding of the
    // module below.
    EXPECT_FALSE(LoadPngResource(png, "SPAETER", 16));
    {
        GlyphTestModule module;
        module.AddPng("SPAETER", 20, 20);
        ASSERT_TRUE(LoadPngResource(png, "SPAETER", 16));
        QImage again;
        ASSERT_TRUE(LoadPngResource(again, "SPAETER", 16));
        // Equal addresses mean that both images share one pixel buffer, so the file was not
        // decoded twice. constBits() is needed, since bits() would detach a shared image and give
        // it a copy of its own.
        EXPECT_EQ(again.constBits(), png.constBits());
    }
    // The module is gone at the end of the block, and the picture read earlier must no longer be
    // found by its name.
    EXPECT_FALSE(LoadPngResource(png, "SPAETER", 16));
}

// A single 16 x 16 glyph comes back as 32 x 16 with the normal look on the left and the disabled
// one on the right, which is grey and lighter.
TEST(GlyphLoading, SingleBitmapGlyphGetsItsDisabledImage)
{
    GlyphTestModule module;
    module.AddBitmap("EINZEL", 16, 16, 1);
    QImage glyph;
    ASSERT_TRUE(LoadGlyph(glyph, "EINZEL", 16));
    ASSERT_EQ(glyph.size(), QSize(32, 16));
    EXPECT_EQ(GetGlyphCount(glyph), 2);
    const QRgb normal = glyph.pixel(8, 8);
    const QRgb disabled = glyph.pixel(16 + 8, 8);
    EXPECT_EQ(normal, GlyphTestModule::GlyphColour(1));
    EXPECT_EQ(qRed(disabled), qGreen(disabled));
    EXPECT_EQ(qGreen(disabled), qBlue(disabled));
    EXPECT_GT(qGray(disabled), qGray(normal));
    // The transparent colour stays where it was on both halves.
    EXPECT_EQ(glyph.pixel(0, 15), GlyphTestModule::Transparent());
    EXPECT_EQ(glyph.pixel(16, 15), GlyphTestModule::Transparent());
}

// A strip that already has several glyphs gets no disabled image added. The pixel at x = 3 * 16 +
// 8 = 56 is the middle of the fourth glyph.
TEST(GlyphLoading, StripOfFourGlyphsStaysAsItIs)
{
    GlyphTestModule module;
    module.AddBitmap("VIER", 64, 16, 4);
    QImage glyph;
    ASSERT_TRUE(LoadGlyph(glyph, "VIER", 16));
    EXPECT_EQ(glyph.size(), QSize(64, 16));
    EXPECT_EQ(glyph.pixel(3 * 16 + 8, 8), GlyphTestModule::GlyphColour(4));
}

TEST(GlyphLoading, PngGlyphGetsATransparentDisabledImage)
{
    QImage glyph;
    ASSERT_TRUE(LoadStandardGlyph(glyph, bmpOk, 16));
    ASSERT_EQ(glyph.size(), QSize(32, 16));
    EXPECT_TRUE(glyph.hasAlphaChannel());
    EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), qAlpha(glyph.pixel(16, 0)));
}

// 32 x 16 has more pixels than the 16 x 16 PNG and wins; at equal size the PNG is kept. Only the
// PNG has an alpha channel, which tells the two apart.
TEST(GlyphLoading, BitmapWinsOverPngOnlyWithMorePixels)
{
    struct Case
    {
        int bitmapWidth;
        bool bitmapWins;
    };
    for (const Case c : {Case{32, true}, Case{16, false}}) {
        SCOPED_TRACE(c.bitmapWidth);
        GlyphTestModule module;
        module.AddPng("BEIDE", 16, 16);
        module.AddBitmap("BEIDE", c.bitmapWidth, 16, c.bitmapWidth / 16);
        QImage graphic;
        ASSERT_TRUE(LoadGlyphGraphic(graphic, "BEIDE", 16));
        EXPECT_EQ(graphic.width(), c.bitmapWidth);
        EXPECT_EQ(graphic.hasAlphaChannel(), !c.bitmapWins);
    }
}

// The count is width / height, rounded and held between 1 and 4: 23 / 16 = 1.44 gives 1, 24 / 16 =
// 1.5 gives 2, 160 / 16 = 10 gives 4. A null image counts as 1.
TEST(GlyphLoading, GlyphCountRoundsHalfUpAndClamps)
{
    struct Case
    {
        int width, height, count;
    };
    const Case cases[] = {{0, 0, 1},  {16, 0, 1},  {16, 16, 1}, {23, 16, 1}, {24, 16, 2},
                          {48, 16, 3}, {64, 16, 4}, {160, 16, 4}, {8, 16, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const QImage image = c.width && c.height ? QImage(c.width, c.height, QImage::Format_RGB32) : QImage();
        EXPECT_EQ(GetGlyphCount(image), c.count);
    }
}

TEST(GlyphLoading, LightenBitmapSparesTheTransparentColour)
{
    struct Case
    {
        int amount;
        bool grey;
        QRgb in, out;
    };
    // Each channel becomes c + amount - c * amount / 255 with the quotient cut off, then is
    // clamped to 0..255: 10 + 100 - 3 = 107, and 200 - 100 + 78 = 178. Grey is the mean of the
    // changed channels: (222 + 255 + 107) / 3 = 194.
    const Case cases[] = {
        {100, false, qRgb(0, 0, 0), qRgb(100, 100, 100)},
        {100, false, qRgb(200, 255, 10), qRgb(222, 255, 107)},
        {100, true, qRgb(200, 255, 10), qRgb(194, 194, 194)},
        {0, true, qRgb(30, 60, 90), qRgb(60, 60, 60)},
        {300, false, qRgb(0, 128, 255), qRgb(255, 255, 255)},
        {-100, false, qRgb(200, 50, 0), qRgb(178, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " grey " << c.grey);
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(GlyphTestModule::Transparent());
        image.setPixel(1, 0, c.in);
        LightenBitmap(image, c.grey, c.amount);
        EXPECT_EQ(image.pixel(1, 0), c.out) << std::hex << image.pixel(1, 0);
        EXPECT_EQ(image.pixel(0, 0), GlyphTestModule::Transparent());
    }
}

TEST(GlyphLoading, NamesOfStandardGlyphs)
{
    EXPECT_EQ(GetGlyphResourceName(bmpNew), "BTNANLEGEN");
    // The bit 0x80 in an id does not change the name. Ids without a picture and the first number
    // past the table give an empty name.
    EXPECT_EQ(GetGlyphResourceName(0x80 | bmpNew), "BTNANLEGEN");
    EXPECT_EQ(GetGlyphResourceName(bmpUebernehmen), GetGlyphResourceName(bmpOk));
    EXPECT_EQ(GetGlyphResourceName(bmpStart), "BTNSTART");
    EXPECT_TRUE(GetGlyphResourceName(bmpUnPack).isEmpty());
    EXPECT_TRUE(GetGlyphResourceName(bmpNone).isEmpty());
    EXPECT_TRUE(GetGlyphResourceName(GlyphIdCount).isEmpty());
    TQORBMPResources id = bmpNone;
    ASSERT_TRUE(FindGlyphByValueName("BMPNEW", id));
    EXPECT_EQ(id, bmpNew);
    EXPECT_EQ(GetGlyphValueName(bmpPartialSeek), "bmpPartialSeek");
    EXPECT_FALSE(FindGlyphByValueName("bmpNothing", id));
}

// Greying and blending are separate options and the default does both. Blending takes alpha from
// 255 to 128 and leaves red at 255, because ARGB32 does not premultiply its colours; with no
// option the pixel is unchanged.
TEST(GlyphLoading, DisabledPngFollowsItsOptions)
{
    QImage png(1, 1, QImage::Format_ARGB32);
    png.setPixel(0, 0, qRgba(255, 0, 0, 255));
    const QRgb both = DisabledPng(png, DefaultPngOptions).pixel(0, 0);
    EXPECT_EQ(qAlpha(both), 128);
    EXPECT_EQ(qRed(both), qGreen(both));
    const QRgb blendOnly = DisabledPng(png, pngBlendOnDisabled).pixel(0, 0);
    EXPECT_EQ(qRed(blendOnly), 255);
    EXPECT_EQ(qAlpha(blendOnly), 128);
    EXPECT_EQ(DisabledPng(png, 0).pixel(0, 0), png.pixel(0, 0));
}
