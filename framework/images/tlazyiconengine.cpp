#include "framework/images/tlazyiconengine.h"

#include <QPaintDevice>
#include <QPainter>

TLazyIconEngine::TLazyIconEngine(std::function<QIcon()> make)
    : TLazyIconEngine(std::make_shared<TMade>(TMade{std::move(make), QIcon(), false}))
{
}

TLazyIconEngine::TLazyIconEngine(std::shared_ptr<TMade> made)
    : FMade(std::move(made))
{
}

const QIcon &TLazyIconEngine::Icon() const
{
    if (!FMade->Done) {
        FMade->Done = true;
        FMade->Icon = FMade->Make();
        FMade->Make = nullptr;
    }
    return FMade->Icon;
}

// Every size handed in here is already in device pixels: the made icon is
// asked at a ratio of 1, so that it does not scale a second time.
QPixmap TLazyIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return Icon().pixmap(size, 1.0, mode, state);
}

QPixmap TLazyIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    QPixmap result = pixmap(size * scale, mode, state);
    result.setDevicePixelRatio(scale);
    return result;
}

QSize TLazyIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return pixmap(size, mode, state).size();
}

void TLazyIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

QList<QSize> TLazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Icon().availableSizes(mode, state);
}

bool TLazyIconEngine::isNull()
{
    return false;
}

QString TLazyIconEngine::key() const
{
    return QStringLiteral("TLazyIconEngine");
}

QIconEngine *TLazyIconEngine::clone() const
{
    return new TLazyIconEngine(FMade);
}
