/*
 * Picks an engine class from the registry by name and passes drive queries, folders and writing on
 * to the single engine made from it. The stored name and class exist without an engine;
 * EnsureEngine turns them into one on demand, and the QPointer is the test for whether it exists.
 * Listing drives or adding a folder therefore may open the engine, while asking for the current
 * drive does not. Burn goes through CheckMedium first, which loops with the user until a fitting
 * medium is in.
 */
#include "framework/db/archive/tqorburnmaster.h"

#include "framework/db/archive/tburnmasterlist.h"
#include "platform/vcl/exception.h"

TqorBurnMaster::TqorBurnMaster(QObject *owner)
    : QObject(owner)
{
    // An empty registry has no default engine; asking it would raise.
    if (!BurnMasterList().IsEmpty()) {
        const TBurnMasterEntry &entry = BurnMasterList().FindBurnMaster(QString());
        FName = entry.Name;
        FClass = entry.Class;
    }
}

void TqorBurnMaster::SetBurnMaster(const QString &name)
{
    const TBurnMasterEntry *entry = BurnMasterList().Find(name);
    if (!entry) {
        FName = name;
        FClass = nullptr;
        FreeEngine();
        return;
    }
    // Compares against the old name and class, so it must run before they are overwritten. Setting
    // the same entry again keeps the engine and its drive list.
    if (FEngine && (entry->Name != FName || entry->Class != FClass))
        FreeEngine();
    FName = entry->Name;
    FClass = entry->Class;
}

void TqorBurnMaster::FreeEngine()
{
    // The QPointer becomes null by itself once the engine is deleted, and deleting a null pointer
    // does nothing, so this may be called without an engine.
    delete FEngine.data();
}

TqorBurnEngine &TqorBurnMaster::EnsureEngine()
{
    if (FEngine)
        return *FEngine;
    if (!FClass)
        throw Exception(QStringLiteral("Kein BurnMaster gewählt"));
    FEngine = FClass->Create(this, FClass);
    // The handlers look up OnProgress and OnStatus at the moment of the call, so callbacks set or
    // replaced after the engine was made still take effect.
    FEngine->OnProgress = [this](qint64 position, qint64 total) {
        if (OnProgress)
            OnProgress(this, position, total);
    };
    FEngine->OnStatus = [this](const QString &status) {
        if (OnStatus)
            OnStatus(this, status);
    };
    // Needs FEngine to be set already: without it SetDriveName would only store the text again and
    // select nothing.
    if (!FDriveName.isEmpty())
        SetDriveName(FDriveName);
    return *FEngine;
}

void TqorBurnMaster::ListDrives(QStringList &strings)
{
    strings.clear();
    for (const TBurnDrive &drive : EnsureEngine().Drives())
        strings << drive.DriveLetter + QStringLiteral(": ") + drive.Description;
}

int TqorBurnMaster::DriveCount()
{
    return int(EnsureEngine().Drives().size());
}

const TBurnDrive &TqorBurnMaster::Drive(int index)
{
    return EnsureEngine().Drives().at(index);
}

int TqorBurnMaster::DriveIndex()
{
    if (!FEngine)
        return -1;
    const int index = FEngine->DriveIndex();
    // An index outside the list counts as no drive: with two drives, 2 gives -1.
    return index >= -1 && index < FEngine->Drives().size() ? index : -1;
}

void TqorBurnMaster::SetDriveIndex(int index)
{
    EnsureEngine().SetDriveIndex(index);
}

QString TqorBurnMaster::DriveName()
{
    const int index = DriveIndex();
    if (!FEngine)
        return FDriveName;
    return index >= 0 ? FEngine->Drives().at(index).Identification : QString();
}

void TqorBurnMaster::SetDriveName(const QString &name)
{
    // Remembered even when no drive matches; the current drive then stays as it was and the name
    // is tried again on the next engine made.
    FDriveName = name;
    if (!FEngine)
        return;
    const QList<TBurnDrive> &drives = FEngine->Drives();
    for (int i = 0; i < drives.size(); ++i) {
        if (drives.at(i).Identification.compare(name, Qt::CaseInsensitive) == 0) {
            FEngine->SetDriveIndex(i);
            return;
        }
    }
}

void TqorBurnMaster::PrepareDisc()
{
    EnsureEngine().Prepare();
}

void TqorBurnMaster::AddFolder(const QString &path, bool recursive)
{
    EnsureEngine().AddFolder(path, recursive);
}

void TqorBurnMaster::Burn(const QString &volumeLabel, bool finalize, bool eject, bool verify)
{
    CheckMedium(rmfWritable);
    if (!EnsureEngine().Busy())
        EnsureEngine().Write(volumeLabel, finalize, eject, verify);
}

void TqorBurnMaster::CheckMedium(TMediaFlag flag)
{
    // Without a class the pointer stays null instead of calling EnsureEngine, so the caller gets
    // the message about the missing burner.
    TqorBurnEngine *engine = FEngine ? FEngine.data() : FClass ? &EnsureEngine() : nullptr;
    const int index = engine ? DriveIndex() : -1;
    if (!engine || engine->Drives().isEmpty() || index < 0)
        throw Exception(QStringLiteral("Kein Brenner ausgewählt"));
    for (;;) {
        engine->RefreshDrive(index);
        const TBurnDrive &drive = engine->Drives().at(index);
        // Media 6 has bits 2 and 4 set, so it holds rmfRW and rmfWritable. With MediumInUse set it
        // still passes for rmfWritable but not for rmfRW.
        if (drive.Holds(flag) && (flag != rmfRW || !drive.MediumInUse))
            return;
        if (!OnWaitCD)
            throw Exception(QStringLiteral("Keine Disk eingelegt") + QStringLiteral(": ") + MediaFlagName(flag));
        engine->BeforeWaitForMedium(index);
        bool abort = true;
        OnWaitCD(this, flag, abort);
        if (abort)
            throw Exception(QStringLiteral("Brennvorgang durch Benutzer abgebrochen."));
    }
}
