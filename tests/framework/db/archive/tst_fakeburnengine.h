#pragma once
// A disc-writing engine for tests: one drive whose medium the test sets,
// recording what it was asked to write. Registered as "Fake" while a
// FakeBurnEngineRegistered lives.

#include "framework/db/archive/tburnmasterlist.h"
#include "framework/db/archive/tqorburnengine.h"

#include <QDir>
#include <QStringList>

class FakeBurnEngine : public TqorBurnEngine
{
public:
    using TqorBurnEngine::TqorBurnEngine;

    bool Busy() const override { return false; }
    void RefreshDrive(int index) override
    {
        TBurnDrive drive = Drives().at(index);
        drive.Media = Medium;
        UpdateDrive(index, drive);
    }
    void BeforeWaitForMedium(int) override { ++Waits; }
    void Prepare() override { ++Prepared; }
    void AddFolder(const QString &path, bool) override
    {
        Folders << path;
        FilesSeen = QDir(path).entryList(QDir::Files);
    }
    void Write(const QString &label, bool, bool eject, bool) override
    {
        Written = label;
        Ejected = eject;
    }

    quint8 Medium = 0;
    int Waits = 0;
    int Prepared = 0;
    QStringList Folders;
    // The files in the folder when it was added.
    QStringList FilesSeen;
    QString Written;
    bool Ejected = false;

protected:
    bool Open() override { return true; }
    QList<TBurnDrive> EnumerateDrives() override
    {
        return {{QStringLiteral("E"), QStringLiteral("Brenner"), QStringLiteral("usb-1"), 0, false}};
    }
};

inline const TBurnEngineClass FakeBurnEngineClass{
    [](QObject *owner, const TBurnEngineClass *c) { return new FakeBurnEngine(owner, c); }};

struct FakeBurnEngineRegistered
{
    FakeBurnEngineRegistered() { BurnMasterList().Register(QStringLiteral("Fake"), &FakeBurnEngineClass); }
    ~FakeBurnEngineRegistered() { BurnMasterList().UnregisterClass(&FakeBurnEngineClass); }
};
