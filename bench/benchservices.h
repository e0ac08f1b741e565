#pragma once
// The baselines of the backup benchmarks: the engine's own services, run
// bare, with nothing of the program's around them.

#include "framework/db/database/servicetasks.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibrestoreservice.h"
#include "platform/ibx/tibvalidationservice.h"
#include "platform/vcl/exception.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace BenchServices {

// The services restore of ToolFile into the new file Database, no log,
// nothing checked.
inline bool BareRestore(TQORIbDb &db, const QString &toolFile, const QString &database)
{
    QFile::remove(database);
    try {
        TIBRestoreService service;
        db.ConfigureService(service);
        ServiceTasks::Run(service, TIBRestoreService::CreateNewDB, database, toolFile, nullptr);
        return true;
    } catch (const Exception &e) {
        std::fprintf(stderr, "services restore: %s\n", qPrintable(e.Message()));
        return false;
    }
}

// The services validation of the database file Database.
inline bool BareValidate(TQORIbDb &db, const QString &database)
{
    try {
        ServiceTasks::RunAside([&] {
            TIBValidationService validation;
            db.ConfigureService(validation);
            validation.SetDatabaseName(database);
            validation.Attach();
            validation.ServiceStart();
            ServiceTasks::Drain(validation, nullptr);
            validation.Detach();
        });
        return true;
    } catch (const Exception &e) {
        std::fprintf(stderr, "services validation: %s\n", qPrintable(e.Message()));
        return false;
    }
}

} // namespace BenchServices
