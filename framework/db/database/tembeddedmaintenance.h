#pragma once
// Maintenance of a local database through the services manager of this
// process's own engine, which holds the database file exclusively.

#include "framework/db/database/idatabasemaintenance.h"

#include <QByteArray>

#include <functional>

class TQORIbDb;

class TEmbeddedMaintenance : public IDatabaseMaintenance
{
public:
    explicit TEmbeddedMaintenance(TQORIbDb &db) : FDb(db) {}

    TOutcome Backup(const QString &fileName, QStringList *log) override;
    // Backs the database up into the tool file FileName and hands its
    // bytes to Piece as the engine writes them, so that they are worked on
    // while the backup runs. (The engine could send them without a file,
    // through its output channel, but that moves them in pieces of about a
    // kilobyte at a third of the speed of its file.) Whole (when set) is
    // called once, in the calling thread, as soon as the engine has written
    // the whole file without a failure, while Piece may still be behind.
    TOutcome BackupFollowed(const QString &fileName, const std::function<void(const QByteArray &piece)> &piece,
                            QStringList *log, const std::function<void()> &whole = {});
    // Only "-NO_VALIDITY" is known.
    QString UnsupportedOption(const QStringList &options) const override;
    // A restore that replaces the database is proven first (RestoreProven).
    TOutcome Restore(const QString &fileName, const TRestoreRun &run, QStringList *log) override;
    bool SwitchMode(int action) override;

    // Restores the tool file FileName into a new file in a private folder
    // beside the database, opens and validates that, then drops it (Verify)
    // or gives it the database's mode and renames it over the database. Raises Exception on failure; the database is untouched
    // then. Options: restore flags (TIBRestoreService) besides "create";
    // VerboseLog (may be null) receives the restore's output. False, with
    // the database untouched, when Cancelled (may be empty) answered true
    // before the rename.
    bool RestoreProven(const QString &fileName, bool rt8k, quint32 options, bool verify, QStringList *verboseLog,
                       const std::function<bool()> &cancelled = {});

    // The start of the names of such new files beside the database at
    // DatabasePath.
    static QString SiblingPrefix(const QString &databasePath);
    // A free name of that kind beside the database at DatabasePath, for a
    // database that the engine is to create there; raises when the folder
    // takes no new file.
    static QString NewSiblingName(const QString &databasePath);
    // A new folder of that kind, for the owner only.
    static QString NewSiblingFolder(const QString &databasePath);

private:
    TQORIbDb &FDb;
};
