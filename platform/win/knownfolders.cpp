/*
 * Maps each folder kind to a path, for the most part by asking Qt. Nothing is created here, so a
 * returned folder need not exist yet.
 */
#include "platform/win/knownfolders.h"

#include <QDir>
#include <QStandardPaths>

QString KnownFolderPath(TKnownFolder folder)
{
    switch (folder) {
    case TKnownFolder::CommonAppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case TKnownFolder::UserAppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case TKnownFolder::Personal:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case TKnownFolder::CommonProgramFiles:
        return QStringLiteral("/opt");
    case TKnownFolder::Temp:
        return QDir::tempPath();
    }
    // Reached only by a value outside the enumeration.
    return QString();
}
