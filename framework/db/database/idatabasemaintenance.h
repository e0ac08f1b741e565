#pragma once
// The maintenance work on a database that needs more than a connection:
// a backup into the backup tool's file, a restore from one, and switching the
// database between shut down and online. A local database is held
// exclusively by the engine of this process, so its work runs through the
// services manager of this process (TEmbeddedMaintenance); a database on a
// server is worked on by the server's tools gbak and gfix
// (TServerToolMaintenance).

#include <QString>
#include <QStringList>

#include <functional>

class IDatabaseMaintenance
{
public:
    enum class TOutcome {
        Done,
        NotStarted, // the tool could not be started
        Failed,     // the reasons are in the log (when given)
        Cancelled,  // TRestoreRun::Cancelled said so; nothing was replaced
    };

    // A restore run: into a page size of 8 KB or the backup's own, with
    // further switches (each one word); Verify restores into a test
    // database that is dropped afterwards.
    struct TRestoreRun
    {
        bool Rt8k = false;
        QStringList ExtraOptions;
        bool Verify = false;
        // The server type the backup was written by (its tool header).
        int BackupServerType = 0;
        // Asked (when set) once the restored database is proven, before it
        // takes the place of the database: true leaves the database as it
        // was. A way of restoring that replaces the database in place
        // cannot ask it.
        std::function<bool()> Cancelled;
    };

    virtual ~IDatabaseMaintenance() = default;

    // Backs the database up into the tool file FileName.
    virtual TOutcome Backup(const QString &fileName, QStringList *log) = 0;
    // An option of Options (the last such) that this way of restoring does
    // not know; empty when it knows them all.
    virtual QString UnsupportedOption(const QStringList &options) const = 0;
    // Restores the tool file FileName (its header was read and is sound).
    virtual TOutcome Restore(const QString &fileName, const TRestoreRun &run, QStringList *log) = 0;
    // 0 full shutdown, 1 single-user shutdown (both close the connection
    // first), 2 online, 3 online for a single user. False when the switch
    // was refused.
    virtual bool SwitchMode(int action) = 0;
};
