#pragma once
// Driving the program-information dialogs, which open from menus and from
// mnemonic keys: both let the event loop run before the window is shown, and
// a mnemonic clicks its button only after the button's press animation.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace infotest {

// Drives the next modal window of kind TWindow once it is shown; the check
// is repeated on later rounds of the event loop (at most Rounds). The
// result turns true once Drive ran. A window that Drive leaves open fails
// the test and is closed.
template <typename TWindow>
std::shared_ptr<bool> DriveWhenShown(const std::function<void(TWindow *)> &drive, int rounds = 1000)
{
    auto driven = std::make_shared<bool>(false);
    std::shared_ptr<std::function<void(int)>> check = std::make_shared<std::function<void(int)>>();
    *check = [drive, driven, weak = std::weak_ptr<std::function<void(int)>>(check)](int left) {
        QPointer<TWindow> window = qobject_cast<TWindow *>(QApplication::activeModalWidget());
        if (!window) {
            if (left <= 0) {
                ADD_FAILURE() << "no window of the expected kind is shown";
            } else if (auto again = weak.lock()) {
                QTimer::singleShot(0, [again, left] { (*again)(left - 1); });
            }
            return;
        }
        *driven = true;
        drive(window);
        if (window && window->isVisible()) {
            ADD_FAILURE() << "the window was left open";
            window->done(-1);
        }
    };
    QTimer::singleShot(0, [check, rounds] { (*check)(rounds); });
    return driven;
}

// Makes Window the active window, so that its shortcuts and mnemonics work.
inline void Activate(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// Presses Alt+Key in Window and lets the button's press animation end, so
// that its click (and any modal window it opens) has run.
inline void PressMnemonic(QWidget *window, Qt::Key key, const std::shared_ptr<bool> &done)
{
    QTest::keyClick(window, key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&done] { return *done; }));
}

} // namespace infotest
