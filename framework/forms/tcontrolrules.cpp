#include "framework/forms/tcontrolrules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcutEvent>

namespace {

// Push and tool buttons; check boxes and radio buttons take no Enter.
QAbstractButton *PressableButton(QObject *receiver)
{
    auto *button = qobject_cast<QAbstractButton *>(receiver);
    if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return nullptr;
    return button->isEnabled() && button->isVisible() ? button : nullptr;
}

bool IsPlainEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Entered from another control of the window, not by the mouse.
bool SelectsOnEntry(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason
        || reason == Qt::OtherFocusReason;
}

// Only a window losing the activation (a message box, another program) or a
// pop-up keeps the focus where it was.
bool LeavesForAnotherControl(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

bool TControlRules::BeforeDelivery(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        QAbstractButton *button = PressableButton(receiver);
        if (button && button->hasFocus() && IsPlainEnter(static_cast<QKeyEvent *>(event))) {
            button->click();
            return true;
        }
    } else if (event->type() == QEvent::Shortcut) {
        QAbstractButton *button = PressableButton(receiver);
        if (button && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
            if (button->focusPolicy() & Qt::TabFocus)
                button->setFocus(Qt::ShortcutFocusReason);
            button->click();
            return true;
        }
    }
    return false;
}

void TControlRules::AfterDelivery(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        // Qt shows the end of a text given to an edit: once a window has
        // shown and filled its controls, an edit without the focus shows
        // the start of its text.
        auto *window = qobject_cast<QWidget *>(receiver);
        if (window && window->isWindow()) {
            for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
                if (!edit->hasFocus() && !edit->hasSelectedText())
                    edit->setCursorPosition(0);
            }
        }
        return;
    }
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return;
    auto *edit = qobject_cast<QLineEdit *>(receiver);
    if (!edit)
        return;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (type == QEvent::FocusIn) {
        if (SelectsOnEntry(reason) && edit->hasFocus() && edit->inputMask().isEmpty())
            edit->selectAll();
    } else if (LeavesForAnotherControl(reason) && !edit->hasFocus()) {
        edit->setCursorPosition(0);
    }
}
