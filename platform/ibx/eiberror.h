#pragma once
// Exceptions of the database access layer.
//
// EIBInterBaseError carries what the engine said: its status lines joined by
// CR LF, the SQL code and the first engine error code. EIBClientError is a
// misuse of the layer itself (no database assigned, a statement not open, ...).

#include "platform/vcl/exception.h"

class EIBError : public EDatabaseError
{
public:
    EIBError(const QString &message, int sqlCode, qint64 ibErrorCode)
        : EDatabaseError(message), FSQLCode(sqlCode), FIBErrorCode(ibErrorCode) {}

    int SQLCode() const { return FSQLCode; }
    qint64 IBErrorCode() const { return FIBErrorCode; }

private:
    int FSQLCode;
    qint64 FIBErrorCode;
};

class EIBInterBaseError : public EIBError
{
public:
    using EIBError::EIBError;
};

class EIBClientError : public EIBError
{
public:
    explicit EIBClientError(const QString &message) : EIBError(message, 0, 0) {}
};
