#include "framework/core/tqorapplication.h"

#include "framework/messages/connectaction.h"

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
    bool handled = false;
    return RunGuarded([&] { handled = application->QApplication::notify(receiver, event); }) && handled;
}
