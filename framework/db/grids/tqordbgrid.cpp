/*
 * Shows a dataset in a table view and turns conditions entered per column into a record filter.
 * RebuildColumns matches the column objects to the model's fields, and ApplyColumnGeometry pushes
 * their order, visibility and widths to the header; user drags and resizes come back through
 * SectionMoved and SectionResized, with FApplyingGeometry keeping the two directions apart. Text
 * from the filter box passes through TakeOverFilterText into its column, then ApplyFilter hooks
 * the dataset, whose filter event ends in FilterRecord. The hook holds a plain pointer to the
 * grid, so UnhookFilter must run before the grid goes.
 */
#include "framework/core/twaitcursor.h"
#include "framework/db/grids/tqordbgrid.h"

#include "framework/db/grids/qorcomp.h"
#include "framework/db/grids/qordbutils.h"
#include "framework/db/grids/tfiltercombobox.h"
#include "framework/db/grids/tqordbgridheader.h"
#include "framework/db/grids/tqorgriddatalink.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

// The grid's record filter as the dataset holds it; the grid recognises its
// own hook by its type.
struct TQORDBGrid::TFilterHook
{
    // Not owned and not cleared when the grid dies; UnhookFilter has to take the hook off the
    // dataset first.
    TQORDBGrid *Grid;
    void operator()(TDataSet *dataSet, bool &accept) const { Grid->FilterRecord(dataSet, accept); }
};

namespace {

// Hourglass and data controls off while the dataset is filtered anew.
class TBusyScope
{
public:
    explicit TBusyScope(TDataSet *dataSet)
        : FDataSet(dataSet)
    {
        FDataSet->DisableControls();
    }
    ~TBusyScope()
    {
        // Runs on every way out of the scope, exceptions included. FCursor is destroyed after this
        // body, so the hourglass stays until the controls are enabled again.
        FDataSet->EnableControls();
    }
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;

private:
    TWaitCursor FCursor;
    TDataSet *FDataSet;
};

} // namespace

TQORDBGrid::TQORDBGrid(QWidget *parent)
    : QTableView(parent)
    , FDataLink(std::make_unique<TQORGridDataLink>(this))
    , FModel(new TDataSetTableModel(this))
    , FHeader(new TQORDBGridHeader(this))
    , FFilterBox(new TFilterComboBox(this))
{
    setHorizontalHeader(FHeader);
    setModel(FModel);
    FModel->BindView(this);
    // ShowFilterBox compares scroll bar values with section positions in pixels, which works only
    // in per-pixel mode.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    SetReadOnly(false);

    // Each text change starts the timer anew, so the filter is applied once typing has paused for
    // the whole interval, not after each key.
    FFilterTimer.setSingleShot(true);
    FFilterTimer.setInterval(1000);
    connect(&FFilterTimer, &QTimer::timeout, this, [this] { TakeOverFilterText(); });
    connect(FFilterBox, &QComboBox::editTextChanged, this, [this] {
        // A detached box has no column to receive the text, so its changes must not start the
        // timer.
        if (FFilterOptions.AnyKeyFilter() && FFilterBox->Column())
            FFilterTimer.start();
    });
    // Picking a list entry is a finished choice: it is applied at once, and the stopped timer
    // cannot apply it a second time.
    connect(FFilterBox, &QComboBox::activated, this, [this] {
        FFilterTimer.stop();
        TakeOverFilterText();
    });
    FFilterBox->OnKeyDown = [this](QKeyEvent *e) { return FilterBoxKey(e); };
    FFilterBox->OnExit = [this] { FilterBoxExit(); };
    FFilterOptions.OnColorChanged = [this] { RepaintTitles(); };
    FFilterOptions.OnShowFilterBarChanged = [this] { ShowFilterBarChanged(); };

    connect(FModel, &QAbstractItemModel::modelReset, this, &TQORDBGrid::RebuildColumns);
    connect(FModel, &QAbstractItemModel::columnsInserted, this, &TQORDBGrid::RebuildColumns);
    connect(FModel, &QAbstractItemModel::columnsRemoved, this, &TQORDBGrid::RebuildColumns);
    connect(FHeader, &QHeaderView::sectionClicked, this, &TQORDBGrid::SectionClicked);
    connect(FHeader, &QHeaderView::sectionMoved, this, &TQORDBGrid::SectionMoved);
    connect(FHeader, &QHeaderView::sectionResized, this, &TQORDBGrid::SectionResized);
}

