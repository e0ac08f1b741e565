#pragma once
// The program's data grid: a table view over a data source with a filter
// bar under the column titles. The user types or picks a condition per
// column (see ParseFilterOperator); the grid evaluates the conditions as the
// record filter of the dataset, chained after the filter event the dataset
// had before. Rules keep the grid from appending or deleting rows.
//
// Columns: one per visible field of the open dataset, in the grid's own
// order (the user may drag them), each with its width, visibility and
// filter condition. Opening the dataset again makes new columns.
//
// Ownership: the grid does not own its data source; it gives the dataset
// its previous filter event back when the dataset closes or the grid goes.

#include "framework/db/grids/tqorfilterdbcolumn.h"
#include "framework/db/grids/tqorfilteroptions.h"

#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QStyleOptionHeader;
class TDataSet;
class TDataSetTableModel;
class TDataSource;
class TField;
class TFilterComboBox;
class TQORDBGridHeader;
class TQORGridDataLink;

class TQORDBGrid : public QTableView
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TQORDBGrid *)>;
    using TOnFilterApply =
        std::function<void(TQORDBGrid *, TField *field, const QString &filterString, bool &accept)>;
    // Field: the changed field of a record change, else nullptr.
    using TDataChangeEvent = std::function<void(TQORDBGrid *, TField *field)>;

    explicit TQORDBGrid(QWidget *parent = nullptr);
    ~TQORDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    // The data source's dataset, or nullptr.
    TDataSet *DataSet() const;
    TDataSetTableModel *Model() const { return FModel; }

    // Columns in their order on screen.
    int ColumnCount() const { return int(FColumns.size()); }
    TQORFilterDBColumn *Column(int index) const;
    // -1 when no column shows the field.
    int ColumnIndexOfField(const QString &fieldName) const;
    // The column of a model column (header section); -1 when none.
    int ColumnIndexOfSection(int section) const;
    int SectionOfColumn(int index) const;
    // Moves a column to another place on screen.
    void MoveColumn(int from, int to);

    bool AllowAppend() const { return FAllowAppend; }
    void SetAllowAppend(bool value) { FAllowAppend = value; }
    bool AllowDelete() const { return FAllowDelete; }
    void SetAllowDelete(bool value) { FAllowDelete = value; }
    bool AutoSizeColumns() const { return FAutoSizeColumns; }
    void SetAutoSizeColumns(bool value) { FAutoSizeColumns = value; }
    // No editing option: cells cannot be edited.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool RowSelect() const { return selectionBehavior() == QAbstractItemView::SelectRows; }
    void SetRowSelect(bool value);

    TQORFilterOptions *FilterBarOptions() { return &FFilterOptions; }
    const TQORFilterOptions *FilterBarOptions() const { return &FFilterOptions; }
    void SetFilterBarOptions(const TQORFilterOptions &options) { FFilterOptions.Assign(options); }
    // The pause of AnyKeyFilter (default 1000 ms).
    void SetFilterDelay(int milliseconds) { FFilterTimer.setInterval(milliseconds); }

    TFilterComboBox *FilterBox() const { return FFilterBox; }
    bool FilterBoxFocused() const;
    int FilterRowHeight() const;
    // Opens the filter box over the filter cell of a column; false when the
    // column cannot filter.
    bool ShowFilterBox(int column);
    // Restricts the dataset by the filter values (with FilterAutoApply and
    // an open dataset), then fires OnFilterChanged.
    void ApplyFilter();

    // The Enter rule: the next editable cell to the right, on to the first
    // column of the next row; false at the end of the last row.
    Q_INVOKABLE bool SelectNextCell();
    // Height of the titles and of the rows that fit completely.
    int WholeRowsHeight() const;
    // Spreads the free width over the visible columns.
    void AutoSizeColumnWidths();
    static bool IsOddRow(int row) { return row % 2 != 0; }
    // The caption a column's title shows.
    virtual QString DisplayCaption(int column) const;

    TNotifyEvent OnFilterChanged;
    TOnFilterApply OnFilterApply;
    TDataChangeEvent OnDataChange;

protected:
    friend class TQORDBGridHeader;
    friend class TQORGridDataLink;

    virtual std::unique_ptr<TQORFilterDBColumn> CreateColumn(TField *field);
    // The caption of a title cell inside Rect, with the margins given.
    virtual void DrawTitleText(QPainter *painter, int column, const QRect &rect, int vMargin, int hMargin);
    // Style state details of a title cell; nothing here.
    virtual void AdjustHeaderState(QStyleOptionHeader &option, int column) {}
    virtual void DrawFilterCell(QPainter *painter, int column, const QRect &rect);
    // A title was clicked (not while the filter bar forbids it).
    virtual void TitleClick(int column) {}
    // A mouse button went down on the titles (not on a filter cell).
    virtual void TitleMouseDown() {}
    // A column was dragged to another place.
    virtual void ColumnMoved() {}
    // Columns were made anew, moved or resized (not by ApplyColumnGeometry).
    virtual void GridLayoutChanged() {}
    // The link became active or inactive; the columns are up to date.
    virtual void LinkActiveChanged(bool active);
    // Text in Rect reduced by the margins, aligned as the column's field,
    // cut with an ellipsis.
    void DrawCaption(QPainter *painter, int column, const QString &text, const QRect &rect, int vMargin,
                     int hMargin);
    // Whether the grid's own link has heard of an open dataset.
    bool LinkActive() const;
    // Makes new columns for the model's fields, keeping the settings of
    // columns whose field stays.
    void RebuildColumns();
    // Drops every column; RebuildColumns makes the default ones again.
    void ClearColumns();
    // Puts order, visibility and widths of the columns onto the view.
    void ApplyColumnGeometry();
    int DefaultColumnWidth(const TQORFilterDBColumn &column) const;
    void RepaintTitles();

    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    struct TFilterHook;

    void DataChange(TField *field);
    void FilterRecord(TDataSet *dataSet, bool &accept);
    void HookFilter(TDataSet *dataSet);
    void UnhookFilter();
    bool TakeOverFilterText();
    bool FilterBoxKey(QKeyEvent *e);
    void FilterBoxExit();
    bool MoveFilterBox(bool forward);
    void HideFilterBox();
    void ShowFilterBarChanged();
    void SectionClicked(int section);
    void SectionMoved();
    void SectionResized(int section, int oldSize, int newSize);
    void ColumnChanged();
    void AppendRow();

    std::unique_ptr<TQORGridDataLink> FDataLink;
    TDataSetTableModel *FModel;
    TQORDBGridHeader *FHeader;
    std::vector<std::unique_ptr<TQORFilterDBColumn>> FColumns;
    TQORFilterOptions FFilterOptions;
    TFilterComboBox *FFilterBox;
    QTimer FFilterTimer;
    bool FAllowAppend = true;
    bool FAllowDelete = true;
    bool FAutoSizeColumns = false;
    bool FReadOnly = false;
    bool FApplyingGeometry = false;

    // The dataset whose filter event the grid replaced, the event it had and
    // whether it was filtered then.
    QPointer<TDataSet> FHookedDataSet;
    std::function<void(TDataSet *, bool &)> FPreviousFilter;
    bool FHookedWasFiltered = false;
};
