#pragma once
// The process-wide short-message service. Null while no service exists; the
// service publishes itself at its creation (see framework/tdmqorshortmessage.h)
// and withdraws at its end. User-interface thread only.

#include "framework/iqorshortmessage.h"

extern IQORShortMessage *ShortMessage;