TQORDBGrid::~TQORDBGrid()
{
    // The filter box and the columns outlive this body (QWidget deletes its
    // children last); a focus change while they go must not call back into
    // a grid whose members are already gone.
    FFilterBox->OnKeyDown = nullptr;
    FFilterBox->OnExit = nullptr;
    FFilterOptions.OnColorChanged = nullptr;
    FFilterOptions.OnShowFilterBarChanged = nullptr;
    for (auto &column : FColumns)
        column->OnChanged = nullptr;
    OnDataChange = nullptr;
    // The dataset may live on after the grid, so its earlier filter event is put back while the
    // members that hold it still exist.
    UnhookFilter();
    FDataLink->SetDataSource(nullptr);
}

TDataSource *TQORDBGrid::DataSource() const
{
    return FDataLink->DataSource();
}

void TQORDBGrid::SetDataSource(TDataSource *source)
{
    if (source == DataSource())
        return;
    // The previous filter event has to return to the old dataset before the link lets go of it.
    UnhookFilter();
    // The model hears the source first, so that its columns are new when
    // the grid's link is told.
    FModel->SetDataSource(source);
    FDataLink->SetDataSource(source);
    RebuildColumns();
}

TDataSet *TQORDBGrid::DataSet() const
{
    return FDataLink->DataSet();
}

TQORFilterDBColumn *TQORDBGrid::Column(int index) const
{
    // Callers pass on results such as -1 from the index lookups, so an index out of range gives
    // nullptr instead of failing.
    if (index < 0 || index >= ColumnCount())
        return nullptr;
    return FColumns[size_t(index)].get();
}

