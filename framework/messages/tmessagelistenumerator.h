#pragma once
// Walks a message list: it starts before the first item, MoveNext advances
// while an item follows, GetCurrent gives that item. The list must outlive
// the enumerator and keep its items while it is used.

class TMessageItem;
class TMessageList;

class TMessageListEnumerator
{
public:
    explicit TMessageListEnumerator(const TMessageList &List) : FList(List) {}

    bool MoveNext();
    // Only after MoveNext answered true.
    TMessageItem &GetCurrent() const;

private:
    const TMessageList &FList;
    int FIndex = -1;
};
