/*
 * Adds the character-set repairs to the restore request that the base class builds.
 */
#include "framework/db/database/tqoribrestoreservice.h"

namespace {
// Restore items of the server's services interface.
constexpr quint8 spbResFixFssData = 13;
constexpr quint8 spbResFixFssMetadata = 14;
} // namespace

bool TqorIBRestoreService::FixFssMetadataStored() const
{
    // An empty value differs from the default as well, so a repair that was switched off is
    // stored.
    return FFixFssMetadata.compare(QLatin1String("ISO8859_1"), Qt::CaseInsensitive) != 0;
}

void TqorIBRestoreService::SetServiceStartOptions()
{
    // The base class fills the request first; the repair items follow.
    TIBRestoreService::SetServiceStartOptions();
    if (!FFixFssData.isEmpty())
        AddString(spbResFixFssData, FFixFssData);
    if (!FFixFssMetadata.isEmpty())
        AddString(spbResFixFssMetadata, FFixFssMetadata);
}
