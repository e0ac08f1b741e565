#pragma once
// What the backup and restore dialogs have done to a database: by default
// TQORIbDb's own Backup and Restore, with the same arguments. The dialogs
// reach them only through this class, so that a test can put an operation
// in that fails the way a broken disk or server would.

#include "framework/db/database/tqoribdb.h"

class TBackupOperation
{
public:
    virtual ~TBackupOperation() = default;

    virtual bool Backup(TQORIbDb &database, const QString &fileName, int mediaType, int step,
                        TQORProgressStatus *status, bool validate, int compressionLevel, QStringList *log,
                        const QString &password);
    virtual bool Restore(TQORIbDb &database, const QString &fileName, TRestoreType restoreType, int step,
                         TQORProgressStatus *status, const QString &extraOptions, bool silent, int validateMode,
                         QStringList *log, const QString &password);
};
