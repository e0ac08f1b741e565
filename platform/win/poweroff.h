#pragma once
// Asks the session's manager to power the computer off. The request goes
// through systemd's login manager without forcing it: sessions of other users
// and applications that hold a shutdown inhibitor keep their say, so no open
// work elsewhere is lost. Tests put their own handler in: the real request is
// never made by a test.

#include <QString>

#include <functional>

// Returns true when the request was accepted; on refusal *Error (when given)
// receives the system's message.
using TPowerOffHandler = std::function<bool(QString *error)>;

bool RequestPowerOff(QString *error);

// Puts Handler in (empty: the system's request again) and returns the handler
// used before.
TPowerOffHandler SetPowerOffHandler(TPowerOffHandler handler);
