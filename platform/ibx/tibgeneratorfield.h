#pragma once
// Where a dataset takes new keys from: on a new row, or when a new row is
// posted with its key still empty, the field gets GEN_ID(Generator,
// IncrementBy) read in the dataset's transaction. A generator moves outside
// every transaction, so a key drawn is spent even when the row is rolled back.

#include <QString>

struct TIBGeneratorField
{
    enum TApplyEvent { gaeOnNewRecord, gaeOnPostRecord };

    QString Field;
    QString Generator; // a name of the program itself, e.g. "NEXTID"
    int IncrementBy = 1;
    TApplyEvent ApplyEvent = gaeOnPostRecord;

    bool IsSet() const { return !Field.isEmpty() && !Generator.isEmpty(); }
};
