#pragma once
// The filtering data grid with sorting by its column titles. The grid does
// not sort rows itself: a title click changes its sort definition and fires
// OnSortChange, and the owner re-queries its data in that order. A plain
// click sorts by the column ascending, the next one descending; Ctrl+click
// adds the column to the sort, toggles it, then removes it. Titles show an
// arrow and, when several fields sort, the field's place ("2: Name").
//
// Sorting grids on one data source keep their sort in step (those with
// TitleSort). The column layout (order, visibility, widths of the fields'
// columns, see ColumnLayout) survives closing and re-opening the dataset.
// Typing into a read-only grid searches in the first sort field.

#include "framework/db/grids/tqordbgrid.h"
#include "framework/db/grids/tqorsortoptions.h"
#include "framework/db/grids/tsortdef.h"

#include <QFont>

class QMenu;
class TQORSortedDBColumn;

class TQORDBGridSort : public TQORDBGrid
{
    Q_OBJECT
public:
    using TSortChange = std::function<void(TQORDBGridSort *, TDataSet *dataSet, TSortDef *sortDef)>;
    // Colours and font of a data cell; the fields read the cell's row.
    // TextColor is the font's colour.
    using TGetCellParamsEvent = std::function<void(TQORDBGridSort *, TField *field, QFont &font, QColor &textColor,
                                                   QColor &background, bool highlight)>;
    using TGetCellPropsEvent =
        std::function<void(TQORDBGridSort *, TField *field, QFont &font, QColor &textColor, QColor &background)>;

    // Longest search text taken by typing.
    static constexpr int MaxSearchLength = 32;

    explicit TQORDBGridSort(QWidget *parent = nullptr);
    ~TQORDBGridSort() override;

    TQORSortOptions *SortOptions() { return &FSortOptions; }
    void SetSortOptions(const TQORSortOptions &options) { FSortOptions.Assign(options); }
    // Its OnChange belongs to the grid.
    TSortDef *SortDef() { return &FSortDef; }
    void SetSortDef(const TSortDef &sortDef) { FSortDef.Assign(sortDef); }
    TQORSortedDBColumn *SortedColumn(int index) const;

    bool SearchByKeyPress() const { return FSearchByKeyPress; }
    void SetSearchByKeyPress(bool value) { FSearchByKeyPress = value; }
    QString SearchText() const { return FSearchText; }
    // A context menu on the titles: "Standardeinstellungen", "Spalten...".
    bool TitleMenu() const { return FTitleMenu != nullptr; }
    void SetTitleMenu(bool value);
    QMenu *TitleMenuWidget() const { return FTitleMenu; }

    // Field name and number per column, joined by ";": -1 hidden, 1 visible
    // at its default width, else the width in pixels.
    QString ColumnLayout() const { return FColumnLayout; }
    void SetColumnLayout(const QString &layout);
    void StoreLayout();
    void ApplyLayout();
    // Every field's column again, in the fields' order, at default widths.
    void ResetLayout();
    // Lets the user choose the visible columns.
    void ShowColumnChooser();

    // A title click on Column; Add as with Ctrl held.
    void SortByColumn(int column, bool add);
    void ToggleSortFields(const QStringList &fields, bool add);
    // The fields a column sorts by: its data field, or for a calculated
    // field "CALC_X" the hidden data field X; none for other calculated
    // fields.
    QStringList SortFieldsOfColumn(int column) const;
    void UpdateSortMarks();
    // With the sort position in front ("2: Name").
    QString DisplayCaption(int column) const override;

    TSortChange OnSortChange;
    // Preferred to OnGetCellProps; highlight: the cell is selected.
    TGetCellParamsEvent OnGetCellParams;
    // Highlighted cells keep their colours.
    TGetCellPropsEvent OnGetCellProps;

    // The colours and font a data cell is drawn with.
    void CellColors(const QModelIndex &index, QFont &font, QColor &textColor, QColor &background, bool highlight);

protected:
    std::unique_ptr<TQORFilterDBColumn> CreateColumn(TField *field) override;
    void DrawTitleText(QPainter *painter, int column, const QRect &rect, int vMargin, int hMargin) override;
    void TitleClick(int column) override;
    void TitleMouseDown() override { FMouseDownInGrid = true; }
    void ColumnMoved() override { FMouseDownInGrid = false; }
    void GridLayoutChanged() override;
    void LinkActiveChanged(bool active) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    virtual void Beep();

private:

    void SortDefChanged();
    void FireSortChange();
    void PropagateSort();
    bool SearchKey(QKeyEvent *e);
    bool LocateSearch(TField *field, const QString &text);
    void DrawArrow(QPainter *painter, const QRect &square, bool ascending) const;

    TQORSortOptions FSortOptions;
    TSortDef FSortDef;
    bool FSearchByKeyPress = false;
    QString FSearchText;
    QString FSearchField;
    QMenu *FTitleMenu = nullptr;
    QString FColumnLayout;
    bool FMouseDownInGrid = false;
    bool FPropagating = false;
};
