#pragma once
// Driving modal windows from inside their own event loops, without real
// timers: a zero-delay call runs as soon as the window's loop starts.
//
// RunModal(show, drive) runs Show (which opens a modal window and returns
// its result) while Drive works the window. Inside Drive, DriveNextModal
// prepares the next window the driven one opens (the owner's edit form over
// a list, a message list over that form, a file dialog), and so on to any
// depth: each Drive runs inside the loop of its own window. A window of
// another kind, or one that its Drive leaves open, fails the test and is
// closed, so no test hangs.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <exception>
#include <functional>

namespace msgtest {

// Drive gets the next modal window once its event loop runs. Driven (when
// given) is set once Drive has run.
template <typename TWindow>
void DriveNextModal(const std::function<void(TWindow *)> &drive, bool *driven = nullptr)
{
    QTimer::singleShot(0, [drive, driven] {
        QWidget *active = QApplication::activeModalWidget();
        QPointer<TWindow> window = qobject_cast<TWindow *>(active);
        if (!window) {
            ADD_FAILURE() << "no window of the expected kind is shown";
            if (auto *other = qobject_cast<QDialog *>(active))
                other->done(-1);
            return;
        }
        try {
            drive(window);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the drive of the window failed: " << e.what();
        }
        if (driven)
            *driven = true;
        if (window && window->isVisible()) {
            ADD_FAILURE() << "the window was left open";
            static_cast<QDialog *>(window.data())->done(-1);
        }
    });
}

template <typename TWindow>
int RunModal(const std::function<int()> &show, const std::function<void(TWindow *)> &drive)
{
    bool driven = false;
    DriveNextModal<TWindow>(drive, &driven);
    const int result = show();
    EXPECT_TRUE(driven);
    return result;
}

} // namespace msgtest
