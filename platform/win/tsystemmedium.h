#pragma once
// The media of this machine, as the system reports them.

#include "platform/win/istoragemedium.h"

class TSystemMedium : public IStorageMedium
{
public:
    std::optional<qint64> FreeSpace(const QString &path) const override;
    // The system marks the block device of a removable medium so.
    bool IsRemovable(const QString &path) const override;
};
