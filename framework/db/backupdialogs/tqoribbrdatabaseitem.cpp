/*
 * Keeps an item on one source, a connection or an archive, and works out the name shown for it.
 * Setting a source that is not null drops the other one; setting null clears only its own side.
 * DatabaseName falls back to the source's object name as long as no name of its own is stored.
 */
#include "framework/db/backupdialogs/tqoribbrdatabaseitem.h"

#include "framework/db/archive/tqordba.h"

void TqorIBBRDatabaseItem::SetDatabase(TIBDatabase *database)
{
    if (database == FDatabase)
        return;
    FDatabase = database;
    if (database)
        FBelegArchiv = nullptr;
}

void TqorIBBRDatabaseItem::SetBelegArchiv(TQORDBA *archive)
{
    if (archive == FBelegArchiv)
        return;
    FBelegArchiv = archive;
    if (archive)
        FDatabase = nullptr;
}

QString TqorIBBRDatabaseItem::DatabaseName() const
{
    if (!FDatabaseName.isEmpty())
        return FDatabaseName;
    if (FDatabase)
        return FDatabase->objectName();
    if (FBelegArchiv)
        return FBelegArchiv->objectName();
    return QString();
}

void TqorIBBRDatabaseItem::SetDatabaseName(const QString &name)
{
    const auto sameName = [&name](const QObject *object) {
        return object && !object->objectName().isEmpty()
               && object->objectName().compare(name, Qt::CaseInsensitive) == 0;
    };
    // A name equal to the object name is not stored, so the item follows a later renaming of that
    // object. Objects without a name never match.
    FDatabaseName = sameName(FDatabase) || sameName(FBelegArchiv) ? QString() : name;
}
