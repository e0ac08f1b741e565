/*
 * Holds the filter bar's settings; a real change of colour or of the bar's visibility calls its
 * own callback, while the other two flags change silently.
 */
#include "framework/db/grids/tqorfilteroptions.h"

void TQORFilterOptions::SetFilterColor(const QColor &color)
{
    if (color == FFilterColor)
        return;
    FFilterColor = color;
    if (OnColorChanged)
        OnColorChanged();
}

void TQORFilterOptions::SetShowFilterBar(bool value)
{
    if (value == FShowFilterBar)
        return;
    FShowFilterBar = value;
    if (OnShowFilterBarChanged)
        OnShowFilterBarChanged();
}

void TQORFilterOptions::Assign(const TQORFilterOptions &source)
{
    SetFilterColor(source.FFilterColor);
    FAnyKeyFilter = source.FAnyKeyFilter;
    FFilterAutoApply = source.FFilterAutoApply;
    // Last, so that its callback already finds the copied flags.
    SetShowFilterBar(source.FShowFilterBar);
}
