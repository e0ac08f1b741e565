#pragma once
// How the filter bar of the filtering data grid looks and acts.
//
// AnyKeyFilter: typing into the filter box applies the value after a pause
// (one second); FilterAutoApply: applied values restrict the dataset at
// once; ShowFilterBar: the row of filter cells under the titles is shown
// and its conditions restrict the rows (hidden, they no longer do, but the
// values stay).

#include <QColor>

#include <functional>

class TQORFilterOptions
{
public:
    TQORFilterOptions() = default;
    TQORFilterOptions(const TQORFilterOptions &) = delete;
    TQORFilterOptions &operator=(const TQORFilterOptions &) = delete;

    // Default: the light yellow of tool tips.
    QColor FilterColor() const { return FFilterColor; }
    void SetFilterColor(const QColor &color);
    bool AnyKeyFilter() const { return FAnyKeyFilter; }
    void SetAnyKeyFilter(bool value) { FAnyKeyFilter = value; }
    bool FilterAutoApply() const { return FFilterAutoApply; }
    void SetFilterAutoApply(bool value) { FFilterAutoApply = value; }
    bool ShowFilterBar() const { return FShowFilterBar; }
    void SetShowFilterBar(bool value);

    // Colour and flags first, then ShowFilterBar.
    void Assign(const TQORFilterOptions &source);

    // Set by the grid.
    std::function<void()> OnColorChanged;
    std::function<void()> OnShowFilterBarChanged;

private:
    QColor FFilterColor = QColor(0xff, 0xff, 0xe1);
    bool FAnyKeyFilter = true;
    bool FFilterAutoApply = true;
    bool FShowFilterBar = false;
};
