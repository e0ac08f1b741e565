#pragma once
// The settings store in table VALUELIST of a database.

#include <QString>

// Put in front of every section name the store writes ("KVR": section
// "EINSTELLUNG" is stored as "KVREINSTELLUNG"); set by start-up.
extern QString ValueListSectionPrefix;
