#pragma once
// Backs a database up into a file on its server.

#include "platform/ibx/tibbackuprestoreservice.h"

class TIBBackupService : public TIBBackupRestoreService
{
    Q_OBJECT
public:
    // Flags of Options.
    enum TBackupOption : quint32 {
        NoGarbageCollection = 0x08, // leave old record versions alone while reading
    };

    using TIBBackupRestoreService::TIBBackupRestoreService;

    quint32 Options() const { return FOptions; }
    void SetOptions(quint32 options) { FOptions = options; }

protected:
    void SetServiceStartOptions() override;

private:
    quint32 FOptions = 0;
};