int TQORDBGrid::ColumnIndexOfField(const QString &fieldName) const
{
    for (int i = 0; i < ColumnCount(); ++i) {
        if (FColumns[size_t(i)]->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TQORDBGrid::ColumnIndexOfSection(int section) const
{
    // Model columns and grid columns are matched by field pointer, because the user can reorder
    // the grid's columns while the model's numbering stays.
    const TField *field = FModel->ColumnField(section);
    if (!field)
        return -1;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (FColumns[size_t(i)]->Field() == field)
            return i;
    }
    return -1;
}

int TQORDBGrid::SectionOfColumn(int index) const
{
    const TQORFilterDBColumn *column = Column(index);
    return column ? FModel->FieldColumn(column->Field()) : -1;
}

void TQORDBGrid::MoveColumn(int from, int to)
{
    if (!Column(from) || !Column(to) || from == to)
        return;
    // The target index counts after the removal: moving 0 to 2 in A B C D gives B C A D. The
    // header moves that follow run under FApplyingGeometry, so neither ColumnMoved nor
    // GridLayoutChanged is called for a move made here.
    auto column = std::move(FColumns[size_t(from)]);
    FColumns.erase(FColumns.begin() + from);
    FColumns.insert(FColumns.begin() + to, std::move(column));
    ApplyColumnGeometry();
}

void TQORDBGrid::SetReadOnly(bool value)
{
    FReadOnly = value;
    setEditTriggers(value ? QAbstractItemView::NoEditTriggers
                          : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void TQORDBGrid::SetRowSelect(bool value)
{
    setSelectionBehavior(value ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Whole rows have no cells to walk: Tab and Shift+Tab pass the grid.
    setTabKeyNavigation(!value);
}

std::unique_ptr<TQORFilterDBColumn> TQORDBGrid::CreateColumn(TField *field)
{
    return std::make_unique<TQORFilterDBColumn>(field);
}

// Columns whose field is still in the model are moved over as they are, keeping order, width and
// filter value; new fields are appended behind them. GridLayoutChanged is called only if the set
// of columns differs, while the geometry is applied each time because a model reset can disturb
// the header.
void TQORDBGrid::RebuildColumns()
{
    std::vector<TField *> fields;
    for (int i = 0; i < FModel->columnCount(); ++i)
        fields.push_back(FModel->ColumnField(i));
    auto shown = [&](const TField *field) { return std::find(fields.begin(), fields.end(), field) != fields.end(); };

    bool changed = fields.size() != FColumns.size();
    std::vector<std::unique_ptr<TQORFilterDBColumn>> columns;
    // Moving a column out leaves an empty pointer in FColumns, so FColumns must not be used again
    // until it is replaced below.
    for (auto &column : FColumns) {
        if (shown(column->Field()))
            columns.push_back(std::move(column));
        else
            changed = true;
    }
    for (TField *field : fields) {
        const bool known = std::any_of(columns.begin(), columns.end(),
                                       [&](const auto &column) { return column->Field() == field; });
        if (!known) {
            columns.push_back(CreateColumn(field));
            columns.back()->OnChanged = [this] { ColumnChanged(); };
            changed = true;
        }
    }
    FColumns = std::move(columns);
    // The box's column may already have been destroyed by the assignment above. Its address is
    // therefore only compared, never followed, and the box is detached when no column matches.
    if (FFilterBox->Column() && !std::any_of(FColumns.begin(), FColumns.end(), [&](const auto &column) {
            return column.get() == FFilterBox->Column();
        }))
        HideFilterBox();
    ApplyColumnGeometry();
    if (changed)
        GridLayoutChanged();
}

void TQORDBGrid::ClearColumns()
{
    // The box points at one of the columns about to be destroyed, so it is detached first.
    HideFilterBox();
    FColumns.clear();
}

// Works from left to right, so the positions before i are already settled when section i is moved
// into place. Moving, hiding and resizing sections emit header signals at once; the flag stops
// SectionMoved and SectionResized from writing these half-applied states back into the columns.
void TQORDBGrid::ApplyColumnGeometry()
{
    // The former value is restored at the end rather than false, so a call made while the flag is
    // already set does not lift the caller's protection.
    const bool applying = FApplyingGeometry;
    FApplyingGeometry = true;
    for (int i = 0; i < ColumnCount(); ++i) {
        const TQORFilterDBColumn &column = *FColumns[size_t(i)];
        const int section = FModel->FieldColumn(column.Field());
        if (section < 0)
            continue;
        const int visual = FHeader->visualIndex(section);
        if (visual != i)
            FHeader->moveSection(visual, i);
        setColumnHidden(section, !column.Visible());
        // A width of 0 or less means that none has been set, and the default is calculated
        // instead.
        if (column.Visible())
            setColumnWidth(section, column.Width() > 0 ? column.Width() : DefaultColumnWidth(column));
    }
    FApplyingGeometry = applying;
    RepaintTitles();
}

int TQORDBGrid::DefaultColumnWidth(const TQORFilterDBColumn &column) const
{
    const QFontMetrics fm = fontMetrics();
    const int chars = column.Field() ? column.Field()->DisplayWidth() : 10;
    // The wider of field and title counts, plus 8 pixels of room. With 10 characters of 7 pixels
    // and a title of 95 pixels, the result is max(70, 95) + 8 = 103.
    return std::max(chars * fm.averageCharWidth(), FHeader->fontMetrics().horizontalAdvance(column.Title())) + 8;
}

void TQORDBGrid::RepaintTitles()
{
    FHeader->viewport()->update();
}

void TQORDBGrid::ColumnChanged()
{
    // Code that sets several columns in a row holds the flag and applies the geometry once itself;
    // other changes reach the view from here.
    if (!FApplyingGeometry)
        ApplyColumnGeometry();
}

void TQORDBGrid::SectionMoved()
{
    // Reacts to the user's drags; moves made by ApplyColumnGeometry already follow the column
    // order.
    if (FApplyingGeometry)
        return;
    // The header already shows the new order, so the columns are sorted by the visual position of
    // their sections.
    std::stable_sort(FColumns.begin(), FColumns.end(), [this](const auto &a, const auto &b) {
        return FHeader->visualIndex(FModel->FieldColumn(a->Field())) <
               FHeader->visualIndex(FModel->FieldColumn(b->Field()));
    });
    ColumnMoved();
    GridLayoutChanged();
}

void TQORDBGrid::SectionResized(int section, int, int newSize)
{
    // Hiding a section is reported as a resize to 0, which must not replace the width the column
    // returns to when shown again.
    if (FApplyingGeometry || newSize <= 0)
        return;
    if (TQORFilterDBColumn *column = Column(ColumnIndexOfSection(section))) {
        // The view already has this width. Without the flag, SetWidth could come back through
        // ColumnChanged and lay out all columns during the user's drag.
        FApplyingGeometry = true;
        column->SetWidth(newSize);
        FApplyingGeometry = false;
        GridLayoutChanged();
    }
}

void TQORDBGrid::SectionClicked(int section)
{
    const int column = ColumnIndexOfSection(section);
    if (column < 0)
        return;
    // While the filter bar is shown, a click does not count as a title click if the filter box is
    // open or the column cannot be filtered.
    if (FFilterOptions.ShowFilterBar() && (FFilterBox->isVisible() || !Column(column)->Filterable()))
        return;
    TitleClick(column);
}

void TQORDBGrid::LinkActiveChanged(bool active)
{
    if (!active) {
        // Unhooking comes before the columns go, so the dataset no longer calls a filter that
        // reads them.
        UnhookFilter();
        ClearColumns();
        return;
    }
    RebuildColumns();
}

void TQORDBGrid::DataChange(TField *field)
{
    if (OnDataChange)
        OnDataChange(this, field);
}

// --- drawing

bool TQORDBGrid::LinkActive() const
{
    return FDataLink->Active();
}

QString TQORDBGrid::DisplayCaption(int column) const
{
    const TQORFilterDBColumn *c = Column(column);
    return c ? c->Title() : QString();
}

void TQORDBGrid::DrawTitleText(QPainter *painter, int column, const QRect &rect, int vMargin, int hMargin)
{
    DrawCaption(painter, column, DisplayCaption(column), rect, vMargin, hMargin);
}

void TQORDBGrid::DrawCaption(QPainter *painter, int column, const QString &text, const QRect &rect, int vMargin,
                             int hMargin)
{
    const QRect area(rect.left() + hMargin, rect.top() + vMargin, rect.width() - 2 * hMargin,
                     rect.height() - vMargin);
    // With margins as wide as the cell there is no room left for even the ellipsis.
    if (area.width() <= 0)
        return;
    const TQORFilterDBColumn *c = Column(column);
    const Qt::Alignment horizontal =
        c && c->Field() ? (c->Field()->Alignment() & Qt::AlignHorizontal_Mask) : Qt::AlignLeft;
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(area, horizontal | Qt::AlignTop,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
}

void TQORDBGrid::DrawFilterCell(QPainter *painter, int column, const QRect &rect)
{
    painter->fillRect(rect, FFilterOptions.FilterColor());
    if (const TQORFilterDBColumn *c = Column(column)) {
        // Two crossing diagonals mark a column that takes no condition; other columns show their
        // filter value as typed, operator included.
        if (!c->Filterable()) {
            painter->setPen(palette().color(QPalette::WindowText));
            painter->drawLine(rect.topLeft(), rect.bottomRight());
            painter->drawLine(rect.bottomLeft(), rect.topRight());
        } else {
            painter->setPen(palette().color(QPalette::ToolTipText));
            painter->drawText(rect.adjusted(1, 1, -1, 0), Qt::AlignLeft | Qt::AlignTop, c->FilterValue());
        }
    }
    painter->setPen(Qt::gray);
    painter->drawLine(rect.topLeft(), rect.topRight());
}

// --- filter bar

int TQORDBGrid::FilterRowHeight() const
{
    // One pixel less than the box needs, because the box is placed to overlap the line above the
    // filter row.
    return FFilterBox->sizeHint().height() - 1;
}

bool TQORDBGrid::FilterBoxFocused() const
{
    return FFilterBox->isVisible() && (FFilterBox->hasFocus() || FFilterBox->lineEdit()->hasFocus());
}

void TQORDBGrid::HideFilterBox()
{
    FFilterTimer.stop();
    // Blocks Qt signals only; the OnExit callback is a plain function and still arrives. With the
    // column cleared before hide(), a focus loss caused by hiding makes FilterBoxExit return
    // without taking over any text.
    const QSignalBlocker block(FFilterBox);
    FFilterBox->SetColumn(nullptr);
    FFilterBox->hide();
}

// Starts by detaching the box, which discards text not yet taken over; a caller that wants to keep
// it calls TakeOverFilterText first, as MoveFilterBox does. On false the box stays hidden.
bool TQORDBGrid::ShowFilterBox(int column)
{
    HideFilterBox();
    TQORFilterDBColumn *c = Column(column);
    if (!c || !c->Field() || !c->Filterable() || !c->Visible())
        return false;

    const int section = SectionOfColumn(column);
    QScrollBar *bar = horizontalScrollBar();
    const int left = FHeader->sectionPosition(section);
    const int width = FHeader->sectionSize(section);
    // Scrolls just far enough to show the column. With a viewport of 300 pixels at scroll position
    // 0, a column at 350 that is 80 wide ends at 430, so the bar moves to 430 - 300 = 130. This
    // must precede setGeometry, which uses the scrolled position.
    if (left < bar->value())
        bar->setValue(left);
    else if (left + width > bar->value() + viewport()->width())
        bar->setValue(left + width - viewport()->width());

    const int height = FilterRowHeight() + 1;
    // The box ends on the header's last pixel row. For a size hint of 24 the row height is 23;
    // with the header's bottom at 59 the box starts at 36 and covers 36 to 59.
    FFilterBox->setGeometry(FHeader->x() + FHeader->sectionViewportPosition(section),
                            FHeader->geometry().bottom() - FilterRowHeight(), width, height);
    QPalette palette = FFilterBox->palette();
    palette.setColor(QPalette::Base, FFilterOptions.FilterColor());
    palette.setColor(QPalette::Button, FFilterOptions.FilterColor());
    FFilterBox->setPalette(palette);
    {
        // Filling the box changes its edit text, which would otherwise start the filter timer as
        // if the user had typed.
        const QSignalBlocker block(FFilterBox);
        FFilterBox->clear();
        if (!c->FilterList().isEmpty()) {
            QStringList items = c->FilterList();
            items.sort();
            // The empty entry at the top lets the user clear the condition from the list.
            items.prepend(QString());
            FFilterBox->addItems(items);
            // A typed condition that is not in the list gives index -1, no selection; setEditText
            // below then still shows it.
            FFilterBox->setCurrentIndex(int(items.indexOf(c->FilterValue())));
        }
        FFilterBox->setEditText(c->FilterValue());
        FFilterBox->SetColumn(c);
    }
    FFilterBox->show();
    FFilterBox->raise();
    FFilterBox->setFocus(Qt::MouseFocusReason);
    return true;
}

bool TQORDBGrid::FilterBoxKey(QKeyEvent *e)
{
    // Keys on the number pad carry an extra modifier that must not make them differ from the main
    // keys.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FFilterTimer.stop();
        TakeOverFilterText();
        return true;
    case Qt::Key_Down:
        // With entries in the list, Down is left to the combo box; with an empty list it leads
        // from the filter into the grid's rows.
        if (mods != Qt::NoModifier || FFilterBox->count() > 0 || focusPolicy() == Qt::NoFocus)
            return false;
        setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (mods & (Qt::AltModifier | Qt::ControlModifier))
            return false;
        // Shift+Tab can arrive as Backtab or as Tab with Shift, and both go backwards. A false
        // result leaves the key to the usual focus handling.
        return MoveFilterBox(e->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
    default:
        return false;
    }
}

bool TQORDBGrid::MoveFilterBox(bool forward)
{
    const TQORFilterDBColumn *current = FFilterBox->Column();
    int start = -1;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (FColumns[size_t(i)].get() == current)
            start = i;
    }
    if (start < 0)
        return false;
    // The text is taken over before the box moves, since ShowFilterBox drops it. The stopped timer
    // cannot fire later for the next column.
    FFilterTimer.stop();
    TakeOverFilterText();
    const int count = ColumnCount();
    // Adding count - 1 modulo count is a step back without negative numbers: with 4 columns,
    // starting at 0, the order is 3, 2, 1. The loop ends before the start column and skips columns
    // for which ShowFilterBox refuses.
    for (int i = (start + (forward ? 1 : count - 1)) % count; i != start; i = (i + (forward ? 1 : count - 1)) % count) {
        if (ShowFilterBox(i))
            return true;
    }
    return false;
}

void TQORDBGrid::FilterBoxExit()
{
    // Hiding the box can itself cause a loss of focus; a hidden or detached box has nothing left
    // to hand over.
    if (!FFilterBox->isVisible() || !FFilterBox->Column())
        return;
    FFilterBox->hide();
    if (FFilterOptions.AnyKeyFilter()) {
        // With AnyKeyFilter an idle timer means that no typed text is waiting. A running one is
        // cut short and its text applied now.
        if (!FFilterTimer.isActive())
            return;
        FFilterTimer.stop();
    }
    if (TakeOverFilterText()) {
        const QSignalBlocker block(FFilterBox);
        FFilterBox->SetColumn(nullptr);
        FFilterBox->clear();
        FFilterBox->clearEditText();
    }
}

bool TQORDBGrid::TakeOverFilterText()
{
    TQORFilterDBColumn *column = FFilterBox->Column();
    if (!column)
        return false;
    const QString text = FFilterBox->currentText();
    // Unchanged text costs no new filter run, so Enter, the timer and leaving the box may all
    // arrive here for the same input. True means that a new value was stored.
    if (text == column->FilterValue())
        return false;
    // An edit in progress is settled before the new condition can remove its row from view.
    if (TDataSet *ds = DataSet(); ds && ds->Editing())
        ds->CheckBrowseMode();
    column->SetFilterValue(text);
    ApplyFilter();
    return true;
}

void TQORDBGrid::ApplyFilter()
{
    TDataSet *ds = DataSet();
    if (FFilterOptions.FilterAutoApply() && FDataLink->Active() && ds) {
        const TBusyScope busy(ds);
        if (ds->Editing())
            ds->Post();
        HookFilter(ds);
        // A dataset that is already filtered would not react to SetFiltered(true), so its rows are
        // explicitly evaluated again.
        if (ds->Filtered())
            RefreshFilteredDataSet(ds);
        else
            ds->SetFiltered(true);
    }
    // Fired even if FilterAutoApply is off or the dataset is closed, so a listener can react to
    // the condition itself.
    if (OnFilterChanged)
        OnFilterChanged(this);
}

void TQORDBGrid::HookFilter(TDataSet *dataSet)
{
    const TFilterHook *hook = dataSet->OnFilterRecord.target<TFilterHook>();
    // Hooking twice would store the grid's own hook as the previous filter, and FilterRecord would
    // then call itself without end.
    if (hook && hook->Grid == this)
        return;
    FHookedDataSet = dataSet;
    FPreviousFilter = dataSet->OnFilterRecord;
    // Must be read before ApplyFilter switches filtering on, as FilterRecord needs the dataset's
    // earlier state.
    FHookedWasFiltered = dataSet->Filtered();
    dataSet->OnFilterRecord = TFilterHook{this};
}

void TQORDBGrid::UnhookFilter()
{
    HideFilterBox();
    if (FHookedDataSet) {
        const TFilterHook *hook = FHookedDataSet->OnFilterRecord.target<TFilterHook>();
        // The old event is put back only if the grid's hook is still in place; an event assigned
        // by others since then is kept.
        if (hook && hook->Grid == this)
            FHookedDataSet->OnFilterRecord = FPreviousFilter;
    }
    FHookedDataSet = nullptr;
    FPreviousFilter = nullptr;
    FHookedWasFiltered = false;
}

void TQORDBGrid::FilterRecord(TDataSet *dataSet, bool &accept)
{
    if (!dataSet->Active()) {
        accept = false;
        return;
    }
    accept = true;
    // An earlier filter event that was assigned but not switched on must not begin to restrict
    // rows merely because the grid turned filtering on.
    if (FPreviousFilter && FHookedWasFiltered)
        FPreviousFilter(dataSet, accept);
    // With the bar hidden the columns keep their conditions, but only the earlier filter counts.
    if (!accept || !FFilterOptions.ShowFilterBar())
        return;
    for (const auto &column : FColumns) {
        TField *field = column->Field();
        if (!field || !column->Filterable() || column->FilterValue().isEmpty())
            continue;
        // Conditions are joined by "and": with ">10" in one column and "<100" in another, a row
        // must pass both. OnFilterApply sees each result and may turn it either way; the first one
        // left false ends the check.
        accept = FilterAccepts(*field, column->FilterValue());
        if (OnFilterApply)
            OnFilterApply(this, field, column->FilterValue(), accept);
        if (!accept)
            return;
    }
}

void TQORDBGrid::ShowFilterBarChanged()
{
    // The filter row is part of the header's height, so the view has to lay out header and rows
    // again.
    FHeader->updateGeometry();
    updateGeometries();
    RepaintTitles();
    if (FFilterOptions.ShowFilterBar()) {
        ApplyFilter();
        return;
    }
    HideFilterBox();
    if (TDataSet *ds = DataSet())
        RefreshFilteredDataSet(ds);
}

// --- keys, cells and sizes

void TQORDBGrid::AppendRow()
{
    TDataSet *ds = DataSet();
    if (!FReadOnly && ds && ds->Active() && ds->CanModify() && !ds->Editing())
        ds->Append();
}

void TQORDBGrid::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    TDataSet *ds = DataSet();
    const bool active = ds && ds->Active();
    if (e->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
        e->accept();
        // The question comes last in the chain, so the user is asked only when deleting is
        // possible. The key counts as handled even when it is not.
        if (FAllowDelete && !FReadOnly && active && !ds->IsEmpty() && ds->CanModify() &&
            YesNoDlg(QStringLiteral("Datensatz löschen?")))
            ds->Delete();
        return;
    }
    if (e->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
        e->accept();
        if (FAllowAppend && !FReadOnly && active && ds->CanModify())
            ds->Insert();
        return;
    }
    if (e->key() == Qt::Key_Down && mods == Qt::NoModifier && active && !ds->Editing()) {
        // On the last row Down appends a row, as long as appending is allowed.
        auto onLastRow = [ds] { return ds->IsEmpty() || ds->RecNo() == ds->BufferedCount(); };
        // The last buffered row need not be the dataset's last. At row 50 of 50 buffered, one more
        // is fetched; if it arrives, onLastRow() turns false and the table view moves down
        // normally.
        if (onLastRow() && !ds->AllFetched())
            ds->FetchMore(1);
        if (onLastRow() && ds->AllFetched()) {
            e->accept();
            if (FAllowAppend)
                AppendRow();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

bool TQORDBGrid::SelectNextCell()
{
    TDataSet *ds = DataSet();
    if (!ds || !ds->Active() || ColumnCount() == 0)
        return false;
    // Without a current cell this is -1, so the search begins at the first column.
    int column = ColumnIndexOfSection(currentIndex().column());
    for (;;) {
        ++column;
        if (column >= ColumnCount()) {
            if (ds->Eof())
                return false;
            ds->Next();
            column = 0;
        }
        const TQORFilterDBColumn *c = Column(column);
        const int section = SectionOfColumn(column);
        // Hidden columns, columns without width and read-only fields are passed over. If no column
        // qualifies, the loop goes on through the rows until Eof.
        if (c->Visible() && columnWidth(section) >= 1 && !(c->Field() && c->Field()->ReadOnly()))
            break;
    }
    setCurrentIndex(FModel->index(std::max(0, FModel->CurrentRow()), SectionOfColumn(column)));
    return true;
}

int TQORDBGrid::WholeRowsHeight() const
{
    const int rowHeight = verticalHeader()->defaultSectionSize();
    // The integer division drops the partly visible row: a header of 40, a viewport of 205 and
    // rows of 20 give 40 + 10 * 20 = 240.
    return FHeader->height() + (viewport()->height() / rowHeight) * rowHeight;
}

void TQORDBGrid::AutoSizeColumnWidths()
{
    int free = viewport()->width();
    int visible = 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (FColumns[size_t(i)]->Visible()) {
            free -= columnWidth(SectionOfColumn(i));
            ++visible;
        }
    }
    if (free == 0 || visible == 0)
        return;
    // The remainder stays unused: 100 free pixels over 3 columns add 33 each and leave 1. If the
    // columns are too wide, the step is negative and shrinks them, down to 1 pixel at the least.
    const int step = free / visible;
    // Holds back ColumnChanged, so the widths read in the loop are still the old ones and the view
    // is laid out once afterwards.
    FApplyingGeometry = true;
    for (int i = 0; i < ColumnCount(); ++i) {
        FColumns[size_t(i)]->SetWidth(std::max(1, columnWidth(SectionOfColumn(i)) + step));
    }
    FApplyingGeometry = false;
    ApplyColumnGeometry();
}

void TQORDBGrid::resizeEvent(QResizeEvent *e)
{
    // The base class comes first so that the calculation sees the laid-out viewport.
    QTableView::resizeEvent(e);
    if (FAutoSizeColumns && FDataLink->Active())
        AutoSizeColumnWidths();
}
