#pragma once
// Exceptions of the database access layer.
//
// EIBInterBaseError carries what the engine said: its status lines joined by
// CR LF, the SQL code and the first engine error code. EIBClientError is a
// misuse of the layer itself (no database assigned, a statement not open, ...).
// EIBTextTooLong is a text refused before it reached the engine because its
// column cannot hold it whole.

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

class EIBTextTooLong : public EIBClientError
{
public:
    EIBTextTooLong(const QString &name, qsizetype length, qsizetype maxLength)
        : EIBClientError(QStringLiteral("Der Text für %1 ist %2 Zeichen lang, erlaubt sind höchstens %3.")
                             .arg(name.isEmpty() ? QStringLiteral("einen Parameter") : name)
                             .arg(length)
                             .arg(maxLength)),
          FLength(length), FMaxLength(maxLength)
    {
    }

    qsizetype Length() const { return FLength; }
    qsizetype MaxLength() const { return FMaxLength; }

private:
    qsizetype FLength;
    qsizetype FMaxLength;
};
