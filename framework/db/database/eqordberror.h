#pragma once
// The database framework's exceptions. Each carries its German message only;
// callers tell them apart by class.

#include "platform/vcl/exception.h"

class EQORDBError : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

class EQORDBUpdateError : public EQORDBError
{
public:
    using EQORDBError::EQORDBError;
};

// An update is due while other users are attached.
class EQORDBUpdateManyUserError : public EQORDBUpdateError
{
public:
    explicit EQORDBUpdateManyUserError(const QString &databaseName);
};

// The database's schema is newer than this program.
class EQORDBUpdateProgTooOldError : public EQORDBUpdateError
{
public:
    EQORDBUpdateProgTooOldError();
};

// The database is of another kind than the connection requires.
class EQORDBTypeError : public EQORDBError
{
public:
    EQORDBTypeError();
};

class EQORDBRefreshError : public EQORDBError
{
public:
    EQORDBRefreshError();
};

// The database's SQL dialect differs from the one the connection asked for.
class EQORDBDialectError : public EQORDBError
{
public:
    EQORDBDialectError(int found, int expected);
};
