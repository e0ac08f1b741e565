// Icons made when first drawn: nothing is made before, the copies Qt takes
// share the one made icon, and every answer is the made icon's own.

#include "framework/images/tlazyiconengine.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QPixmap Filled(int side, QColor colour)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

QIcon Reference()
{
    QIcon icon;
    icon.addPixmap(Filled(16, Qt::red), QIcon::Normal);
    icon.addPixmap(Filled(16, Qt::gray), QIcon::Disabled);
    icon.addPixmap(Filled(24, Qt::blue), QIcon::Normal);
    icon.addPixmap(Filled(24, Qt::darkGray), QIcon::Disabled);
    return icon;
}

} // namespace

TEST(LazyIcon, MadeOnceOnFirstUseAndAnswersAsTheMadeIcon)
{
    int made = 0;
    const QIcon lazy(new TLazyIconEngine([&made] {
        ++made;
        return Reference();
    }));
    const QIcon copy = lazy;
    EXPECT_FALSE(lazy.isNull());
    EXPECT_EQ(made, 0) << "nothing is made before it is drawn or asked for a picture";

    const QIcon reference = Reference();
    const struct
    {
        int side;
        QIcon::Mode mode;
    } cases[] = {{16, QIcon::Normal}, {16, QIcon::Disabled}, {24, QIcon::Normal}, {24, QIcon::Disabled},
                 {20, QIcon::Normal}, {32, QIcon::Disabled}, {12, QIcon::Active}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " mode " << int(c.mode));
        const QSize size(c.side, c.side);
        EXPECT_EQ(copy.pixmap(size, c.mode).toImage(), reference.pixmap(size, c.mode).toImage());
        EXPECT_EQ(copy.actualSize(size, c.mode), reference.actualSize(size, c.mode));
    }
    EXPECT_EQ(lazy.availableSizes(QIcon::Disabled), reference.availableSizes(QIcon::Disabled));

    // Drawn into a rectangle like any icon.
    QImage drawn(24, 24, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        lazy.paint(&painter, QRect(0, 0, 24, 24), Qt::AlignCenter, QIcon::Disabled);
    }
    EXPECT_EQ(drawn.pixelColor(12, 12), QColor(Qt::darkGray));
    EXPECT_EQ(made, 1) << "the icon and its copy share what was made";
}
