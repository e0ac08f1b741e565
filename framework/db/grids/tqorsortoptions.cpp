/*
 * Holds the sort settings; the three colour setters share SetColor, which skips equal colours and
 * otherwise asks for a repaint.
 */
#include "framework/db/grids/tqorsortoptions.h"

void TQORSortOptions::SetColor(QColor &target, const QColor &color)
{
    if (color == target)
        return;
    target = color;
    if (OnColorChanged)
        OnColorChanged();
}

void TQORSortOptions::SetArrowColor(const QColor &color)
{
    SetColor(FArrowColor, color);
}

void TQORSortOptions::SetArrowHighlight(const QColor &color)
{
    SetColor(FArrowHighlight, color);
}

void TQORSortOptions::SetArrowShade(const QColor &color)
{
    SetColor(FArrowShade, color);
}

void TQORSortOptions::Assign(const TQORSortOptions &source)
{
    // Written directly, not through the setters, so that the copy asks for one repaint instead of
    // up to three; it does so even when nothing differed.
    FArrowColor = source.FArrowColor;
    FArrowHighlight = source.FArrowHighlight;
    FArrowShade = source.FArrowShade;
    FSortChangeOptions = source.FSortChangeOptions;
    FTitleSort = source.FTitleSort;
    FMultiFieldSort = source.FMultiFieldSort;
    if (OnColorChanged)
        OnColorChanged();
}
