#pragma once
// The finish line of the start-up figures, shared by the program's side and
// the plain side: once the first paint of a window that Watched accepts has
// been handled (its styling included), the process says "painted" and ends
// the ordinary way, so that the database is closed as after any run.

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <functional>

class TFirstPaint : public QObject
{
public:
    explicit TFirstPaint(std::function<bool(const QWidget &window)> watched = nullptr)
        : FWatched(std::move(watched))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && (!FWatched || FWatched(*static_cast<QWidget *>(watched)->window()))) {
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("painted\n");
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<bool(const QWidget &window)> FWatched;
};
