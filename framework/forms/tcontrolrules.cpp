#include "framework/forms/tcontrolrules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QVariant>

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

// The window losing the activation (a message box, another program) or a
// pop-up opening: the focus stays where it was and comes back to it.
bool LeavesWithWindow(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Set on an edit while the focus left it only with its window's activation
// or for a pop-up; it then comes back to the same edit and keeps the caret.
const char *const FocusComesBack = "TControlRules.FocusComesBack";

void SetComesBack(QLineEdit *edit, bool value)
{
    if (edit->property(FocusComesBack).isValid() != value)
        edit->setProperty(FocusComesBack, value ? QVariant(true) : QVariant());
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
        // Qt leaves the caret at the end of a text the program sets: an edit
        // without the focus shows its start, whenever its text is set. Text
        // typed in (the edit then counts as modified) keeps its caret.
        if (auto *edit = qobject_cast<QLineEdit *>(receiver)) {
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
                if (!edit->hasFocus() && !edit->isModified())
                    edit->setCursorPosition(0);
            });
        }
        return;
    }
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
    if (type == QEvent::Hide && !event->spontaneous()) {
        // A window closed (a dialog ended) is opened afresh next time.
        auto *window = qobject_cast<QWidget *>(receiver);
        if (window && window->isWindow()) {
            for (QLineEdit *edit : window->findChildren<QLineEdit *>())
                SetComesBack(edit, false);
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
        // Every entry but a mouse click and the focus coming back selects:
        // by Tab, Enter, a shortcut, code, and a window's first focus when
        // it opens or gets the activation.
        const bool comesBack = LeavesWithWindow(reason) && edit->property(FocusComesBack).isValid();
        SetComesBack(edit, false);
        if (reason != Qt::MouseFocusReason && !comesBack && edit->hasFocus() && edit->inputMask().isEmpty())
            edit->selectAll();
    } else if (LeavesWithWindow(reason)) {
        // A window being closed loses the activation as well; it keeps no
        // focus to come back to.
        SetComesBack(edit, !edit->window()->isHidden());
    } else {
        SetComesBack(edit, false);
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
    }
}
