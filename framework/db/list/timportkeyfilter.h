#pragma once
// Keeps a text import from tying the rows of one client to those of
// another: a value of a foreign-key column of the imported table is kept
// only when the row it names belongs to the client of the new row (column
// MANDANTID in both tables). Keys into tables without a client column are
// kept; the database's own constraint still checks them.
//
// The foreign keys are read from the database's system tables once, in the
// given (active) transaction.

#include "platform/ibx/tibsql.h"

#include <QMap>
#include <QString>
#include <QVariant>

class TIBDatabase;
class TIBTransaction;

class TImportKeyFilter
{
public:
    TImportKeyFilter(TIBDatabase *database, TIBTransaction *transaction, const QString &tableName);

    // Whether Value may stay in column FieldName of a new row of client
    // MandantId (null when the row has none).
    bool Keeps(const QString &fieldName, const QString &value, const QVariant &mandantId);

private:
    struct TReference
    {
        QString Table;
        QString Column;
        bool HasClient = false;
    };

    bool HasClientColumn(const QString &table);

    TIBSQL FSql;
    QMap<QString, TReference> FReferences; // by upper-cased column
};
