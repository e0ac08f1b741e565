#pragma once
// Restores a backup file of the server into a database on the same server.

#include "platform/ibx/tibbackuprestoreservice.h"

class TIBRestoreService : public TIBBackupRestoreService
{
    Q_OBJECT
public:
    // Flags of Options. Without Replace the task fails when the database
    // file exists, so that nothing is overwritten by accident.
    enum TRestoreOption : quint32 {
        NoValidity = 0x0400,  // restore data that breaks its column checks
        Replace = 0x1000,     // overwrite an existing database
        CreateNewDB = 0x2000, // create the database; an existing file ends the task
    };

    using TIBBackupRestoreService::TIBBackupRestoreService;

    quint32 Options() const { return FOptions; }
    void SetOptions(quint32 options) { FOptions = options; }
    // Page size of the new database; 0 keeps that of the backup.
    int PageSize() const { return FPageSize; }
    void SetPageSize(int size) { FPageSize = size; }

protected:
    void SetServiceStartOptions() override;

private:
    quint32 FOptions = CreateNewDB;
    int FPageSize = 0;
};
