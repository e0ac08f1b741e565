#pragma once
// The version of the database client library that this process has loaded.

#include <QString>

// The client library's own version text ("LI-V3.0.11.33637 Firebird 3.0");
// empty when the library gives none.
QString IBClientVersion();
