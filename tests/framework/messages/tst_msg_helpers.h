#pragma once
// Shared by the message window tests: keys, the shown buttons, a clock that
// the test moves by hand, and the real message windows in place of the
// scripted ones. Modal windows are driven with tests/support/runmodal.h.

#include "framework/messages/qormsgdlgtlb.h"
#include "framework/core/tqorclock.h"
#include "framework/messages/tqormsgdlgformular.h"
#include "tests/support/runmodal.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace msgtest {

inline std::string Str(const QString &text)
{
    return text.toStdString();
}

inline void SendKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(widget, &release);
}

// The captions of the push buttons of Window that are shown, in their order
// on screen (left to right).
inline QStringList VisibleButtonCaptions(QWidget *window)
{
    QList<QPushButton *> buttons;
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(window) && !button->isFlat())
            buttons << button;
    }
    std::sort(buttons.begin(), buttons.end(), [window](QPushButton *a, QPushButton *b) {
        return a->mapTo(window, QPoint()).x() < b->mapTo(window, QPoint()).x();
    });
    QStringList captions;
    for (QPushButton *button : buttons)
        captions << button->text();
    return captions;
}

// Time that moves only when the test says so; ticks run synchronously.
class ManualClock : public TQORClock
{
public:
    ManualClock() : FPrevious(TQORClock::SetCurrent(this)) {}
    ~ManualClock() override { TQORClock::SetCurrent(FPrevious); }

    qint64 NowMSecs() const override { return FNow; }

    std::unique_ptr<QObject> StartTicks(int, TTick tick) override
    {
        auto handle = std::make_unique<QObject>();
        QObject *key = handle.get();
        FTicks[key] = std::move(tick);
        QObject::connect(key, &QObject::destroyed, [this, key] { FTicks.erase(key); });
        return handle;
    }

    // Moves time on by Ms and delivers one tick to every running ticker.
    void Advance(qint64 ms)
    {
        FNow += ms;
        const auto ticks = FTicks;
        for (const auto &[key, tick] : ticks) {
            if (FTicks.count(key))
                tick();
        }
    }

    int Tickers() const { return int(FTicks.size()); }

private:
    TQORClock *FPrevious;
    qint64 FNow = 1000000;
    std::map<QObject *, TTick> FTicks;
};

// The real message windows in place of the scripted stand-in while it lives.
class RealMessages
{
public:
    RealMessages() : FPrevious(std::exchange(MsgDlgFactory, NewMsgDlgFormular)) {}
    ~RealMessages() { MsgDlgFactory = std::move(FPrevious); }

private:
    TMsgDlgFactory FPrevious;
};

} // namespace msgtest
