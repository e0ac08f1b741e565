/*
 * Defines the process-wide section prefix, empty until start-up sets it.
 */
#include "framework/db/tibvaluelist.h"

QString ValueListSectionPrefix;
