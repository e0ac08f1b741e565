/*
 * Stores the sort mark of a column title and runs the inherited Changed only when direction or
 * position differs.
 */
#include "framework/db/grids/tqorsorteddbcolumn.h"

void TQORSortedDBColumn::SetSortDirection(int direction)
{
    if (direction == FSortDirection)
        return;
    FSortDirection = direction;
    Changed();
}

void TQORSortedDBColumn::SetSortPosition(int position)
{
    if (position == FSortPosition)
        return;
    FSortPosition = position;
    Changed();
}
