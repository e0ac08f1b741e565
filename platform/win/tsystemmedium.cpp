/*
 * Answers both questions from the mounted volume that holds the path: the free space through
 * QStorageInfo, the removable flag from the kernel's sysfs entry for the volume's device.
 */
#include "platform/win/tsystemmedium.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

std::optional<qint64> TSystemMedium::FreeSpace(const QString &path) const
{
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    return storage.bytesAvailable();
}

bool TSystemMedium::IsRemovable(const QString &path) const
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return false;
    const QString device = QString::fromLocal8Bit(storage.device());
    // Volumes without a device node, such as network shares or tmpfs, count as fixed.
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // A partition's folder lies inside its disk's folder; the disk carries the flag.
    QString node = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(device).fileName()).canonicalFilePath();
    // For sdb1 the first round finds no flag in the partition's folder and moves up to sdb, which
    // has it. A device that sysfs does not know gives an empty path and skips the loop.
    for (int level = 0; level < 2 && !node.isEmpty(); ++level) {
        QFile flag(node + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
        node = QFileInfo(node).path();
    }
    return false;
}
