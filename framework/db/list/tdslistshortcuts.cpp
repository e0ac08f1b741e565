/*
 * Reads and writes the shortcuts through a one-based index; a write outside 1 to 17 changes
 * nothing.
 */
#include "framework/db/list/tdslistshortcuts.h"

int TDSListShortCuts::ShortCut(int index) const
{
    return index >= 1 && index <= QueryDlgButtonCount ? FShortCuts[size_t(index - 1)] : 0;
}

void TDSListShortCuts::SetShortCut(int index, int value)
{
    if (index >= 1 && index <= QueryDlgButtonCount)
        FShortCuts[size_t(index - 1)] = value;
}
