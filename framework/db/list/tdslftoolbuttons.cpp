/*
 * Keeps the extra button items in order and funnels item changes, additions and removals into one
 * OnChange callback, which runs after the list has reached its new state.
 */
#include "framework/db/list/tdslftoolbuttons.h"

#include <algorithm>

TDSLFToolButtonItem *TDSLFToolButtons::Add()
{
    FItems.push_back(std::make_unique<TDSLFToolButtonItem>());
    TDSLFToolButtonItem *item = FItems.back().get();
    item->OnChange = [this] { Changed(); };
    Changed();
    return item;
}

void TDSLFToolButtons::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
    Changed();
}

std::unique_ptr<TDSLFToolButtonItem> TDSLFToolButtons::Extract(TDSLFToolButtonItem *item)
{
    auto it = std::find_if(FItems.begin(), FItems.end(), [item](const auto &own) { return own.get() == item; });
    if (it == FItems.end())
        return nullptr;
    std::unique_ptr<TDSLFToolButtonItem> taken = std::move(*it);
    FItems.erase(it);
    taken->FreeButton();
    // The callback captures this collection, which the extracted item may outlive.
    taken->OnChange = nullptr;
    Changed();
    return taken;
}

void TDSLFToolButtons::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

void TDSLFToolButtons::Assign(const TDSLFToolButtons &source)
{
    // Holds back the notices from Add and from the copied items, so that copying three items
    // causes one OnChange.
    FAssigning = true;
    FItems.clear();
    for (const auto &item : source) {
        TDSLFToolButtonItem *copy = Add();
        copy->Assign(*item);
    }
    FAssigning = false;
    Changed();
}

void TDSLFToolButtons::Changed()
{
    if (!FAssigning && OnChange)
        OnChange();
}
