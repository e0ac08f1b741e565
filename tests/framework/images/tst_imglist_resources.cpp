// Resource image lists, their copies and grey copies, and the resource image control.

#include "framework/images/qorresimglist.h"
#include "framework/images/tqorcopyresimglist.h"
#include "framework/images/tqorgrayimagelist.h"
#include "framework/images/tqorresimage.h"
#include "framework/images/tqorresimglist.h"
#include "platform/vcl/exception.h"
#include "tests/framework/images/tst_glyphs_module.h"
#include "tests/support/exceptiontext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

namespace {

// The columns and rows that hold anything visible.
QRect VisibleArea(const QImage &image)
{
    // Starts as a null rectangle. Uniting with a null one gives the other operand, so the first
    // visible pixel sets the area, and an image with nothing visible returns QRect().
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

// Each case is written to a line and read back, and the list read must write the same line again.
TEST(ImgList, ResourceListStrings)
{
    struct Case
    {
        bool glyph;
        const char *name;
        int begin, end;
        const char *line;
    };
    // After the name comes 0 for a glyph id or 1 for a resource name, then the end, then the
    // begin. Parts at their default are left off from the right: glyph 1 to 1 is just "bmpNew", 1
    // to 2 adds ",0,2", and 2 to 3 needs ",0,3,2". A resource name keeps its ",1" even for a
    // single glyph.
    const Case cases[] = {
        {true, "bmpNew", 1, 1, "bmpNew"},           {false, "BTNFOLDERVIEW", 1, 1, "BTNFOLDERVIEW,1"},
        {true, "bmpNew", 2, 3, "bmpNew,0,3,2"},     {true, "bmpOk", 1, 2, "bmpOk,0,2"},
        {false, "BTNLOHNARTEN", 1, 4, "BTNLOHNARTEN,1,4"}, {false, "BTNTOP", 3, 3, "BTNTOP,1,3,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TQorResList list;
        TQORBMPResources id = bmpNone;
        if (c.glyph) {
            ASSERT_TRUE(FindGlyphByValueName(c.name, id));
            list.AddGlyph(id, c.begin, c.end);
        } else {
            list.AddResource(c.name, c.begin, c.end);
        }
        EXPECT_EQ(list.ResourceStrings(), QStringList{QString::fromLatin1(c.line)});
        TQorResList read;
        read.SetResourceStrings({QString::fromLatin1(c.line)});
        ASSERT_EQ(read.Count(), 1);
        EXPECT_EQ(read.GetItem(0).GetResourceName(), list.GetItem(0).GetResourceName());
        EXPECT_EQ(read.GetItem(0).GlyphBegin(), c.begin);
        EXPECT_EQ(read.GetItem(0).GlyphEnd(), c.end);
        EXPECT_EQ(read.ResourceStrings(), list.ResourceStrings());
    }
}

TEST(ImgList, TwoItemsWriteTheirStrings)
{
    TQorResImgList list;
    list.ResourceList().BeginUpdate();
    list.ResourceList().AddGlyph(bmpNew);
    list.ResourceList().AddResource("BTNFOLDERVIEW");
    list.ResourceList().EndUpdate();
    EXPECT_EQ(list.ResourceList().ResourceStrings(), (QStringList{"bmpNew", "BTNFOLDERVIEW,1"}));
    EXPECT_EQ(list.Count(), 2);
}

// Glyph numbers count from 1 and images from 0, so the range 2 to 3 of the strip becomes images 0
// and 1.
TEST(ImgList, GlyphRangeOfABitmapStrip)
{
    GlyphTestModule module;
    module.AddBitmap("DREI", 48, 16, 3);
    TQorResImgList list;
    list.ResourceList().AddResource("DREI", 2, 3);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Image(0).pixel(8, 8), GlyphTestModule::GlyphColour(2));
    EXPECT_EQ(list.Image(1).pixel(8, 8), GlyphTestModule::GlyphColour(3));
    // The bitmap's transparent colour has become real transparency in the list.
    EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 15)), 0);
    // Png() has a picture only for items that come from a PNG.
    EXPECT_TRUE(list.Png(0).isNull());
    // The one item fills images 0 and 1, and the answer is the last of them. An item index past
    // the end gives the same 1, and an empty list gives -1.
    EXPECT_EQ(list.ResourceList().GetImageIndex(0), 1);
    EXPECT_EQ(list.ResourceList().GetImageIndex(5), 1);
    EXPECT_EQ(TQorResList().GetImageIndex(0), -1);
}

