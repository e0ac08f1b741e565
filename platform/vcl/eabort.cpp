/*
 * Provides the fixed message of EAbort and the function that throws it.
 */
#include "platform/vcl/eabort.h"

EAbort::EAbort()
    : Exception(QStringLiteral("Vorgang abgebrochen"))
{
}

void Abort()
{
    throw EAbort();
}
