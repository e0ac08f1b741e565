#pragma once
// The process-wide source of message objects. Every message of the program
// asks this factory for a fresh object, so that the looks of all messages
// change in one place and tests can answer them from a script by putting
// their own factory in (and the previous one back afterwards).

#include "framework/messages/iqormsgdlg.h"

#include <functional>
#include <memory>

using TMsgDlgFactory = std::function<std::unique_ptr<IQORMsgDlg>()>;

// Creates a message object with all defaults; the caller owns it. Holds
// NewMsgDlgFormular (framework/messages/tqormsgdlgformular.h) from program start on.
// User-interface thread only.
extern TMsgDlgFactory MsgDlgFactory;
