#pragma once
// Failing comparisons of texts print the text itself, not its bytes. Every
// test source sees this declaration first (the test build includes it), so
// GoogleTest finds it for every QString.

#include <QString>

#include <ostream>

void PrintTo(const QString &text, std::ostream *os);