TEST(ImgList, LoadingErrors)
{
    GlyphTestModule module;
    module.AddBitmap("ZWEI", 32, 16, 2);
    TQorResImgList list;
    EXPECT_EQ(TestEnv::ExceptionText([&] { list.ResourceList().AddResource("KEINBILD"); }), "Resource KEINBILD nicht gefunden");
    // A second list, so that the failed item of the first cannot influence this check. The strip
    // has two glyphs and the range asks for a third.
    TQorResImgList other;
    EXPECT_EQ(TestEnv::ExceptionText([&] { other.ResourceList().AddResource("ZWEI", 1, 3); }),
              "Glyphgrenze für Resource ZWEI ist falsch");
    TQorResList items;
    // A range that runs backwards is refused before anything is stored, hence the count of 0
    // afterwards.
    EXPECT_EQ(TestEnv::ExceptionText([&] { items.AddGlyph(bmpNew, 3, 2); }), "GlyphBegin darf nicht größer als GlyphEnd sein");
    EXPECT_EQ(items.Count(), 0);
}

TEST(ImgList, PicturesAreDecodedWhenFirstAskedFor)
{
    GlyphTestModule module;
    module.AddPng("SPAETER", 16, 16);
    module.AddBitmap("STREIFEN", 48, 16, 3);
    TQorResImgList list;
    list.ResourceList().AddResource("SPAETER");
    list.ResourceList().AddResource("STREIFEN", 2, 3);
    // One image for the PNG plus glyphs 2 and 3 of the strip.
    ASSERT_EQ(list.Count(), 3);

    // Changed after loading and before the first look: the look finds the
    // file as it is then; a file gone meanwhile gives an empty cell.
    QImage red(16, 16, QImage::Format_ARGB32);
    // Red differs from the colour AddPng writes, so the pixel tells which version of the file was
    // read.
    red.fill(qRgba(255, 0, 0, 255));
    red.save(ResourceFilePath(module.Folder(), "SPAETER", RT_PNG), "PNG");
    ASSERT_TRUE(QFile::remove(ResourceFilePath(module.Folder(), "STREIFEN", RT_BITMAP)));
    EXPECT_EQ(list.Image(0).pixel(8, 8), qRgba(255, 0, 0, 255));
    EXPECT_FALSE(list.Png(0).isNull());
    EXPECT_EQ(list.Image(1).size(), QSize(16, 16));
    EXPECT_EQ(VisibleArea(list.Image(1)), QRect());

    // Once looked at, an image stays as it was made.
    module.AddPng("SPAETER", 16, 16);
    // The file now has its first colour again, but the image made at the first look is kept.
    EXPECT_EQ(list.Image(0).pixel(8, 8), qRgba(255, 0, 0, 255));
}

TEST(ImgList, PicturesAreScaledToFitKeepingTheirAspect)
{
    struct Case
    {
        QSize picture;
        QSize list;
        QRect visible;
    };
    // The scale is the smaller of the two ratios and never above 1. For 64 x 32 in 16 x 16 it is
    // 1/4, which gives 16 x 8 with (16 - 8) / 2 = 4 empty rows above; 12 x 12 in 20 x 20 stays as
    // it is with a margin of (20 - 12) / 2 = 4.
    const Case cases[] = {
        {{64, 32}, {16, 16}, {0, 4, 16, 8}},   // wide: full width, centred vertically
        {{32, 64}, {16, 16}, {4, 0, 8, 16}},   // tall: full height, centred
        {{40, 40}, {20, 20}, {0, 0, 20, 20}},
        {{12, 12}, {20, 20}, {4, 4, 12, 12}},  // small: centred, not enlarged
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        GlyphTestModule module;
        QImage png(c.picture, QImage::Format_ARGB32);
        png.fill(qRgba(0, 128, 0, 255));
        // A red corner shows that the picture is scaled, not cropped.
        for (int y = c.picture.height() - 4; y < c.picture.height(); ++y)
            for (int x = c.picture.width() - 4; x < c.picture.width(); ++x)
                png.setPixel(x, y, qRgba(255, 0, 0, 255));
        png.save(ResourceFilePath(module.Folder(), "GROSS", RT_PNG));
        TQorResImgList list(c.list.width(), c.list.height());
        list.ResourceList().AddResource("GROSS");
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Image(0).size(), c.list);
        EXPECT_EQ(VisibleArea(list.Image(0)), c.visible);
        const QPoint corner = c.visible.bottomRight();
        // The red block of 4 pixels shrinks to 1 pixel at a scale of 1/4 and still covers the
        // corner. The limit of 200 leaves room for smoothing with the green beside it.
        EXPECT_GT(qRed(list.Image(0).pixel(corner)), 200);
    }
}

