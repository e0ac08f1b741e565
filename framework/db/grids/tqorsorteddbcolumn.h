#pragma once
// A column of the sorting data grid: the filtering column with the sort
// mark its title shows.

#include "framework/db/grids/tqorfilterdbcolumn.h"

class TQORSortedDBColumn : public TQORFilterDBColumn
{
public:
    enum TSortDirection { sdNone = 0, sdDescending = 1, sdAscending = 2 };

    using TQORFilterDBColumn::TQORFilterDBColumn;

    int SortDirection() const { return FSortDirection; }
    void SetSortDirection(int direction);
    // 0, or the 1-based place of the column's field in a sort of two or
    // more fields.
    int SortPosition() const { return FSortPosition; }
    void SetSortPosition(int position);

private:
    int FSortDirection = sdNone;
    int FSortPosition = 0;
};
