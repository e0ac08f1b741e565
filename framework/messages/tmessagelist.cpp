/*
 * Collects messages and reports changes to one listener. The adding methods all end in AddItem,
 * and additions and clearing pass through Changed, which calls OnChange at once or, inside an
 * update block, only notes the change for EndUpdate.
 */
#include "framework/messages/tmessagelist.h"

#include "platform/vcl/exception.h"

int TMessageList::AddMessage(TMsgDlgType Kind, const QString &Text, int Number)
{
    return AddItem(std::make_unique<TMessageItem>(Kind, Text, Number));
}

int TMessageList::AddItem(std::unique_ptr<TMessageItem> Item)
{
    if (!Item)
        throw Exception(QStringLiteral("Meldung fehlt"));
    FItems.push_back(std::move(Item));
    Changed();
    return Count() - 1;
}

int TMessageList::AddError(const QString &Text, int Number)
{
    const int index = AddMessage(TqorTaskDialog::mtError, Text, Number);
    if (RaiseOnError)
        throw Exception(GetItem(index).GetDisplayText());
    return index;
}

int TMessageList::AddInfo(const QString &Text)
{
    return AddMessage(TqorTaskDialog::mtInformation, Text, 0);
}

int TMessageList::CountOf(TMsgDlgType Kind) const
{
    int count = 0;
    for (const auto &item : FItems) {
        if (item->Kind == Kind)
            ++count;
    }
    return count;
}

void TMessageList::Clear()
{
    FItems.clear();
    Changed();
}

void TMessageList::EndUpdate()
{
    // Blocks may nest: after two BeginUpdate calls the first EndUpdate goes from 2 to 1 and stays
    // silent. An EndUpdate too many leaves the count at 0.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangePending)
        Changed();
}

void TMessageList::Changed()
{
    if (FUpdateCount > 0) {
        FChangePending = true;
        return;
    }
    FChangePending = false;
    if (OnChange)
        OnChange(this);
}
