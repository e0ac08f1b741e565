#pragma once
// Maintenance of a database on a server with the server's tools gbak and
// gfix, started as child programs that get user and password only in their
// environment.

#include "framework/db/database/idatabasemaintenance.h"

#include <functional>

class TQORIbDb;

class TServerToolMaintenance : public IDatabaseMaintenance
{
public:
    explicit TServerToolMaintenance(TQORIbDb &db) : FDb(db) {}

    TOutcome Backup(const QString &fileName, QStringList *log) override;
    // The tool is given every option as it is.
    QString UnsupportedOption(const QStringList &) const override { return QString(); }
    // gbak replaces the database in place; a test restore goes into the
    // database's name with ".TBK" and is dropped afterwards.
    TOutcome Restore(const QString &fileName, const TRestoreRun &run, QStringList *log) override;
    bool SwitchMode(int action) override;

private:
    // Runs gbak with the arguments made for its message file, and judges
    // the run and that file.
    TOutcome RunGbak(const QString &tool, const std::function<QStringList(const QString &output)> &arguments,
                     QStringList *log);

    TQORIbDb &FDb;
};
