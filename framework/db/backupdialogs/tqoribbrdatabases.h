#pragma once
// The databases of the backup-and-restore component, in the order the
// dialogs list them. The collection owns its items.

#include "framework/db/backupdialogs/tqoribbrdatabaseitem.h"

#include <memory>
#include <vector>

class TqorIBBRDatabases
{
public:
    TqorIBBRDatabases() = default;
    TqorIBBRDatabases(const TqorIBBRDatabases &) = delete;
    TqorIBBRDatabases &operator=(const TqorIBBRDatabases &) = delete;

    TqorIBBRDatabaseItem *Add();
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    TqorIBBRDatabaseItem *Item(int index) const { return FItems.at(std::size_t(index)).get(); }
    int IndexOf(const TqorIBBRDatabaseItem *item) const;
    // Copies every item of Source.
    void Assign(const TqorIBBRDatabases &source);

private:
    std::vector<std::unique_ptr<TqorIBBRDatabaseItem>> FItems;
};