// The copy takes over the items of its source, not their finished images, and so can load a better
// fitting picture for its own size.
TEST(ImgList, CopyListReloadsInItsOwnSize)
{
    TQorResImgList source;
    source.ResourceList().AddGlyph(bmpNew);
    TQorCopyResImgList copy;
    copy.SetLinkedImages(&source);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(VisibleArea(copy.Image(0)).width(), VisibleArea(source.Image(0)).width());
    copy.SetWidth(24);
    copy.SetHeight(24);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.Image(0).size(), QSize(24, 24));
    QImage variant;
    // At 24 pixels the copy must hold the 24-pixel variant itself, not the 16-pixel picture
    // enlarged or centred.
    ASSERT_TRUE(LoadPngResource(variant, "BTNANLEGEN", 24));
    EXPECT_TRUE(copy.Png(0) == variant);

    // The copy follows changes of its source, and empties when it goes away.
    source.ResourceList().AddGlyph(bmpEdit);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.ResourceList().ResourceStrings(), (QStringList{"bmpNew", "bmpEdit"}));
    {
        // The source is destroyed at the end of this block while still linked. The copy has to
        // drop both the pointer and the images, or it would keep a dangling link.
        TQorResImgList temporary;
        temporary.ResourceList().AddGlyph(bmpOk);
        copy.SetLinkedImages(&temporary);
        EXPECT_EQ(copy.Count(), 1);
    }
    EXPECT_EQ(copy.LinkedImages(), nullptr);
    EXPECT_EQ(copy.Count(), 0);
}

// An image added by code has no resource name to reload it by, so the copy must take the picture
// itself. It comes second, after the image of the resource item, and its magenta corner is
// transparent.
TEST(ImgList, CopyListImagesAddedByCodeAreCopied)
{
    TQorResImgList source;
    source.ResourceList().AddGlyph(bmpNew);
    QImage extra(16, 16, QImage::Format_RGB32);
    extra.fill(qRgb(0, 0, 200));
    extra.setPixel(0, 15, qRgb(255, 0, 255));
    source.AddImage(extra);
    TQorCopyResImgList copy;
    copy.SetLinkedImages(&source);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Image(1).pixel(8, 8), qRgb(0, 0, 200));
    EXPECT_EQ(qAlpha(copy.Image(1).pixel(0, 15)), 0);
}

// A copy follows the changes of its source, so a ring of links could pass them round without end.
// A refused link leaves the earlier one in place: b keeps nullptr, a keeps b.
TEST(ImgList, LinkThatClosesACycleIsIgnored)
{
    TQorCopyResImgList a, b;
    TQorResImgList base;
    a.SetLinkedImages(&b);
    b.SetLinkedImages(&a);
    EXPECT_EQ(b.LinkedImages(), nullptr);
    a.SetLinkedImages(&a);
    EXPECT_EQ(a.LinkedImages(), &b);
    // The refusal does not block b, which still accepts a source that closes no ring. base is
    // declared last and so destroyed first, while b is linked to it.
    b.SetLinkedImages(&base);
    EXPECT_EQ(b.LinkedImages(), &base);
}

