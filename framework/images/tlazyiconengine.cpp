/*
 * Answers icon requests from a shared list of pictures whose images are made on demand. A request
 * goes through BestMatch, which picks an entry by area and mode; pixmap then runs that entry's
 * Make once, keeps the result, shrinks it to fit and lets the style derive a missing mode. paint
 * and scaledPixmap both go through pixmap, while actualSize and availableSizes read the declared
 * sizes and make nothing. Clones share the list, which is filled in the constructor and does not
 * grow afterwards, so the entry pointers passed around stay valid.
 */
#include "framework/images/tlazyiconengine.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

qint64 Area(const QSize &size)
{
    // Widened before multiplying, so large sizes do not overflow int.
    return qint64(size.width()) * size.height();
}

// The size Picture is shown in for a request of Size: never larger.
QSize Fitted(QSize picture, const QSize &size)
{
    // Shrinks with the aspect ratio kept: 48 x 32 asked for in 24 x 24 gives 24 x 16. A picture
    // that already fits keeps its size.
    if (!picture.isNull() && (picture.width() > size.width() || picture.height() > size.height()))
        picture.scale(size, Qt::KeepAspectRatio);
    return picture;
}

} // namespace

TLazyIconEngine::TLazyIconEngine(std::vector<TPicture> pictures)
    : FPictures(std::make_shared<TPictures>())
{
    for (TPicture &picture : pictures)
        FPictures->push_back({std::move(picture), QPixmap(), false});
}

TLazyIconEngine::TLazyIconEngine(std::shared_ptr<TPictures> pictures)
    : FPictures(std::move(pictures))
{
}

// Null when the list has no picture of this mode. Pictures are compared by area, not by side. With
// 16, 32 and 48 pixel squares and 24 x 24 asked (576), 32 replaces 16 because 256 is too small,
// and 48 then loses to 32 as the larger of two sufficient ones. For 64 x 64 none suffices and 48
// wins.
TLazyIconEngine::TMade *TLazyIconEngine::BestOfMode(const QSize &size, QIcon::Mode mode) const
{
    const qint64 asked = Area(size);
    TMade *best = nullptr;
    for (TMade &made : *FPictures) {
        if (made.Picture.Mode != mode)
            continue;
        if (!best) {
            best = &made;
            continue;
        }
        // The smallest that is still large enough, else the largest; of two
        // alike the later one, as a directly set icon chooses.
        const qint64 a = Area(made.Picture.Size);
        const qint64 b = Area(best->Picture.Size);
        qint64 chosen = std::max(a, b);
        if (chosen >= asked)
            chosen = a < asked ? b : b < asked ? a : std::min(a, b);
        if (chosen == a)
            best = &made;
    }
    return best;
}

TLazyIconEngine::TMade *TLazyIconEngine::BestMatch(const QSize &size, QIcon::Mode mode, bool &derived) const
{
    derived = false;
    if (TMade *own = BestOfMode(size, mode))
        return own;
    // Only a picture borrowed from Normal for another mode needs the style's treatment; a picture
    // set for the mode itself is shown as it is.
    derived = mode != QIcon::Normal;
    return BestOfMode(size, QIcon::Normal);
}

QPixmap TLazyIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    bool derived = false;
    TMade *made = BestMatch(size, mode, derived);
    if (!made)
        return QPixmap();
    if (!made->Done) {
        // Marked before the attempt, so a Make that yields a null image is not run again by later
        // requests.
        made->Done = true;
        made->Pixmap = QPixmap::fromImage(made->Picture.Make());
        // Releases whatever the function captured, since the pixmap is kept from here on.
        made->Picture.Make = nullptr;
    }
    QPixmap result = made->Pixmap;
    if (result.isNull())
        return result;
    const QSize shown = Fitted(result.size(), size);
    // shown already has the right proportions, so ignoring the ratio here just hits that exact
    // size.
    if (shown != result.size())
        result = result.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (derived) {
        QStyleOption option(0);
        option.palette = QGuiApplication::palette();
        // Derived from the scaled copy and not stored, so the shared pixmap keeps its Normal look.
        // A style that returns nothing leaves that look in place.
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, result, &option);
        if (!generated.isNull())
            result = generated;
    }
    return result;
}

QPixmap TLazyIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    QPixmap result = pixmap(size * scale, mode, state);
    result.setDevicePixelRatio(scale);
    return result;
}

QSize TLazyIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    bool derived = false;
    const TMade *made = BestMatch(size, mode, derived);
    // Uses the declared Size without making the picture, so it agrees with pixmap only if Make
    // returns an image of that size.
    return made ? Fitted(made->Picture.Size, size) : QSize();
}

void TLazyIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    // Asks in device pixels: a 16 x 16 rect on a device with ratio 2 requests 32 x 32 and draws it
    // into the same rect.
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

QList<QSize> TLazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    QList<QSize> sizes;
    if (state != QIcon::Off)
        return sizes;
    for (const TMade &made : *FPictures) {
        // Lists only pictures set for the mode itself; modes the style would derive report no
        // sizes.
        if (made.Picture.Mode == mode)
            sizes << made.Picture.Size;
    }
    return sizes;
}

bool TLazyIconEngine::isNull()
{
    return FPictures->empty();
}

QString TLazyIconEngine::key() const
{
    return QStringLiteral("TLazyIconEngine");
}

QIconEngine *TLazyIconEngine::clone() const
{
    return new TLazyIconEngine(FPictures);
}
