#pragma once
// The process-wide short-message service. Null while no service exists; the
// service publishes itself at its creation (see framework/notify/tdmqorshortmessage.h)
// and withdraws at its end. User-interface thread only.

#include "framework/notify/iqorshortmessage.h"

extern IQORShortMessage *ShortMessage;
