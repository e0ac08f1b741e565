/*
 * Formats the modification date of the running executable with the application's short date
 * format.
 */
#include "framework/info/qorprogramfile.h"

#include "framework/core/qorformatsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

QString ProgramFileDateText()
{
    const QFileInfo file(QCoreApplication::applicationFilePath());
    if (!file.exists())
        return QString();
    return file.lastModified().date().toString(FormatSettings().ShortDateFormat);
}
