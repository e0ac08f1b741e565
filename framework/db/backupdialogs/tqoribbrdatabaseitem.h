#pragma once
// One database of the backup-and-restore component: a database connection
// or, instead, a document archive whose own database is used. Setting one
// clears the other. Both are watched: a connection or archive that is
// destroyed leaves the item empty, and the dialogs then skip it.

#include <QPointer>
#include <QString>

#include "framework/db/archive/tqordba.h"
#include "framework/db/database/tqoribdb.h"

class TqorIBBRDatabaseItem
{
public:
    bool Checked = true;
    // zlib level of this database's backup file: 0 none ... 3 best.
    int CompressionLevel = 3;
    bool RestoreOnlyBySupport = false;
    QString BackupPostfix;
    QString BackupPrefix;
    TRestoreType RestoreType = rt_Default;

    TIBDatabase *Database() const { return FDatabase; }
    void SetDatabase(TIBDatabase *database);
    TQORDBA *BelegArchiv() const { return FBelegArchiv; }
    void SetBelegArchiv(TQORDBA *archive);

    // The stored name, else the object name of the database, else that of
    // the archive. A name equal (letter case ignored) to one of those two
    // object names is stored as empty.
    QString DatabaseName() const;
    void SetDatabaseName(const QString &name);

    // The connection to back up or restore when it is one of ours.
    TQORIbDb *IbDatabase() const { return qobject_cast<TQORIbDb *>(FDatabase.data()); }
    // Whether the dialogs can work on the item.
    bool IsUsable() const { return IbDatabase() || FBelegArchiv; }

private:
    QPointer<TIBDatabase> FDatabase;
    QPointer<TQORDBA> FBelegArchiv;
    QString FDatabaseName;
};
