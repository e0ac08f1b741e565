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
    if (type == QEvent::Polish) {
        // Qt shows the end of a text given to an edit: without the focus the
        // edit shows its start, also of the text a dialog gives it as it opens.
        if (auto *edit = qobject_cast<QLineEdit *>(receiver)) {
            const auto showStart = [edit] {
                if (!edit->hasFocus() && !edit->hasSelectedText())
                    edit->setCursorPosition(0);
            };
            showStart();
            // setText puts the caret at the end, also of an unchanged text.
            QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, showStart);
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
