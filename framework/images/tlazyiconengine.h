#pragma once
// An icon whose pictures are made when it is first drawn or asked for a
// pixmap: a window can hand every action its icon at creation and decode
// only the images it shows. Make runs once per engine and its copies; the
// icon it returns then answers every request (sizes, modes, states) as if it
// had been set directly. Asked whether it is null, the icon says no without
// making anything, so Make must give an icon with a picture.

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <memory>

class TLazyIconEngine : public QIconEngine
{
public:
    explicit TLazyIconEngine(std::function<QIcon()> make);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine *clone() const override;

private:
    // Shared by the copies Qt makes of an icon, so that they make it once.
    struct TMade
    {
        std::function<QIcon()> Make;
        QIcon Icon;
        bool Done = false;
    };

    explicit TLazyIconEngine(std::shared_ptr<TMade> made);
    const QIcon &Icon() const;

    std::shared_ptr<TMade> FMade;
};
