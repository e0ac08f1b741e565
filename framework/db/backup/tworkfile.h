#pragma once
// A new file of the user's private work folder (CreateTempFileName) that is
// removed when this goes away; Name is empty when none could be made.

#include "framework/db/database/qoribtools.h"

#include <QFile>
#include <QString>

struct TWorkFile
{
    QString Name = CreateTempFileName();

    TWorkFile() = default;
    TWorkFile(const TWorkFile &) = delete;
    TWorkFile &operator=(const TWorkFile &) = delete;
    ~TWorkFile()
    {
        if (!Name.isEmpty())
            QFile::remove(Name);
    }
};
