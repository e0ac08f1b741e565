// What the styled label draws: bevel shapes, border, gradient rows and
// where its text goes.

#include "framework/forms/tqorlabel.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Paints styled labels off screen and compares single pixels and the text rectangle with values
// worked out by hand. The colours here differ from one another, so a pixel tells which part of the
// drawing covered it: three go into the palette of the fixture's label, the border colour is set
// by the tests. Style settings come first and the grab after them, because the picture holds the
// state at that moment. Table tests build a new fixture for each row, so no setting carries over.
// Only the focus test shows a window.
const QColor background(200, 200, 200);
const QColor shadow(10, 10, 10);
const QColor highlight(250, 250, 250);
const QColor border(128, 128, 128);

// A label of 40 x 20 pixels with known colours and no text.
struct TLabelOnForm
{
    TLabelOnForm()
    {
        // The form is the parent and deletes the label, so the fixture keeps a plain pointer and
        // needs no destructor.
        label = new TQORLabel(&form);
        QPalette palette = label->palette();
        // Window is what an unpainted pixel shows, Dark is the shadow side of a bevel and Light
        // its highlight side.
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Dark, shadow);
        palette.setColor(QPalette::Light, highlight);
        label->setPalette(palette);
        label->setGeometry(0, 0, 40, 20);
        form.resize(60, 40);
    }

    // grab() renders the widget without showing it. The tests read the image in widget
    // coordinates, which assumes one image pixel per widget pixel.
    QImage Picture() const { return label->grab().toImage(); }

    QWidget form;
    TQORLabel *label;
};

struct TPixel
{
    int x;
    int y;
    QColor color;
};

