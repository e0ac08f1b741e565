// Icons whose pictures are made when first drawn: nothing is made before,
// only the picture asked for is made, the copies Qt takes share it, and
// every answer is the one of an icon with the same pictures set directly.

#include "framework/images/tlazyiconengine.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <map>

namespace {

const struct
{
    int side;
    QIcon::Mode mode;
    Qt::GlobalColor colour;
} Pictures[] = {{16, QIcon::Normal, Qt::red},
                {16, QIcon::Disabled, Qt::gray},
                {24, QIcon::Normal, Qt::blue},
                {24, QIcon::Disabled, Qt::darkGray}};

QImage Filled(int side, Qt::GlobalColor colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QIcon Reference()
{
    QIcon icon;
    for (const auto &p : Pictures)
        icon.addPixmap(QPixmap::fromImage(Filled(p.side, p.colour)), p.mode);
    return icon;
}

// Counts how often each picture was made, by its colour.
QIcon Lazy(std::map<Qt::GlobalColor, int> &made)
{
    std::vector<TLazyIconEngine::TPicture> pictures;
    for (const auto &p : Pictures) {
        pictures.push_back({QSize(p.side, p.side), p.mode, [&made, p] {
                                ++made[p.colour];
                                return Filled(p.side, p.colour);
                            }});
    }
    return QIcon(new TLazyIconEngine(std::move(pictures)));
}

} // namespace

TEST(LazyIcon, MakesOnlyWhatIsAskedForAndAnswersAsADirectIcon)
{
    std::map<Qt::GlobalColor, int> made;
    const QIcon lazy = Lazy(made);
    const QIcon copy = lazy;
    EXPECT_FALSE(lazy.isNull());
    EXPECT_EQ(lazy.availableSizes(QIcon::Disabled), Reference().availableSizes(QIcon::Disabled));
    EXPECT_EQ(lazy.actualSize(QSize(20, 20)), QSize(20, 20));
    EXPECT_TRUE(made.empty()) << "sizes are known without making anything";

    // Drawn into a rectangle like any icon: only the 24-pixel disabled picture is made.
    QImage drawn(24, 24, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        copy.paint(&painter, QRect(0, 0, 24, 24), Qt::AlignCenter, QIcon::Disabled);
    }
    EXPECT_EQ(drawn.pixelColor(12, 12), QColor(Qt::darkGray));
    EXPECT_EQ(made, (std::map<Qt::GlobalColor, int>{{Qt::darkGray, 1}}));

    const QIcon reference = Reference();
    const struct
    {
        int side;
        QIcon::Mode mode;
        QIcon::State state;
    } cases[] = {{16, QIcon::Normal, QIcon::Off},   {16, QIcon::Disabled, QIcon::Off}, {24, QIcon::Normal, QIcon::Off},
                 {24, QIcon::Disabled, QIcon::Off}, {20, QIcon::Normal, QIcon::Off},   {32, QIcon::Disabled, QIcon::Off},
                 {12, QIcon::Active, QIcon::Off},   {24, QIcon::Selected, QIcon::Off}, {16, QIcon::Normal, QIcon::On}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " mode " << int(c.mode) << " state " << int(c.state));
        const QSize size(c.side, c.side);
        EXPECT_EQ(lazy.pixmap(size, c.mode, c.state).toImage(), reference.pixmap(size, c.mode, c.state).toImage());
        EXPECT_EQ(lazy.actualSize(size, c.mode, c.state), reference.actualSize(size, c.mode, c.state));
    }
    for (const auto &[colour, count] : made) {
        SCOPED_TRACE(int(colour));
        EXPECT_EQ(count, 1) << "each picture is made once";
    }
}
