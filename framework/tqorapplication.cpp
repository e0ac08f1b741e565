/*
 * Passes events on to Qt inside a guard: a std::exception escaping a handler is shown to the user,
 * and the event then counts as not handled.
 */
#include "framework/tqorapplication.h"

#include "framework/qormsgdlg.h"

#include <exception>

TQORApplication::TQORApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TQORApplication::notify(QObject *receiver, QEvent *event)
{
    return GuardedNotify(this, receiver, event);
}

bool TQORApplication::GuardedNotify(QApplication *application, QObject *receiver, QEvent *event)
{
    try {
        // The qualified call bypasses the virtual notify, which would otherwise lead back here
        // without end.
        return application->QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(e);
    }
    return false;
}
