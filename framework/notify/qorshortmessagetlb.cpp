/*
 * Holds the process-wide service pointer, null until a service publishes itself.
 */
#include "framework/notify/qorshortmessagetlb.h"

IQORShortMessage *ShortMessage = nullptr;
