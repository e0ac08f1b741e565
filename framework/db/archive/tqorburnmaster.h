#pragma once
// The disc-writing component: finds its engine by name in BurnMasterList,
// makes it on first use and writes folders to a disc through it.
//
// Without a registered engine nothing can be written: EnsureEngine raises
// "Kein BurnMaster gewählt". Drive choices are remembered as the drive's
// identification, also before an engine exists, and applied to it when it
// is made. Errors are raised as Exception.

#include "framework/db/archive/tqorburnengine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class TqorBurnMaster : public QObject
{
    Q_OBJECT

public:
    explicit TqorBurnMaster(QObject *owner = nullptr);

    // The engine's name: the made engine's, else the stored one. Setting a
    // registered name takes its class (an engine of another name or class
    // is freed); an unknown name is kept without class and frees the engine.
    QString BurnMaster() const { return FName; }
    void SetBurnMaster(const QString &name);

    // Makes the engine when missing; raises "Kein BurnMaster gewählt" when
    // no class is chosen.
    TqorBurnEngine &EnsureEngine();
    // The made engine, or nullptr.
    TqorBurnEngine *Engine() const { return FEngine; }

    // The drives as drive letter + ": " + description.
    void ListDrives(QStringList &strings);
    int DriveCount();
    const TBurnDrive &Drive(int index);
    // -1 without engine or with no current drive.
    int DriveIndex();
    void SetDriveIndex(int index);
    // The current drive's identification, or the remembered text without
    // engine. Setting remembers it and makes the first drive with that
    // identification (letter case ignored) current.
    QString DriveName();
    void SetDriveName(const QString &name);

    void PrepareDisc();
    void AddFolder(const QString &path, bool recursive);
    // CheckMedium(rmfWritable); then, unless the engine is busy, writes.
    void Burn(const QString &volumeLabel, bool finalize, bool eject, bool verify);
    // Waits until the current drive holds a medium of the kind Flag, asking
    // through OnWaitCD. Raises "Kein Brenner ausgewählt" without a current
    // drive, "Keine Disk eingelegt: <kind>" without OnWaitCD, and
    // "Brennvorgang durch Benutzer abgebrochen." when the user gives up.
    void CheckMedium(TMediaFlag flag);

    std::function<void(QObject *sender, qint64 position, qint64 total)> OnProgress;
    // Abort starts as true; the handler clears it to try again.
    std::function<void(QObject *sender, TMediaFlag flag, bool &abort)> OnWaitCD;
    std::function<void(QObject *sender, const QString &status)> OnStatus;

private:
    void FreeEngine();

    QString FName;
    const TBurnEngineClass *FClass = nullptr;
    QPointer<TqorBurnEngine> FEngine;
    QString FDriveName;
};
