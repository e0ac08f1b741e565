#pragma once
// A data-aware edit with an exit handler, as form controls have one: OnExit
// runs after the focus really moved to another control (not when the window
// only lost the activation) and the edit wrote its text into the field; it
// gets the reason the focus moved (Tab or Enter, Shift+Tab, a click, ...). A
// text the edit refused keeps the focus and runs no OnExit. OnExit runs once
// the focus change is done, so that it may move the focus itself.

#include <QFocusEvent>
#include <QMetaObject>
#include <QPointer>

#include <functional>

template <class Base>
class TExitEdit : public Base
{
public:
    using Base::Base;

    std::function<void(Qt::FocusReason)> OnExit;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        // Throws when the text is refused: then there is no exit.
        Base::focusOutEvent(event);
        const Qt::FocusReason reason = event->reason();
        if (!OnExit || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return;
        QMetaObject::invokeMethod(
            this,
            [edit = QPointer<Base>(this), reason] {
                if (auto *self = static_cast<TExitEdit *>(edit.data()); self && self->OnExit)
                    self->OnExit(reason);
            },
            Qt::QueuedConnection);
    }
};
