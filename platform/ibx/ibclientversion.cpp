#include "platform/ibx/ibclientversion.h"

#include <ibase.h>

#include <array>

QString IBClientVersion()
{
    // The library writes at most a short line; the buffer leaves room to spare.
    std::array<ISC_SCHAR, 256> buffer{};
    isc_get_client_version(buffer.data());
    buffer.back() = '\0';
    return QString::fromLatin1(buffer.data()).trimmed();
}
