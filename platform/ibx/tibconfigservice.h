#pragma once
// The services manager's maintenance operations on one database. The
// operations themselves are requests that descendants write (database
// properties: action 8 with the database name and the property's items).

#include "platform/ibx/tibcontrolservice.h"

class TIBConfigService : public TIBControlService
{
    Q_OBJECT
public:
    using TIBControlService::TIBControlService;

    // The database path on the server.
    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &name) { FDatabaseName = name; }

private:
    QString FDatabaseName;
};
