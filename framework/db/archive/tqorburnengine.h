#pragma once
// A disc-writing engine: the part of a disc-burning library that the
// writing component (TqorBurnMaster) drives. No engine ships with the
// program; a module that brings one derives from this class and registers
// it in BurnMasterList (framework/db/archive/tburnmasterlist.h).
//
// The drive list is built on first use (Initialize): the engine is opened
// and asked for its drives; when that fails the list stays empty. With
// drives the first is current; an engine without drives takes its class
// out of the registry, so that it is not offered again.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

struct TBurnEngineClass;

// The kinds of medium a drive can hold.
enum TMediaFlag : quint8 { rmfBlank, rmfRW, rmfWritable };
// "leer", "wiederbeschreibbar", "beschreibbar".
QString MediaFlagName(TMediaFlag flag);

struct TBurnDrive
{
    QString DriveLetter;
    QString Description;
    // What the engine identifies the drive by; remembered between runs.
    QString Identification;
    // The kinds of the inserted medium, bit 1 << TMediaFlag.
    quint8 Media = 0;
    // The engine's own further state of the medium; a rewritable medium
    // counts only while it is clear.
    bool MediumInUse = false;

    bool Holds(TMediaFlag flag) const { return (Media & (1u << flag)) != 0; }
};

class TqorBurnEngine : public QObject
{
    Q_OBJECT

public:
    // Owner: the writing component. Class: the registry entry it was made
    // from (nullptr for none).
    TqorBurnEngine(QObject *owner, const TBurnEngineClass *engineClass);

    // The drives, built on first use.
    const QList<TBurnDrive> &Drives();
    // -1 when no drive is current.
    int DriveIndex();
    void SetDriveIndex(int index);

    virtual bool Busy() const = 0;
    // Reads the state of drive Index anew.
    virtual void RefreshDrive(int index) = 0;
    // Called before the user is asked to change the medium in drive Index.
    virtual void BeforeWaitForMedium(int index) = 0;
    virtual void Prepare() = 0;
    virtual void AddFolder(const QString &path, bool recursive) = 0;
    virtual void Write(const QString &volumeLabel, bool finalize, bool eject, bool verify) = 0;

    // Position and total in bytes; a status text.
    std::function<void(qint64 position, qint64 total)> OnProgress;
    std::function<void(const QString &status)> OnStatus;

protected:
    // Opens the engine's library; false when it cannot be used.
    virtual bool Open() = 0;
    // The drives of the system; an exception leaves the list empty.
    virtual QList<TBurnDrive> EnumerateDrives() = 0;
    // Lets a refreshed drive's state into the list.
    void UpdateDrive(int index, const TBurnDrive &drive);

private:
    void Initialize();

    const TBurnEngineClass *FClass;
    bool FInitialized = false;
    QList<TBurnDrive> FDrives;
    int FDriveIndex = -1;
};
