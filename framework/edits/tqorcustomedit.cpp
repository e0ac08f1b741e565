/*
 * Drops a single printable character that is no digit, while Backspace, other control characters
 * and Ctrl combinations go on to QLineEdit.
 */
#include "framework/edits/tqorcustomedit.h"

#include <QKeyEvent>

TQORCustomEdit::TQORCustomEdit(QWidget *parent) : QLineEdit(parent) {}

void TQORCustomEdit::keyPressEvent(QKeyEvent *event)
{
    if (FNumbersOnly && !(event->modifiers() & Qt::ControlModifier)) {
        const QString typed = event->text();
        if (typed.size() == 1 && typed[0].isPrint() && !typed[0].isDigit()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
