/*
 * Hands each call with unchanged arguments to the database object and returns its result, keeping
 * no state of its own.
 */
#include "framework/db/backupdialogs/tbackupoperation.h"

// An override replaces the whole operation: unless it calls this version, no backup is made and
// nothing is reported to status or log.
bool TBackupOperation::Backup(TQORIbDb &database, const QString &fileName, int mediaType, int step,
                              TQORProgressStatus *status, bool validate, int compressionLevel, QStringList *log,
                              const QString &password)
{
    return database.Backup(fileName, mediaType, step, status, validate, compressionLevel, log, password);
}

bool TBackupOperation::Restore(TQORIbDb &database, const QString &fileName, TRestoreType restoreType, int step,
                               TQORProgressStatus *status, const QString &extraOptions, bool silent,
                               int validateMode, QStringList *log, const QString &password)
{
    return database.Restore(fileName, restoreType, step, status, extraOptions, silent, validateMode, log, password);
}