TEST(ImgList, GreyListHoldsTheDisabledLook)
{
    GlyphTestModule module;
    module.AddBitmap("EINS", 16, 16, 1);
    TQorResImgList list(20, 20);
    // Switched on before there are items, so the grey list has to follow what is added later.
    list.SetAutoGrayImages(true);
    ASSERT_NE(list.GrayList(), nullptr);
    list.ResourceList().BeginUpdate();
    list.ResourceList().AddGlyph(bmpOk);
    list.ResourceList().AddResource("EINS");
    list.ResourceList().EndUpdate();
    TQORGrayImageList *grey = list.GrayList();
    ASSERT_EQ(grey->Count(), 2);
    EXPECT_TRUE(grey->IsGreyList());
    EXPECT_EQ(grey->Width(), 20);
    // The 16-pixel pictures are centred in cells of 20, so (10, 10) lies well inside them. A PNG
    // turns grey and loses alpha, a bitmap turns grey and gets lighter.
    const QRgb png = grey->Image(0).pixel(10, 10);
    EXPECT_EQ(qRed(png), qGreen(png));
    EXPECT_LT(qAlpha(png), qAlpha(list.Image(0).pixel(10, 10)));
    const QRgb bitmap = grey->Image(1).pixel(10, 10);
    EXPECT_EQ(qRed(bitmap), qBlue(bitmap));
    EXPECT_GT(qGray(bitmap), qGray(list.Image(1).pixel(10, 10)));

    // Options are the grey list's, and changing one reloads it.
    list.SetGrayOnDisabled(false);
    EXPECT_FALSE(grey->GrayOnDisabled());
    const QRgb coloured = grey->Image(1).pixel(10, 10);
    // The glyph colour has red 40 and blue 20, so without greying the two channels must stay
    // apart.
    EXPECT_NE(qRed(coloured), qBlue(coloured));
    // The icon of the main list takes its disabled look from the grey list, so both show the same
    // pixel.
    EXPECT_EQ(list.Icon(1).pixmap(20, 20, QIcon::Disabled).toImage().pixel(10, 10), coloured);
    // The grey list goes away here; the pointer taken above must not be used after this line.
    list.SetAutoGrayImages(false);
    EXPECT_EQ(list.GrayList(), nullptr);
}

// Three additions inside the bracket stay silent, and the closing EndUpdate sends a single signal,
// by which time all three images count.
TEST(ImgList, ChangesInsideAnUpdateNotifyOnce)
{
    TQorResImgList list;
    QSignalSpy changed(&list, &TCustomQorResImgList::Changed);
    list.ResourceList().BeginUpdate();
    list.ResourceList().AddGlyph(bmpNew);
    list.ResourceList().AddGlyph(bmpEdit);
    list.ResourceList().AddGlyph(bmpDelete);
    EXPECT_EQ(changed.count(), 0);
    list.ResourceList().EndUpdate();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(list.Count(), 3);
}

TEST(ImgList, ResourceIconInTheAskedSize)
{
    const QIcon icon = LoadResourceIcon("BTNWERKZEUG", 32);
    ASSERT_FALSE(icon.isNull());
    const QImage shown = icon.pixmap(32, 32).toImage();
    EXPECT_EQ(shown.size(), QSize(32, 32));
    // The 32-pixel picture, not the 16-pixel one centred.
    EXPECT_GT(VisibleArea(shown).width(), 24);
    // A missing name throws here, whereas LoadPngResource only returns false.
    EXPECT_THROW(LoadResourceIcon("KEINBILD", 16), Exception);
}

// The strip of two 32-pixel glyphs shows its first glyph alone until the full strip is asked for.
// Disabling the control changes the picture at once, without naming the resource again.
TEST(ResImage, BitmapStripShowsItsFirstGlyph)
{
    GlyphTestModule module;
    module.AddBitmap("BREIT", 64, 32, 2);
    TqorResImage image;
    image.resize(32, 32);
    image.SetPictureResourceName("BREIT");
    ASSERT_EQ(image.Picture().size(), QSize(32, 32));
    EXPECT_EQ(image.Picture().pixel(16, 16), GlyphTestModule::GlyphColour(1));
    EXPECT_EQ(qAlpha(image.Picture().pixel(0, 31)), 0);
    image.SetBitmapFullGlyph(true);
    EXPECT_EQ(image.Picture().size(), QSize(64, 32));
    image.setEnabled(false);
    const QRgb grey = image.Picture().pixel(16, 16);
    EXPECT_EQ(qRed(grey), qGreen(grey));
}

TEST(ResImage, PngPictureInTheControlsSize)
{
    TqorResImage image;
    image.resize(48, 48);
    image.SetPictureResourceName("BENUTZER_LOGIN_48");
    EXPECT_EQ(image.Picture().size(), QSize(48, 48));
    EXPECT_FALSE(image.pixmap().isNull());
    image.setEnabled(false);
    QImage png;
    ASSERT_TRUE(LoadPngResource(png, "BENUTZER_LOGIN_48", 48));
    // Compared pixel by pixel with the default disabled look, so the control must add no scaling
    // or options of its own.
    EXPECT_TRUE(image.Picture() == DisabledPng(png, DefaultPngOptions));
    // Unlike the image list, the control does not throw for an unknown name. It clears picture and
    // pixmap, so the old picture does not stay on show.
    image.SetPictureResourceName("KEINBILD");
    EXPECT_TRUE(image.Picture().isNull());
    EXPECT_TRUE(image.pixmap().isNull());
}