// Each row samples the pixels that tell its shape from the others: corners for the box, both lines
// of a double line, and the first pixel inside, which must still be background.
TEST(LabelPaint, BevelShapesAndBorder)
{
    const int w = 40;
    const int h = 20;
    struct TCase
    {
        const char *name;
        TqorBevelStyle bevel;
        TqorBevelShape shape;
        TBorderStyle borderStyle;
        std::vector<TPixel> pixels;
        QPoint textTopLeft; // with the default insets of 2
    };
    // The text corner is the inset of 2 plus the lines drawn on that side. A box adds 1 (3, 3), a
    // box with border 2 (4, 4), a frame 2 (4, 4); a top line moves only the top to 4, and right or
    // bottom lines leave (2, 2). The border lies inside a lowered bevel but outside a raised one.
    // In a box the bottom left corner has the colour of the left side, the top right corner that
    // of the right side.
    const std::vector<TCase> cases = {
        {"default: lowered box",
         bvLowered,
         bsBox,
         bsNone,
         {{0, 0, shadow}, {0, h - 1, shadow}, {w - 1, 0, highlight}, {w - 1, h - 1, highlight}, {1, 1, background}},
         {3, 3}},
        {"raised box",
         bvRaised,
         bsBox,
         bsNone,
         {{0, 0, highlight}, {w - 1, 0, shadow}, {w - 1, h - 1, shadow}, {0, h - 1, highlight}},
         {3, 3}},
        {"lowered box with border",
         bvLowered,
         bsBox,
         bsSingle,
         {{0, 0, shadow}, {1, 1, border}, {w - 2, h - 2, border}, {w - 1, h - 1, highlight}, {2, 2, background}},
         {4, 4}},
        {"raised box with border",
         bvRaised,
         bsBox,
         bsSingle,
         {{0, 0, border}, {1, 1, highlight}, {w - 2, h - 2, shadow}, {w - 1, h - 1, border}, {2, 2, background}},
         {4, 4}},
        {"frame",
         bvLowered,
         bsFrame,
         bsNone,
         {{0, 0, shadow}, {1, 1, highlight}, {w - 2, h - 2, shadow}, {w - 1, h - 1, highlight}, {2, 2, background}},
         {4, 4}},
        {"top line", bvLowered, bsTopLine, bsNone, {{5, 0, shadow}, {5, 1, highlight}, {5, 2, background}}, {2, 4}},
        {"bottom line",
         bvLowered,
         bsBottomLine,
         bsNone,
         {{5, h - 2, shadow}, {5, h - 1, highlight}, {5, h - 3, background}},
         {2, 2}},
        {"left line", bvLowered, bsLeftLine, bsNone, {{0, 5, shadow}, {1, 5, highlight}, {2, 5, background}}, {4, 2}},
        {"right line",
         bvLowered,
         bsRightLine,
         bsNone,
         {{w - 2, 5, shadow}, {w - 1, 5, highlight}, {w - 3, 5, background}},
         {2, 2}},
        {"raised right line", bvRaised, bsRightLine, bsNone, {{w - 2, 5, highlight}, {w - 1, 5, shadow}}, {2, 2}},
        {"border without bevel",
         bvNone,
         bsBox,
         bsSingle,
         {{0, 0, border}, {w - 1, h - 1, border}, {w / 2, 0, border}, {1, 1, background}},
         {3, 3}},
        {"nothing", bvNone, bsBox, bsNone, {{0, 0, background}, {w - 1, h - 1, background}}, {2, 2}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TLabelOnForm f;
        f.label->SetBevel(c.bevel);
        f.label->SetBevelstyle(c.shape);
        f.label->SetBorderStyle(c.borderStyle);
        f.label->SetBorderColor(border);
        const QImage picture = f.Picture();
        for (const TPixel &p : c.pixels) {
            SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
            EXPECT_EQ(picture.pixelColor(p.x, p.y), p.color);
        }
        // No text is set, so the rectangle's corner has to follow from bevel, border and insets
        // alone.
        EXPECT_EQ(f.label->TextRect().topLeft(), c.textTopLeft);
    }
}

TEST(LabelPaint, DefaultsAreALoweredBoxWithInsetsOfTwo)
{
    TQORLabel label;
    EXPECT_EQ(label.Bevel(), bvLowered);
    EXPECT_EQ(label.Bevelstyle(), bsBox);
    EXPECT_EQ(label.BorderStyle(), bsNone);
    EXPECT_EQ(label.StartLeft(), 2);
    EXPECT_EQ(label.StartTop(), 2);
    EXPECT_FALSE(label.Gradient());
    EXPECT_FALSE(label.Transparent());
    EXPECT_EQ(label.GroupIndex(), 0);
}

// Without a bevel only the border takes room, so the text corner is 1 + 4 = 5 in both directions.
TEST(LabelPaint, DialogStyleDrawsAGreyRectangleWithTheTextFourPixelsIn)
{
    TLabelOnForm f;
    f.label->SetBevel(bvNone);
    f.label->SetBorderStyle(bsSingle);
    f.label->SetBorderColor(QColor(Qt::gray));
    f.label->SetStartLeft(4);
    f.label->SetStartTop(4);
    f.label->setText(QStringLiteral("Name"));
    const QImage picture = f.Picture();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::gray));
    EXPECT_EQ(picture.pixelColor(39, 19), QColor(Qt::gray));
    // The text starts 4 pixels inside the one-pixel border.
    EXPECT_EQ(f.label->TextRect().topLeft(), QPoint(5, 5));
    // Columns 1 to 4 between border and text must be untouched over the inner rows 1 to 18. ASSERT
    // ends the test at the first wrong pixel instead of reporting up to 72 of them.
    for (int x = 1; x < 5; ++x) {
        for (int y = 1; y < 19; ++y)
            ASSERT_EQ(picture.pixelColor(x, y), background) << x << "," << y;
    }
    // Which pixels the letters cover depends on the font, so one changed pixel inside the border
    // is enough.
    bool textDrawn = false;
    for (int x = 5; x < 39 && !textDrawn; ++x) {
        for (int y = 5; y < 19 && !textDrawn; ++y)
            textDrawn = picture.pixelColor(x, y) != background;
    }
    EXPECT_TRUE(textDrawn);
}

