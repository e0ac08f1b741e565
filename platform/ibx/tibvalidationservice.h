#pragma once
// Checks the structure of a database on its server. The task needs the
// database to itself; a database with errors makes the task fail with the
// server's summary of them (raised while its output is read).

#include "platform/ibx/tibcontrolservice.h"

class TIBValidationService : public TIBControlService
{
    Q_OBJECT
public:
    // Flags of Options.
    enum TValidateOption : quint32 {
        ValidateDB = 0x01,     // check every page and its links
        ValidateFull = 0x80,   // also check every record
    };

    using TIBControlService::TIBControlService;

    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &name) { FDatabaseName = name; }
    quint32 Options() const { return FOptions; }
    void SetOptions(quint32 options) { FOptions = options; }

protected:
    void SetServiceStartOptions() override;

private:
    QString FDatabaseName;
    quint32 FOptions = ValidateDB | ValidateFull;
};
