/*
 * Defines the process-wide service pointer, null until something sets it.
 */
#include "framework/qorshortmessagetlb.h"

IQORShortMessage *ShortMessage = nullptr;
