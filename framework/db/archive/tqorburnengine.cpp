/*
 * Finds an engine's drives on first use and tracks which one is selected. Drives, DriveIndex and
 * SetDriveIndex run Initialize first; UpdateDrive does not, so before that it changes nothing.
 */
#include "framework/db/archive/tqorburnengine.h"

#include "framework/db/archive/tburnmasterlist.h"
#include "platform/vcl/exception.h"

QString MediaFlagName(TMediaFlag flag)
{
    switch (flag) {
    case rmfBlank:
        return QStringLiteral("leer");
    case rmfRW:
        return QStringLiteral("wiederbeschreibbar");
    case rmfWritable:
        // Leaves the switch for the final return, which also covers a value outside the
        // enumeration.
        break;
    }
    return QStringLiteral("beschreibbar");
}

TqorBurnEngine::TqorBurnEngine(QObject *owner, const TBurnEngineClass *engineClass)
    : QObject(owner), FClass(engineClass)
{
}

void TqorBurnEngine::Initialize()
{
    if (FInitialized)
        return;
    // Set before Open, so a nested call returns at once and a failed attempt is not repeated.
    FInitialized = true;
    FDrives.clear();
    FDriveIndex = -1;
    if (Open()) {
        try {
            FDrives = EnumerateDrives();
        } catch (const Exception &) {
            // An engine that cannot list its drives offers none.
            FDrives.clear();
        }
    }
    // The first drive is preselected. An engine without drives removes its class from the
    // registry, so later lookups no longer find it.
    if (!FDrives.isEmpty())
        FDriveIndex = 0;
    else if (FClass)
        BurnMasterList().UnregisterClass(FClass);
}

const QList<TBurnDrive> &TqorBurnEngine::Drives()
{
    Initialize();
    return FDrives;
}

int TqorBurnEngine::DriveIndex()
{
    Initialize();
    return FDriveIndex;
}

void TqorBurnEngine::SetDriveIndex(int index)
{
    Initialize();
    // With two drives, 0 and 1 are kept, while 2 or a negative index becomes -1, meaning no
    // selection.
    FDriveIndex = index >= 0 && index < FDrives.size() ? index : -1;
}

void TqorBurnEngine::UpdateDrive(int index, const TBurnDrive &drive)
{
    if (index >= 0 && index < FDrives.size())
        FDrives[index] = drive;
}
