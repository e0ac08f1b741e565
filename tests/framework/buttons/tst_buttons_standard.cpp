// Standard push and tool buttons: glyph size by button size, bitmap strips,
// captions and glyphs of the button types.

#include "framework/buttons/tqorbitbtn.h"
#include "framework/buttons/tqorspeedbutton.h"
#include "tests/framework/images/tst_glyphs_module.h"

#include <gtest/gtest.h>

// Checks how TQORBitBtn and TQORSpeedButton choose and show glyph and caption. The size of the
// button selects which image is loaded for a glyph name; a button type supplies both a glyph name
// and a standard caption, and switches decide whether that caption, the form's own or none is
// shown. Some tests register images of their own through GlyphTestModule, the others use the
// program's glyphs. Results are read from the button's properties and, for the disabled look, from
// the pixels of its icon.
TEST(Buttons, GlyphSizeFollowsTheSmallerSide)
{
    struct Case
    {
        QSize button;
        bool has24, has32;
        int glyph;
    };
    // The smaller side decides: 48 x 100 counts as 48 and gets 32 pixels, 36 and 40 get 24, and 32
    // x 80 counts as 32 and gets 16. If the wanted size is not there, the next smaller one is
    // taken, so 48 x 48 without a 32 image gets 24, and with neither larger image 16.
    const Case cases[] = {
        {{75, 22}, true, true, 16}, {{36, 36}, true, true, 24}, {{48, 48}, true, true, 32},
        {{48, 100}, true, true, 32}, {{48, 48}, true, false, 24}, {{48, 48}, false, false, 16},
        {{32, 80}, true, true, 16}, {{40, 40}, true, true, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.button.width() << "x" << c.button.height() << " " << c.has24 << c.has32);
        // Created anew for each case, so it registers just the sizes that the case's flags name.
        GlyphTestModule module;
        module.AddPng("PROBE", 16, 16);
        if (c.has24)
            module.AddPng("PROBE_24", 24, 24);
        if (c.has32)
            module.AddPng("PROBE_32", 32, 32);
        TQORBitBtn button;
        button.resize(c.button);
        button.SetGlyphResourceName("PROBE");
        EXPECT_EQ(button.PngImage().width(), c.glyph);
        EXPECT_EQ(button.iconSize(), QSize(c.glyph, c.glyph));
        // A PNG glyph fills PngImage and leaves the bitmap empty; with bitmap strips it is the
        // other way round.
        EXPECT_TRUE(button.Glyph().isNull());
    }
}

TEST(Buttons, ResizingLoadsTheGlyphInTheNewSize)
{
    TQORBitBtn button;
    button.resize(75, 25);
    button.SetButtonType(btnSpeichern);
    // Qt holds back the resize event of a hidden widget until it is shown. With the button
    // visible, the second resize arrives at once and the glyph can be checked right after it.
    button.show();
    EXPECT_EQ(button.PngImage().width(), 16);
    button.resize(48, 48);
    EXPECT_EQ(button.PngImage().width(), 32);
}

TEST(Buttons, BitmapGlyphsGetTheirDisabledImage)
{
    struct Case
    {
        const char *name;
        int width, glyphs;
        int stripWidth, numGlyphs;
    };
    // A strip of one 16-pixel glyph is extended by a disabled image, which makes it 32 wide with 2
    // glyphs. Strips that already have 2 or 4 keep their width and count.
    const Case cases[] = {{"EINS", 16, 1, 32, 2}, {"VIER", 64, 4, 64, 4}, {"ZWEI", 32, 2, 32, 2}};
    GlyphTestModule module;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        module.AddBitmap(c.name, c.width, 16, c.glyphs);
        // Runs the same checks on a push button and then on a speed button; the common base class
        // serves for the part after the branch.
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<QAbstractButton> widget;
            if (kind == 0) {
                auto *b = new TQORBitBtn;
                b->resize(75, 25);
                b->SetGlyphResourceName(c.name);
                EXPECT_EQ(b->Glyph().width(), c.stripWidth);
                EXPECT_EQ(b->NumGlyphs(), c.numGlyphs);
                EXPECT_TRUE(b->PngImage().isNull());
                widget.reset(b);
            } else {
                auto *b = new TQORSpeedButton;
                b->resize(25, 25);
                b->SetGlyphResourceName(c.name);
                EXPECT_EQ(b->Glyph().width(), c.stripWidth);
                EXPECT_EQ(b->NumGlyphs(), c.numGlyphs);
                widget.reset(b);
            }
            // The icon has the size of one glyph, not of the strip: 64 pixels with 4 glyphs still
            // give 16.
            EXPECT_EQ(widget->iconSize(), QSize(16, 16));
            const QImage normal = widget->icon().pixmap(16, 16, QIcon::Normal).toImage();
            const QImage disabled = widget->icon().pixmap(16, 16, QIcon::Disabled).toImage();
            EXPECT_EQ(normal.pixelColor(8, 8).rgb(), GlyphTestModule::GlyphColour(1));
            // Holds for the generated disabled image as well as for one that came with the strip.
            EXPECT_NE(disabled.pixelColor(8, 8).rgb(), normal.pixelColor(8, 8).rgb());
            // The strip's transparent colour shows nothing.
            EXPECT_EQ(normal.pixelColor(0, 15).alpha(), 0);
        }
    }
}

