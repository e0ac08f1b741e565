#pragma once
// The keys and edit rules of the Windows controls the clerks come from, for
// every window of the program. The application object applies them around the
// delivery of each event, so that no form or control has to repeat them.
//
// Qt's own defaults differ: a dialog's default button takes Enter whatever has
// the focus, a mnemonic clicks its button only once a press animation ends,
// a line edit selects its text on entry only for Tab and shortcuts, and the
// data-aware edits' setText on entry drops that selection again.
//
// - Enter on a focused push or tool button presses that button, before the
//   form's Enter-as-Tab rule sees the key (Space does so by Qt already).
// - A button's "&" letter with Alt presses it at once.
// - A line edit the focus enters, by any means but a mouse click, shows its
//   whole text selected once its own focus handling is done, so that typing
//   replaces it: from another control, and as its window's first focus when
//   the window opens. Only the focus coming back to the same edit, when its
//   window gets the activation back (after a message box, another program)
//   or a pop-up closes, keeps the caret and selection it had.
// - A line edit the focus leaves for another control shows the start of its
//   text, and so does every edit without the focus once its window has
//   shown (and filled its controls) and whenever the program sets its text.

class QEvent;
class QObject;

class TControlRules
{
public:
    // Before Event goes to Receiver: true when a rule took the event, which
    // then goes nowhere else.
    static bool BeforeDelivery(QObject *receiver, QEvent *event);
    // After Receiver handled Event without an exception.
    static void AfterDelivery(QObject *receiver, QEvent *event);
};
