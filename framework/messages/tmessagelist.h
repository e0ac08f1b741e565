#pragma once
// The findings a dialog collects before it shows them together. The list owns
// its items; destroying or clearing it frees them.
//
// OnChange fires after every addition and after Clear, except between
// BeginUpdate and EndUpdate, where it fires once at the last EndUpdate.

#include "framework/messages/tmessageitem.h"
#include "framework/messages/tmessagelistenumerator.h"

#include <functional>
#include <memory>
#include <vector>

class TMessageList
{
public:
    using TChangeEvent = std::function<void(TMessageList *Sender)>;

    TMessageList() = default;
    TMessageList(const TMessageList &) = delete;
    TMessageList &operator=(const TMessageList &) = delete;

    // With RaiseOnError, AddError throws Exception with the item's display
    // text after the item has been added.
    bool RaiseOnError = false;
    TChangeEvent OnChange;

    // Append an item and answer its index.
    int AddMessage(TMsgDlgType Kind, const QString &Text, int Number = 0);
    // Takes Item over; a null item throws Exception.
    int AddItem(std::unique_ptr<TMessageItem> Item);
    int AddError(const QString &Text, int Number = 0);
    int AddInfo(const QString &Text);

    int Count() const { return int(FItems.size()); }
    int CountOf(TMsgDlgType Kind) const;
    // Throws std::out_of_range for an index outside 0..Count()-1.
    TMessageItem &GetItem(int Index) const { return *FItems.at(Index); }
    TMessageListEnumerator GetEnumerator() const { return TMessageListEnumerator(*this); }

    void Clear();

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

private:
    void Changed();

    std::vector<std::unique_ptr<TMessageItem>> FItems;
    int FUpdateCount = 0;
    bool FChangePending = false;
};
