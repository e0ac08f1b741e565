/*
 * Turns the data link's events into calls on the grid, passing a null field where the change is
 * not tied to one field.
 */
#include "framework/db/grids/tqorgriddatalink.h"

#include "framework/db/grids/tqordbgrid.h"

void TQORGridDataLink::ActiveChanged()
{
    // The grid learns the new open state before DataChange runs.
    FGrid->LinkActiveChanged(Active());
    FGrid->DataChange(nullptr);
}

void TQORGridDataLink::DataSetChanged()
{
    FGrid->DataChange(nullptr);
}

void TQORGridDataLink::DataSetScrolled(int distance)
{
    FGrid->DataChange(nullptr);
}

void TQORGridDataLink::LayoutChanged()
{
    FGrid->DataChange(nullptr);
}

void TQORGridDataLink::RecordChanged(TField *field)
{
    FGrid->DataChange(field);
}
