#pragma once
// The caller-defined buttons of a task dialog, in the order they are shown.
// The collection owns its items; pointers to them stay valid until the
// collection is destroyed or cleared.

#include "framework/messages/tqortaskdialogbuttonitem.h"

#include <memory>
#include <vector>

class TqorTaskDialogButtons
{
public:
    TqorTaskDialogButtons() = default;
    TqorTaskDialogButtons(const TqorTaskDialogButtons &) = delete;
    TqorTaskDialogButtons &operator=(const TqorTaskDialogButtons &) = delete;

    // A new item at the end, with the defaults of its number.
    TqorTaskDialogButtonItem *Add();
    void Clear();

    int Count() const { return int(FItems.size()); }
    TqorTaskDialogButtonItem *Item(int index) const { return FItems.at(index).get(); }

    // The default item, or nullptr.
    TqorTaskDialogButtonItem *DefaultItem() const { return FDefaultItem; }
    void SetDefaultItem(TqorTaskDialogButtonItem *item) { FDefaultItem = item; }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<TqorTaskDialogButtonItem>> FItems;
    TqorTaskDialogButtonItem *FDefaultItem = nullptr;
    int FNextID = 0;
};
