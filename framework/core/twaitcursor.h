#pragma once
// Shows the hourglass for the lifetime of the object, unless it shows
// already, so that nested long operations restore it only once.

class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool FSet;
};
