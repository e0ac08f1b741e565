/*
 * Routes event delivery through RunGuarded and the two hooks of TControlRules, with the result
 * carried out of the lambda in a local variable.
 */
#include "framework/core/tqorapplication.h"

#include "framework/forms/tcontrolrules.h"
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
    return RunGuarded([&] {
        // True means the rules consumed the event: the receiver never sees it and AfterDelivery is
        // skipped.
        if (TControlRules::BeforeDelivery(receiver, event)) {
            handled = true;
            return;
        }
        // The qualified call bypasses the virtual notify, which would otherwise recurse into this
        // function.
        handled = application->QApplication::notify(receiver, event);
        TControlRules::AfterDelivery(receiver, event);
    }) && handled;
}
