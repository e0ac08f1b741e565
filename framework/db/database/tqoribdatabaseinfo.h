#pragma once
// Database information with the two questions the framework asks beyond the
// standard items.

#include "platform/ibx/tibdatabaseinfo.h"

#include <QDateTime>

class TqorIBDatabaseInfo : public TIBDatabaseInfo
{
    Q_OBJECT
public:
    using TIBDatabaseInfo::TIBDatabaseInfo;

    // False (and an invalid Value) when the server does not know the item.
    bool GetCreationDate(QDateTime &value);
    // Index in the server-type table whose on-disk structure matches this
    // database's; 0 when none does.
    int GetServerTypeByODS();
};
