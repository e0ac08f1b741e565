#pragma once
// An icon whose pictures are made when they are first drawn or asked for:
// a window can hand every action its icon at creation and decode only the
// pictures it shows. Each picture has its size and mode (Normal or
// Disabled) and is made once, shared by the copies Qt takes of the icon.
// Requests are answered as an icon with these pictures set directly would
// answer them: the smallest picture at least as large as asked for (else the
// largest), scaled down to fit; the other modes and the On state derived
// from them as Qt derives them. The icon is never null.

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <memory>
#include <vector>

class TLazyIconEngine : public QIconEngine
{
public:
    struct TPicture
    {
        QSize Size;
        QIcon::Mode Mode = QIcon::Normal;
        std::function<QImage()> Make;
    };

    explicit TLazyIconEngine(std::vector<TPicture> pictures);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine *clone() const override;

private:
    struct TMade
    {
        TPicture Picture;
        QPixmap Pixmap;
        bool Done = false;
    };
    using TPictures = std::vector<TMade>;

    explicit TLazyIconEngine(std::shared_ptr<TPictures> pictures);
    // The picture that answers Size in Mode; Derived when it is of another
    // mode and the style makes the asked look from it. Null without any.
    TMade *BestMatch(const QSize &size, QIcon::Mode mode, bool &derived) const;
    TMade *BestOfMode(const QSize &size, QIcon::Mode mode) const;

    std::shared_ptr<TPictures> FPictures;
};
