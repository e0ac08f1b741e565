#pragma once
// Walks the databases of the component from the first to the last:
//   TqorIBBRDatabasesEnumerator e(databases);
//   while (e.MoveNext()) use(e.GetCurrent());
// MoveNext looks whether another item follows before it moves on, so every
// item is reached, the only one of a one-item list too.

#include "framework/db/backupdialogs/tqoribbrdatabases.h"

class TqorIBBRDatabasesEnumerator
{
public:
    explicit TqorIBBRDatabasesEnumerator(const TqorIBBRDatabases &databases) : FDatabases(databases) {}

    bool MoveNext()
    {
        if (FIndex >= FDatabases.Count() - 1)
            return false;
        ++FIndex;
        return true;
    }
    TqorIBBRDatabaseItem *GetCurrent() const { return FDatabases.Item(FIndex); }

private:
    const TqorIBBRDatabases &FDatabases;
    int FIndex = -1;
};
