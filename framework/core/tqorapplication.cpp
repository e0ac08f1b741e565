#include "framework/core/tqorapplication.h"

#include "framework/messages/qormsgdlg.h"
#include "platform/vcl/eabort.h"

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
        return application->QApplication::notify(receiver, event);
    } catch (const EAbort &) {
        // An operation that ended on purpose; its user was told already.
    } catch (const std::exception &e) {
        ShowException(e);
    }
    return false;
}
