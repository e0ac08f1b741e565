#pragma once
// How the sorting data grid sorts and draws its sort arrows.
//
// TitleSort: title clicks sort, and the grid takes over the sort of another
// sorting grid on the same data source. MultiFieldSort: Ctrl+click adds a
// field. SortChangeOptions: OnSortChange fires on changes of the sort
// definition and (with dgsoDataSetOpen) whenever the dataset opens.

#include <QColor>
#include <QFlags>

#include <functional>

enum TSortChangeOption { dgsoDataSetOpen = 0x1, dgsoSortDefChange = 0x2 };
Q_DECLARE_FLAGS(TSortChangeOptions, TSortChangeOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSortChangeOptions)

class TQORSortOptions
{
public:
    TQORSortOptions() = default;
    TQORSortOptions(const TQORSortOptions &) = delete;
    TQORSortOptions &operator=(const TQORSortOptions &) = delete;

    // Fill, lit edges (right slope and base) and shaded edge (left slope) of
    // the drawn arrow.
    QColor ArrowColor() const { return FArrowColor; }
    void SetArrowColor(const QColor &color);
    QColor ArrowHighlight() const { return FArrowHighlight; }
    void SetArrowHighlight(const QColor &color);
    QColor ArrowShade() const { return FArrowShade; }
    void SetArrowShade(const QColor &color);
    TSortChangeOptions SortChangeOptions() const { return FSortChangeOptions; }
    void SetSortChangeOptions(TSortChangeOptions value) { FSortChangeOptions = value; }
    bool TitleSort() const { return FTitleSort; }
    void SetTitleSort(bool value) { FTitleSort = value; }
    bool MultiFieldSort() const { return FMultiFieldSort; }
    void SetMultiFieldSort(bool value) { FMultiFieldSort = value; }

    void Assign(const TQORSortOptions &source);

    // Set by the grid: the titles need repainting.
    std::function<void()> OnColorChanged;

private:
    void SetColor(QColor &target, const QColor &color);

    QColor FArrowColor = QColor(0xf0, 0xf0, 0xf0);
    QColor FArrowHighlight = QColor(Qt::white);
    QColor FArrowShade = QColor(0xa0, 0xa0, 0xa0);
    TSortChangeOptions FSortChangeOptions = dgsoSortDefChange;
    bool FTitleSort = true;
    bool FMultiFieldSort = true;
};
