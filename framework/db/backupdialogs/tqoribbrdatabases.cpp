/*
 * Owns the items through unique_ptr, so the pointers from Add stay valid while the list grows.
 * IndexOf compares addresses, not contents, and gives -1 for a foreign item.
 */
#include "framework/db/backupdialogs/tqoribbrdatabases.h"

TqorIBBRDatabaseItem *TqorIBBRDatabases::Add()
{
    FItems.push_back(std::make_unique<TqorIBBRDatabaseItem>());
    return FItems.back().get();
}

int TqorIBBRDatabases::IndexOf(const TqorIBBRDatabaseItem *item) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == item)
            return int(i);
    }
    return -1;
}

void TqorIBBRDatabases::Assign(const TqorIBBRDatabases &source)
{
    if (&source == this)
        return;
    // Destroys the old items; pointers to them must not be used afterwards.
    FItems.clear();
    for (const auto &item : source.FItems)
        FItems.push_back(std::make_unique<TqorIBBRDatabaseItem>(*item));
}
