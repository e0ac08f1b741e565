/*
 * Keeps notification windows in the order they were made and stacks the visible ones upwards from
 * the bottom-right corner. Show appends a window and PopupWaiting shows as many as the limit
 * allows. When one closes, WindowClosed takes it out of the list, Restack moves the others and
 * PopupWaiting fills the free place. Hidden windows in the list are the waiting ones.
 */
#include "framework/notify/talertwindowmanager.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int Gap = 4;

QRect ScreenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

TAlertWindowManager::TAlertWindowManager(QObject *parent) : QObject(parent) {}

TAlertWindowManager::~TAlertWindowManager()
{
    // The windows have no parent widget, so they are deleted here, while the manager they refer to
    // still exists.
    for (const QPointer<TAlertWindow> &window : std::as_const(FWindows))
        delete window.data();
}

TAlertWindow *TAlertWindowManager::Show(const QString &Caption, const QString &Text, int ImageIndex)
{
    auto *window = new TAlertWindow(*this, Caption, Text, ImageIndex);
    connect(window, &TAlertWindow::Closed, this, &TAlertWindowManager::WindowClosed);
    FWindows << window;
    PopupWaiting();
    return window;
}

QList<TAlertWindow *> TAlertWindowManager::Windows() const
{
    QList<TAlertWindow *> windows;
    for (const QPointer<TAlertWindow> &window : FWindows) {
        if (window)
            windows << window.data();
    }
    return windows;
}

void TAlertWindowManager::WindowClosed(TAlertWindow *Window)
{
    FWindows.removeAll(QPointer<TAlertWindow>(Window));
    Window->hide();
    // Deletion is deferred because this runs inside the window's own closeEvent.
    Window->deleteLater();
    Restack();
    PopupWaiting();
}

void TAlertWindowManager::PopupWaiting()
{
    int shown = 0;
    for (const QPointer<TAlertWindow> &window : std::as_const(FWindows)) {
        if (!window)
            continue;
        if (!window->isVisible()) {
            if (WindowMaxCount > 0 && shown >= WindowMaxCount)
                return;
            window->Popup(TargetFor(shown, window->size()));
        }
        ++shown;
    }
}

void TAlertWindowManager::Restack()
{
    int shown = 0;
    for (const QPointer<TAlertWindow> &window : std::as_const(FWindows)) {
        if (window && window->isVisible())
            window->SetTarget(TargetFor(shown++, window->size()));
    }
}

// The place of a window above ShownBelow shown windows.
QPoint TAlertWindowManager::TargetFor(int ShownBelow, const QSize &Size) const
{
    const QRect area = ScreenArea();
    // QRect::bottom() is the last row inside the area, hence the + 1 below. With bottom 767 the
    // stack starts at 763; above one window of 100 rows it continues at 659, and a window 80 high
    // gets y 580.
    int bottom = area.bottom() - Gap;
    int index = 0;
    for (const QPointer<TAlertWindow> &window : FWindows) {
        if (index == ShownBelow)
            break;
        if (window && window->isVisible()) {
            bottom -= window->height() + Gap;
            ++index;
        }
    }
    return QPoint(area.right() - Gap - Size.width() + 1, bottom - Size.height() + 1);
}
