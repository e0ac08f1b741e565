/*
 * Steps through a message list by index, leaving the bounds check to MoveNext and the item lookup
 * to GetCurrent.
 */
#include "framework/messages/tmessagelistenumerator.h"

#include "framework/messages/tmessagelist.h"

bool TMessageListEnumerator::MoveNext()
{
    if (FIndex + 1 >= FList.Count())
        return false;
    ++FIndex;
    return true;
}

TMessageItem &TMessageListEnumerator::GetCurrent() const
{
    return FList.GetItem(FIndex);
}
