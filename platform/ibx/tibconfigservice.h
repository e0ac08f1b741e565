#pragma once
// The services manager's maintenance operations on one database.

#include "platform/ibx/tibcustomservice.h"

class TIBConfigService : public TIBCustomService
{
    Q_OBJECT
public:
    using TIBCustomService::TIBCustomService;

    // The database path on the server.
    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &name) { FDatabaseName = name; }

private:
    QString FDatabaseName;
};
