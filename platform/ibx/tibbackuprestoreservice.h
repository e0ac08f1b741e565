#pragma once
// What backup and restore tasks share: the database on the server, the
// backup file (a path on the server) and whether the task reports every step
// as a line of output.

#include "platform/ibx/tibcontrolservice.h"

class TIBBackupRestoreService : public TIBControlService
{
    Q_OBJECT
public:
    using TIBControlService::TIBControlService;

    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &name) { FDatabaseName = name; }
    QString BackupFile() const { return FBackupFile; }
    void SetBackupFile(const QString &file) { FBackupFile = file; }
    bool Verbose() const { return FVerbose; }
    void SetVerbose(bool value) { FVerbose = value; }

private:
    QString FDatabaseName;
    QString FBackupFile;
    bool FVerbose = false;
};
