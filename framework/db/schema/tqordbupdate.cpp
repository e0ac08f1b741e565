/*
 * Holds a schema's scripts and version generator name together with the databases they serve.
 * Setting a default database registers both sides with each other, and removing a database undoes
 * both links and the default. The destructor removes the databases, so those still listed must be
 * alive at that time. The version is read from and written to a generator inside the database
 * passed in.
 */
#include "framework/db/schema/tqordbupdate.h"

#include "framework/db/schema/qorupdatescripts.h"

#include "framework/db/database/tqoribdb.h"
#include "framework/db/database/qoributils.h"

TQORDBUpdate::TQORDBUpdate(QObject *owner)
    : QObject(owner)
{
}

void TQORDBUpdate::SetGeneratorVersionName(const QString &name)
{
    // The dialect is taken at the moment of this call; a default database set later does not
    // convert the name again.
    FGeneratorVersionName = NormalizeIdentifier(name, FDefaultDatabase ? FDefaultDatabase->SQLDialect() : 3);
}

TQORDBUpdate::~TQORDBUpdate()
{
    RemoveAllDatabases();
}

void TQORDBUpdate::SetDefaultDatabase(TQORIbDb *database)
{
    if (FDefaultDatabase && FDefaultDatabase != database) {
        TQORIbDb *old = FDefaultDatabase;
        const int index = old->IndexOfUpdate(this);
        if (index >= 0)
            old->UnregisterUpdate(index);
    }
    if (database && database != FDefaultDatabase) {
        database->RegisterUpdate(this);
        AddDatabase(database);
    }
    FDefaultDatabase = database;
}

void TQORDBUpdate::Assign(const TQORDBUpdate &source)
{
    FDefaultDatabase = source.FDefaultDatabase;
    FProcScript = source.FProcScript;
    FSqlScript = source.FSqlScript;
    FUpdateScript = source.FUpdateScript;
    FGeneratorVersionName = source.FGeneratorVersionName;
    FDatabaseVersion = source.FDatabaseVersion;
    FDependentGenerators = source.FDependentGenerators;
    RemoveAllDatabases();
    for (TQORIbDb *database : source.FDatabases) {
        if (database)
            AddDatabase(database);
    }
}

int TQORDBUpdate::AddDatabase(TQORIbDb *database)
{
    const int existing = IndexOfDatabase(database);
    if (existing >= 0)
        return existing;
    // Filling a gap keeps the other indexes valid: in a list of A, null, B the new database gets
    // index 1.
    const int empty = FDatabases.indexOf(nullptr);
    if (empty >= 0) {
        FDatabases[empty] = database;
        return empty;
    }
    FDatabases.append(database);
    return FDatabases.size() - 1;
}

int TQORDBUpdate::IndexOfDatabase(const TQORIbDb *database) const
{
    return database ? FDatabases.indexOf(const_cast<TQORIbDb *>(database)) : -1;
}

void TQORDBUpdate::RemoveDatabase(int index)
{
    if (index < 0 || index >= FDatabases.size() || !FDatabases[index])
        return;
    TQORIbDb *database = FDatabases[index];
    // The slot is emptied before unregistering, so a nested call for the same index returns at the
    // check above.
    FDatabases[index] = nullptr;
    const int own = database->IndexOfUpdate(this);
    if (own >= 0)
        database->UnregisterUpdate(own);
    if (FDefaultDatabase == database)
        FDefaultDatabase = nullptr;
}

void TQORDBUpdate::RemoveAllDatabases()
{
    for (int i = 0; i < FDatabases.size(); ++i)
        RemoveDatabase(i);
}

qint64 TQORDBUpdate::GetCurrentVersion(TQORIbDb &database)
{
    if (FGeneratorVersionName.isEmpty() || !database.GeneratorExists(FGeneratorVersionName))
        return 0;
    return database.GetGeneratorValue(FGeneratorVersionName);
}

void TQORDBUpdate::StoreVersion(TQORIbDb &database, qint64 version)
{
    if (FGeneratorVersionName.isEmpty())
        return;
    if (!database.GeneratorExists(FGeneratorVersionName))
        database.CreateGenerator(FGeneratorVersionName);
    database.SetGeneratorValue(FGeneratorVersionName, version);
    // The note goes last: removed before the version is set, there would be a moment in which
    // neither tells how far the update got.
    ClearUpdateNote(database, FGeneratorVersionName);
}
