/*
 * Holds the archive's settings and makes its data module only when the database is first asked
 * for. Settings made earlier are kept here and handed over at that moment.
 */
#include "framework/db/archive/tqordba.h"

#include "framework/core/qorsysutils.h"
#include "framework/db/archive/tdmarchiv.h"
#include "framework/db/database/tqoribdb.h"

#include <QFile>

TQORDBA::TQORDBA(QObject *owner)
    : QObject(owner), FTempPfad(GetPrivateWorkDir()), FProgramm(TQORIbDb::ProgrammNone)
{
}

TQORDBA::~TQORDBA()
{
    for (const QString &file : std::as_const(FTempFiles)) {
        if (QFile::exists(file))
            QFile::remove(file);
    }
    // The folder name is appended directly, so TempPfad must end with a separator. An empty path
    // would point at a QORDBA folder in the current directory.
    if (!FTempPfad.isEmpty())
        DeleteDirectoryTree(FTempPfad + QStringLiteral("QORDBA"));
}

void TQORDBA::SetProgramm(int value)
{
    FProgramm = value;
    if (FDataModule)
        FDataModule->dbArchiv->SetProgramm(value);
}

TQORIbDb *TQORDBA::GetDatabase()
{
    if (!FDataModule) {
        FDataModule = new TdmArchiv(this);
        FDataModule->dbArchiv->SetProgramm(FProgramm);
    }
    return FDataModule->dbArchiv;
}

void TQORDBA::Connect()
{
    bool canOpen = true;
    if (OnBeforeOpen)
        OnBeforeOpen(canOpen);
    if (!canOpen)
        return;
    // Also makes the data module, which ConnectArchive below relies on.
    TQORIbDb *database = GetDatabase();
    if (OnParameter)
        OnParameter(database);
    FDataModule->ConnectArchive();
}
