/*
 * Writes a QString as UTF-8 between double quotes, escaping nothing inside.
 */
#include "tests/support/qstringprinter.h"

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