// A row's colour is start + (end - start) * row / height for each channel. Row 0 is the pure start
// colour, and the end colour would belong to row number height, which is never drawn.
TEST(LabelPaint, GradientRowsRoundHalvesToEven)
{
    struct TCase
    {
        const char *name;
        int height;
        QColor start;
        QColor end;
        std::vector<QColor> rows;
    };
    // First case, row 1: 255 - 255 * 1 / 3 = 170. Second case, row 1 of 2: the channels are 0.5,
    // 1.5 and 2.5, and rounding halves up would give 1, 2, 3 instead of 0, 2, 2.
    const std::vector<TCase> cases = {
        {"white to black over 3 rows; black falls below the label", 3, QColor(255, 255, 255), QColor(0, 0, 0),
         {QColor(255, 255, 255), QColor(170, 170, 170), QColor(85, 85, 85)}},
        {"halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2", 2, QColor(0, 0, 0), QColor(1, 3, 5),
         {QColor(0, 0, 0), QColor(0, 2, 2)}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TLabelOnForm f;
        f.label->SetBevel(bvNone);
        f.label->setGeometry(0, 0, 10, c.height);
        f.label->SetColor(c.start);
        f.label->SetColorGradient(c.end);
        f.label->SetGradient(true);
        const QImage picture = f.Picture();
        // Stops here if the height differs, because c.rows has one entry per expected row and is
        // indexed without a check.
        ASSERT_EQ(picture.height(), c.height);
        for (int row = 0; row < c.height; ++row)
            EXPECT_EQ(picture.pixelColor(5, row), c.rows[size_t(row)]) << "row " << row;
    }
}

// The form is grabbed rather than the label, so that the form's own colour can show through where
// the label paints nothing.
TEST(LabelPaint, TransparentLabelFillsNothing)
{
    QWidget form;
    form.setAutoFillBackground(true);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    form.setPalette(palette);
    auto *label = new TQORLabel(&form);
    label->setGeometry(0, 0, 40, 20);
    label->SetBevel(bvNone);
    label->SetColor(QColor(200, 0, 0));
    label->SetTransparent(true);
    form.resize(40, 20);
    EXPECT_EQ(form.grab().toImage().pixelColor(20, 10), QColor(1, 2, 3));
    // The label's colour was set before it became transparent and must still be there when it is
    // filled again.
    label->SetTransparent(false);
    EXPECT_EQ(form.grab().toImage().pixelColor(20, 10), QColor(200, 0, 0));
}

// The insets count from the edge the text is aligned to. Left alignment starts at 3, right
// alignment ends at 100 - 3 = 97, and centred text keeps the full width from 0 to 100 and ignores
// the left inset.
TEST(LabelPaint, TextPlacementFollowsTheAlignment)
{
    const int h = 40;
    struct TCase
    {
        const char *name;
        Qt::Alignment alignment;
    };
    const TCase cases[] = {
        {"left, top", Qt::AlignLeft | Qt::AlignTop},
        {"right, centre", Qt::AlignRight | Qt::AlignVCenter},
        {"centre, bottom", Qt::AlignHCenter | Qt::AlignBottom},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TLabelOnForm f;
        f.label->SetBevel(bvNone);
        f.label->setGeometry(0, 0, 100, h);
        f.label->setText(QStringLiteral("Text"));
        f.label->setAlignment(c.alignment);
        f.label->SetStartLeft(3);
        f.label->SetStartTop(5);
        const QRect r = f.label->TextRect();
        // Taken from the label's own font, so the expected rows hold for any font. With a height
        // of 15, centred text starts at (40 - 15) / 2 = 12 and bottom text at 40 - 15 - 5 = 20.
        const int textHeight = f.label->fontMetrics().height();
        if (c.alignment & Qt::AlignLeft)
            EXPECT_EQ(r.left(), 3);
        else
            EXPECT_EQ(r.left(), 0);
        // left() + width() is the edge just past the rectangle; QRect::right() would be one less.
        EXPECT_EQ(r.left() + r.width(), (c.alignment & Qt::AlignRight) ? 97 : 100);
        if (c.alignment & Qt::AlignTop)
            EXPECT_EQ(r.top(), 5);
        else if (c.alignment & Qt::AlignVCenter)
            EXPECT_EQ(r.top(), (h - textHeight) / 2);
        else
            EXPECT_EQ(r.top(), h - textHeight - 5);
    }
}

TEST(LabelPaint, ClickGivesTheFocusToTheBuddy)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *label = new TQORLabel(&form);
    label->setText(QStringLiteral("Name"));
    auto *other = new QLineEdit(&form);
    auto *buddy = new QLineEdit(&form);
    layout->addWidget(label);
    layout->addWidget(other);
    layout->addWidget(buddy);
    label->setBuddy(buddy);
    form.show();
    form.activateWindow();
    // hasFocus() is true only in the active window, so without activation the checks below would
    // say nothing about the label.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The focus starts on a third widget, so the buddy can only have it through the click.
    other->setFocus();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(buddy->hasFocus());

    // Disabling the focused buddy takes its focus away, so it is put on the other field again
    // before the second click.
    buddy->setEnabled(false);
    other->setFocus();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(other->hasFocus()) << "a disabled buddy cannot take it";
}

} // namespace
