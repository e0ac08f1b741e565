#pragma once
// The medium a folder lies on, as far as writing backups needs to know it:
// how much the user may still write there and whether it can be taken out.
// Behind an interface so that a test can give any medium, including one
// whose free space the system cannot tell.

#include <QString>

#include <optional>

class IStorageMedium
{
public:
    virtual ~IStorageMedium() = default;

    // Bytes available to the user at Path; no value when the system cannot
    // tell (a folder that does not exist, or one outside every mount point,
    // as the root of a container or a chroot can be). Unknown is not full.
    virtual std::optional<qint64> FreeSpace(const QString &path) const = 0;
    // Whether the medium of Path is clearly removable. Anything that cannot
    // be told counts as fixed.
    virtual bool IsRemovable(const QString &path) const = 0;
};
