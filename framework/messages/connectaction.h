#pragma once
// Handlers that must not let an exception out: the event handlers behind the
// application's guard and the actions' handlers.
//
// An exception a handler lets out is shown in the standard error box
// (ShowException); EAbort, an operation that ended on purpose and has told
// its user already, ends it silently. Actions need this inside their slot:
// Qt's action dispatch (QAction::activate, the tool buttons and menus that
// call it) is not built to be unwound, and an exception that passed through
// it to the application's guard would leave Qt's own bookkeeping behind.

#include "framework/messages/qormsgdlg.h"
#include "platform/vcl/eabort.h"

#include <QAction>

#include <exception>

// Runs Work; false when it raised (and the exception was dealt with).
template <class TWork>
bool RunGuarded(TWork &&work)
{
    try {
        work();
        return true;
    } catch (const EAbort &) {
        // Its user was told already.
    } catch (const std::exception &e) {
        ShowException(e);
    }
    return false;
}

template <class TReceiver>
void ConnectAction(QAction *action, TReceiver *receiver, void (TReceiver::*handler)())
{
    QObject::connect(action, &QAction::triggered, receiver,
                     [receiver, handler] { RunGuarded([receiver, handler] { (receiver->*handler)(); }); });
}