TEST(Buttons, PngGlyphLooksDisabledByItsOptions)
{
    TQORBitBtn button;
    button.SetButtonType(btnAbbrechen);
    const QImage png = button.PngImage();
    ASSERT_FALSE(png.isNull());
    // Compared the way a pixmap holds them.
    auto shown = [](const QImage &image) { return QPixmap::fromImage(image).toImage(); };
    const QImage disabled = button.icon().pixmap(png.size(), QIcon::Disabled).toImage();
    EXPECT_TRUE(disabled == shown(DisabledPng(png, DefaultPngOptions)));
    // Without this check the line above would also pass if DisabledPng returned its input
    // unchanged.
    EXPECT_FALSE(disabled == shown(png));
    // With no options set, the disabled picture is the plain PNG. The icon is fetched again
    // because the change has to reach it.
    button.SetPngOptions(0);
    const QImage plain = button.icon().pixmap(png.size(), QIcon::Disabled).toImage();
    EXPECT_TRUE(plain == shown(png));
}

TEST(Buttons, EveryTypeHasItsCaptionAndGlyph)
{
    EXPECT_TRUE(ButtonTypeCaption(btnCustom).isEmpty());
    EXPECT_EQ(ButtonTypeGlyph(btnCustom), bmpNone);
    EXPECT_EQ(ButtonTypeCaption(btnUebernehmen), "&Übernehmen");
    EXPECT_EQ(ButtonTypeGlyph(btnUebernehmen), bmpUebernehmen);
    EXPECT_EQ(ButtonTypeCaption(btnSchliessen), "&Schließen");
    EXPECT_EQ(ButtonTypeGlyph(btnSchliessen), bmpDoor);
    EXPECT_EQ(ButtonTypeCaption(btnLetzer), "&Letzter Datensatz");
    EXPECT_EQ(ButtonTypeGlyph(btnVerbuchen), bmpEdit);
    EXPECT_EQ(ButtonTypeCaption(btnUnten), "&Unten");
    // Starts at 1 to leave out btnCustom, which has neither caption nor glyph and would fail the
    // checks below.
    for (int t = 1; t < ButtonTypeCount; ++t) {
        const auto type = static_cast<TButtonType>(t);
        SCOPED_TRACE(ButtonTypeCaption(type).toStdString());
        EXPECT_TRUE(ButtonTypeCaption(type).startsWith(u'&'));
        TQORBitBtn button;
        button.SetDefaultCaption(true);
        button.SetButtonType(type);
        EXPECT_EQ(button.text(), ButtonTypeCaption(type));
        EXPECT_EQ(button.GlyphResourceName(), GetGlyphResourceName(ButtonTypeGlyph(type)));
        // Catches a type whose glyph name leads to no PNG.
        EXPECT_FALSE(button.PngImage().isNull());
    }
}

TEST(Buttons, DefaultCaptionDecidesOverTheFormsCaption)
{
    TQORBitBtn typed;
    typed.SetButtonType(btnUebernehmen);
    typed.SetDefaultCaption(true);
    // Set last on purpose: even a later caption does not displace the standard one while the
    // default caption is on.
    typed.SetCaption("Weiter");
    EXPECT_EQ(typed.Caption(), "&Übernehmen");

    TQORBitBtn own;
    own.SetButtonType(btnUebernehmen);
    own.SetCaption("Weiter");
    EXPECT_EQ(own.Caption(), "Weiter");
    // The type still supplies the glyph when the caption is the form's own.
    EXPECT_EQ(own.GlyphResourceName(), "BTNUEBERNEHMEN");
}

TEST(Buttons, ButtonTextOffShowsNoCaption)
{
    // Starts at 0, so the button without a type is covered too.
    for (int t = 0; t < ButtonTypeCount; ++t) {
        SCOPED_TRACE(t);
        TQORBitBtn button;
        button.SetCaption("Text");
        button.SetDefaultCaption(true);
        button.SetButtonType(static_cast<TButtonType>(t));
        button.SetButtonText(false);
        EXPECT_TRUE(button.text().isEmpty());
    }
}

TEST(Buttons, TypedButtonIgnoresANewGlyphName)
{
    TQORBitBtn button;
    button.SetButtonType(btnLoeschen);
    button.SetGlyphResourceName("BTNANLEGEN");
    EXPECT_EQ(button.GlyphResourceName(), "BTNLOESCHEN");
    // Going back to btnCustom releases the glyph name; the same call that was ignored above now
    // takes effect.
    button.SetButtonType(btnCustom);
    button.SetGlyphResourceName("BTNANLEGEN");
    EXPECT_EQ(button.GlyphResourceName(), "BTNANLEGEN");
}

TEST(Buttons, UnknownGlyphNameLeavesNoGlyph)
{
    TQORBitBtn button;
    // A valid glyph is loaded first, so the test shows that the unknown name clears it and does
    // not merely leave an empty button empty.
    button.SetGlyphResourceName("BTNANLEGEN");
    button.SetGlyphResourceName("KEINBILD");
    EXPECT_TRUE(button.PngImage().isNull());
    EXPECT_TRUE(button.Glyph().isNull());
    EXPECT_TRUE(button.icon().isNull());
}

TEST(Buttons, SpeedButtonShowsNoCaptionUnlessAsked)
{
    TQORSpeedButton button;
    EXPECT_FALSE(button.ButtonText());
    button.SetDefaultCaption(true);
    button.SetButtonType(btnDrucken);
    EXPECT_TRUE(button.text().isEmpty());
    // The type did take effect; it is just the caption that stays hidden until ButtonText is
    // switched on.
    EXPECT_FALSE(button.PngImage().isNull());
    button.SetButtonText(true);
    EXPECT_EQ(button.text(), "&Drucken");
}

TEST(Buttons, PushButtonsNeverTakeEnter)
{
    TQORBitBtn button;
    // In a dialog, Qt lets an auto-default button react to Enter while it has the focus.
    EXPECT_FALSE(button.autoDefault());
    // Push buttons show their caption from the start, unlike speed buttons.
    EXPECT_TRUE(TQORBitBtn().ButtonText());
}
