#pragma once
// The extra tool buttons of a list frame (or of a query dialog, which
// copies them into its frame). The collection owns its items; removing or
// extracting an item frees its tool button. Every change of an item, and
// every addition or removal, calls OnChange.

#include "framework/db/list/tdslftoolbuttonitem.h"

#include <functional>
#include <memory>
#include <vector>

class TDSLFToolButtons
{
public:
    TDSLFToolButtons() = default;
    TDSLFToolButtons(const TDSLFToolButtons &) = delete;
    TDSLFToolButtons &operator=(const TDSLFToolButtons &) = delete;

    int Count() const { return int(FItems.size()); }
    TDSLFToolButtonItem *Item(int index) const { return FItems.at(size_t(index)).get(); }
    TDSLFToolButtonItem *Add();
    void Delete(int index);
    // Takes the item out; the caller owns it, without its tool button.
    std::unique_ptr<TDSLFToolButtonItem> Extract(TDSLFToolButtonItem *item);
    void Clear();
    // Copies of Source's items (with one notification).
    void Assign(const TDSLFToolButtons &source);

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    std::function<void()> OnChange;

private:
    void Changed();

    std::vector<std::unique_ptr<TDSLFToolButtonItem>> FItems;
    bool FAssigning = false;
};
