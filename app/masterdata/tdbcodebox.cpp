/*
 * Ties the lines of a drop-down list to a field's edit text and extends the keyboard search to
 * blanks. Key presses pass through a timer that decides whether Space belongs to a running search.
 */
#include "app/masterdata/tdbcodebox.h"

#include "platform/vcl/tfield.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

void TDBCodeBox::DataChange()
{
    const TField *field = Field();
    setCurrentIndex(field ? findText(field->EditText(), Qt::MatchExactly) : -1);
}

void TDBCodeBox::Change(int chosen)
{
    const TField *field = Field();
    // Choosing the line already shown writes nothing.
    if (!field || chosen < 0 || field->EditText() == itemText(chosen))
        return;
    WriteChoice(chosen, [this, chosen](TField &target) { target.SetEditText(itemText(chosen)); });
}

void TDBCodeBox::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool typed = plain && !event->text().isEmpty() && event->text().at(0).isPrint();
    if (!typed) {
        FTyping.invalidate();
        TDBComboBox::keyPressEvent(event);
        return;
    }
    const bool searching = FTyping.isValid() && FTyping.elapsed() <= QApplication::keyboardInputInterval();
    // Restarted only after searching is worked out, since the restart sets the elapsed time back
    // to zero.
    FTyping.start();
    if (event->key() == Qt::Key_Space && searching) {
        KeyboardSearch(event->text());
        event->accept();
        return;
    }
    TDBComboBox::keyPressEvent(event);
}

void TDBCodeBox::KeyboardSearch(const QString &text)
{
    // The list's own search, which the box uses for every other character
    // and which keeps the text typed so far.
    QAbstractItemView *list = view();
    // The search starts from the list's current row, so that is first set to the box's line.
    list->setCurrentIndex(model()->index(currentIndex(), modelColumn(), rootModelIndex()));
    list->keyboardSearch(text);
    const int row = list->currentIndex().row();
    if (row >= 0 && row != currentIndex()) {
        setCurrentIndex(row);
        // setCurrentIndex does not emit activated, so it is sent here as for a line picked by
        // hand.
        Q_EMIT activated(row);
    }
}
