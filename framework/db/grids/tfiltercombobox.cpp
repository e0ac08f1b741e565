/*
 * Offers key presses to the OnKeyDown callback before the combo box handles them, and reports
 * through OnExit when the focus leaves. Both the box and its inner line edit are watched, since
 * either can receive the events.
 */
#include "framework/db/grids/tfiltercombobox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

TFilterComboBox::TFilterComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("FilterComboBox"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(10);
    setFrame(false);
    // Typed keys reach the line edit first; Tab would move the focus.
    lineEdit()->installEventFilter(this);
    hide();
    resize(0, height());
}

bool TFilterComboBox::TakeKey(QEvent *e)
{
    // Without a callback, or when it returns false, the key goes on to normal handling.
    if (e->type() != QEvent::KeyPress || !OnKeyDown)
        return false;
    return OnKeyDown(static_cast<QKeyEvent *>(e));
}

bool TFilterComboBox::event(QEvent *e)
{
    if (TakeKey(e))
        return true;
    return QComboBox::event(e);
}

bool TFilterComboBox::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == lineEdit()) {
        if (TakeKey(e))
            return true;
        if (e->type() == QEvent::FocusOut) {
            const auto *focus = static_cast<QFocusEvent *>(e);
            // Opening the drop-down list or passing the focus between box and line edit does not
            // count as leaving.
            if (focus->reason() != Qt::PopupFocusReason && !hasFocus() && OnExit)
                OnExit();
        }
    }
    return QComboBox::eventFilter(watched, e);
}

void TFilterComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason && !lineEdit()->hasFocus() && OnExit)
        OnExit();
}
