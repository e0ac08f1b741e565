#include "platform/vcl/tdatasettablemodel.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

class TDataSetTableModel::TLink : public TDataLink
{
public:
    explicit TLink(TDataSetTableModel *model) : FModel(model) {}

protected:
    void ActiveChanged() override { FModel->ActiveChanged(); }
    void LayoutChanged() override { FModel->RowsReset(); }
    void DataSetChanged() override
    {
        // The rows the model fetches at an open it announces itself.
        if (FModel->FFetchingFirst)
            return;
        FModel->SyncRows(true);
        FModel->CursorMoved();
    }
    void DataSetScrolled(int) override
    {
        FModel->SyncRows(false);
        FModel->CursorMoved();
    }
    void EditingChanged() override { RecordChanged(nullptr); }
    void RecordChanged(TField *) override
    {
        const int row = FModel->CurrentRow();
        if (row >= 0 && row < FModel->FRows && !FModel->FColumns.isEmpty())
            Q_EMIT FModel->dataChanged(FModel->index(row, 0), FModel->index(row, int(FModel->FColumns.size()) - 1));
    }
    void RowInserted(int row) override
    {
        if (row < 0 || row > FModel->FRows) {
            FModel->SyncRows(true);
            return;
        }
        FModel->ChangeRows([this, row] {
            FModel->beginInsertRows(QModelIndex(), row, row);
            ++FModel->FRows;
            FModel->endInsertRows();
        });
    }
    void RowDeleted(int row) override
    {
        if (row < 0 || row >= FModel->FRows) {
            FModel->SyncRows(true);
            return;
        }
        FModel->ChangeRows([this, row] {
            FModel->beginRemoveRows(QModelIndex(), row, row);
            --FModel->FRows;
            FModel->endRemoveRows();
        });
    }

private:
    TDataSetTableModel *FModel;
};

TDataSetTableModel::TDataSetTableModel(QObject *parent)
    : QAbstractTableModel(parent), FLink(std::make_unique<TLink>(this))
{
}

TDataSetTableModel::~TDataSetTableModel() = default;

TDataSource *TDataSetTableModel::DataSource() const
{
    return FLink->DataSource();
}

void TDataSetTableModel::SetDataSource(TDataSource *source)
{
    FLink->SetDataSource(source);
    RowsReset();
}

TField *TDataSetTableModel::ColumnField(int column) const
{
    return column >= 0 && column < FColumns.size() ? FColumns.at(column) : nullptr;
}

int TDataSetTableModel::FieldColumn(const TField *field) const
{
    return int(FColumns.indexOf(const_cast<TField *>(field)));
}

int TDataSetTableModel::CurrentRow() const
{
    TDataSet *ds = FLink->DataSet();
    return FLink->Active() && ds ? ds->RecNo() - 1 : -1;
}

void TDataSetTableModel::SetCurrentRow(int row)
{
    TDataSet *ds = FLink->DataSet();
    if (!FLink->Active() || !ds || row < 0 || row == CurrentRow())
        return;
    {
        FMovingCursor = true;
        struct Reset { bool &flag; ~Reset() { flag = false; } } reset{FMovingCursor};
        // Leaving the current row may drop it (a new row nobody changed is
        // cancelled), and every row below it moves up: the chosen row is
        // found again by its bookmark, never by a distance counted before.
        const TBookmark chosen = ds->BookmarkAt(row);
        const int from = CurrentRow();
        const int rows = ds->BufferedCount();
        if (LeaveRow()) {
            // Leaving may have read the rows anew (a renewed connection):
            // then the chosen row is found by its place.
            if (chosen && ds->BookmarkValid(chosen)) {
                ds->GotoBookmark(chosen);
            } else {
                ds->CheckBrowseMode();
                if (ds->BufferedCount() < rows && from < row)
                    --row;
                ds->SetRecNo(row + 1);
            }
        }
    }
    ShowCursorRow();
}

void TDataSetTableModel::SetCurrentRowLast()
{
    TDataSet *ds = FLink->DataSet();
    if (!FLink->Active() || !ds)
        return;
    {
        FMovingCursor = true;
        struct Reset { bool &flag; ~Reset() { flag = false; } } reset{FMovingCursor};
        if (LeaveRow())
            ds->Last();
    }
    ShowCursorRow();
}

bool TDataSetTableModel::LeaveRow()
{
    TDataSet *ds = FLink->DataSet();
    return !ds->Editing() || !OnLeaveRow || OnLeaveRow();
}

void TDataSetTableModel::MoveCurrentRow(int distance)
{
    const int row = CurrentRow();
    if (row >= 0 && distance != 0)
        SetCurrentRow(qMax(0, row + distance));
}

void TDataSetTableModel::ShowCursorRow()
{
    const int row = CurrentRow();
    if (!FView || row < 0 || row >= FRows)
        return;
    const bool single = FView->selectionMode() == QAbstractItemView::SingleSelection;
    if (FView->currentIndex().row() == row
        && (!single || FView->selectionModel()->selectedRows() == QModelIndexList{index(row, 0)}))
        return;
    FFollowing = true;
    struct Reset { bool &flag; ~Reset() { flag = false; } } reset{FFollowing};
    // The view lays out rows that came meanwhile only later: its scroll range
    // must hold them now, so that it can scroll the cursor's row into view.
    // Without rows come or gone since, its layout holds every row already;
    // laying it out again would only cost the time of every row.
    if (FLayoutPending) {
        FLayoutPending = false;
        FView->doItemsLayout();
    }
    const int column = qMax(0, FView->currentIndex().column());
    const QModelIndex current = index(row, qMin(column, qMax(0, int(FColumns.size()) - 1)));
    if (single)
        FView->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect
                                                              | QItemSelectionModel::Rows);
    else
        FView->setCurrentIndex(current);
}

void TDataSetTableModel::QueueShowCursorRow()
{
    if (FShowQueued)
        return;
    FShowQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FShowQueued = false;
            ShowCursorRow();
        },
        Qt::QueuedConnection);
}

void TDataSetTableModel::ResetColumns()
{
    RowsReset();
}

QList<TField *> TDataSetTableModel::ShownFields() const
{
    QList<TField *> fields;
    TDataSet *ds = FLink->DataSet();
    if (!ds)
        return fields;
    // A closed dataset's default fields are gone; its own ones stay.
    const bool active = FLink->Active();
    for (TField *field : ds->Fields()) {
        if (field->Visible() && (active || !field->IsDefaultField()))
            fields.append(field);
    }
    return fields;
}

void TDataSetTableModel::RowsReset()
{
    FClosedRows = false;
    beginResetModel();
    FColumns = ShownFields();
    TDataSet *ds = FLink->DataSet();
    FRows = FLink->Active() && ds ? ds->BufferedCount() : 0;
    endResetModel();
    // A reset leaves the view without a current row.
    FCurrent = -2;
    CursorMoved();
}

void TDataSetTableModel::ActiveChanged()
{
    if (FColumns.isEmpty() || ShownFields() != FColumns) {
        RowsReset();
        return;
    }
    if (!FLink->Active()) {
        // Closed with its columns kept: the rows a view shows stay until the
        // dataset opens again (a reopen in one go, the next employee's rows)
        // or the events of the moment are done, so that a view does not go
        // through no rows at all in between. They read as empty meanwhile.
        if (FRows > 0 && !FClosedRows) {
            FClosedRows = true;
            QMetaObject::invokeMethod(this, [this] { DropClosedRows(); }, Qt::QueuedConnection);
        }
        CursorMoved();
        return;
    }
    FClosedRows = false;
    // The first batch at once: a view would ask for it right away and show
    // the rows in two steps.
    TDataSet *ds = FLink->DataSet();
    if (ds && !ds->AllFetched() && ds->BufferedCount() < FFetchBatch) {
        FFetchingFirst = true;
        struct Reset { bool &flag; ~Reset() { flag = false; } } reset{FFetchingFirst};
        try {
            ds->FetchMore(FFetchBatch - ds->BufferedCount());
        } catch (const Exception &error) {
            FFetchingFirst = false;
            ReplaceRows();
            Fail(error);
            return;
        }
    }
    ReplaceRows();
}

void TDataSetTableModel::ReplaceRows()
{
    TDataSet *ds = FLink->DataSet();
    const int count = FLink->Active() && ds ? ds->BufferedCount() : 0;
    // The view moves its current row off the surplus rows: that must not move
    // the cursor of the rows just opened.
    ChangeRows([this, count] {
        if (count < FRows) {
            beginRemoveRows(QModelIndex(), count, FRows - 1);
            FRows = count;
            endRemoveRows();
        }
        if (FRows > 0)
            Q_EMIT dataChanged(index(0, 0), index(FRows - 1, int(FColumns.size()) - 1));
        if (count > FRows) {
            beginInsertRows(QModelIndex(), FRows, count - 1);
            FRows = count;
            endInsertRows();
        }
    });
    CursorMoved();
}

void TDataSetTableModel::DropClosedRows()
{
    if (!FClosedRows)
        return;
    FClosedRows = false;
    if (FLink->Active() || FRows == 0)
        return;
    beginRemoveRows(QModelIndex(), 0, FRows - 1);
    FRows = 0;
    endRemoveRows();
}

void TDataSetTableModel::SyncRows(bool valuesChanged)
{
    TDataSet *ds = FLink->DataSet();
    const int count = FLink->Active() && ds ? ds->BufferedCount() : 0;
    if (count > FRows) {
        if (valuesChanged && FRows > 0 && !FColumns.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(FRows - 1, int(FColumns.size()) - 1));
        beginInsertRows(QModelIndex(), FRows, count - 1);
        FRows = count;
        endInsertRows();
    } else if (count < FRows) {
        // Rows went away somewhere unknown (a filter, a reload).
        beginResetModel();
        FRows = count;
        endResetModel();
        FCurrent = -2;
    } else if (valuesChanged && FRows > 0 && !FColumns.isEmpty()) {
        Q_EMIT dataChanged(index(0, 0), index(FRows - 1, int(FColumns.size()) - 1));
    }
}

void TDataSetTableModel::ChangeRows(const std::function<void()> &change)
{
    {
        FChangingRows = true;
        struct Reset { bool &flag; ~Reset() { flag = false; } } reset{FChangingRows};
        change();
    }
    // The row at the cursor's index may be another one now. The dataset
    // announces the end of its insert or removal (it is still in insert
    // state while a dropped new row goes): the row is announced and shown
    // then, with its own values.
    FCurrent = -2;
}

void TDataSetTableModel::CursorMoved()
{
    const int row = CurrentRow();
    if (row == FCurrent)
        return;
    FCurrent = row;
    if (!FMovingCursor)
        ShowCursorRow();
    Q_EMIT CurrentRowChanged(row);
}

void TDataSetTableModel::BindView(QAbstractItemView *view)
{
    FView = view;
    view->setModel(this);
    FLayoutPending = true;
    for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, changed, view, [this] { FLayoutPending = true; });
    connect(this, &QAbstractItemModel::modelReset, view, [this] { FLayoutPending = true; });
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) { ViewCurrentChanged(current); });
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!FFollowing)
            QueueShowCursorRow();
    });
    FCurrent = -2;
    CursorMoved();
}

void TDataSetTableModel::ViewCurrentChanged(const QModelIndex &current)
{
    if (FFollowing || FChangingRows || !current.isValid() || current.row() == CurrentRow())
        return;
    try {
        SetCurrentRow(current.row());
    } catch (const Exception &error) {
        ShowCursorRow();
        Fail(error);
    }
}

void TDataSetTableModel::Fail(const Exception &error)
{
    if (OnError)
        OnError(error);
    else
        throw;
}

int TDataSetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FRows;
}

int TDataSetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TDataSetTableModel::data(const QModelIndex &index, int role) const
{
    TField *field = ColumnField(index.column());
    TDataSet *ds = FLink->DataSet();
    if (!field || !ds || index.row() < 0 || index.row() >= FRows || index.row() >= ds->BufferedCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        TDataSet::TRecordScope scope(ds, index.row());
        return field->DisplayText();
    }
    case Qt::EditRole: {
        TDataSet::TRecordScope scope(ds, index.row());
        return field->EditText();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(field->Alignment());
    default:
        return QVariant();
    }
}

QVariant TDataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        TField *field = ColumnField(section);
        if (field && role == Qt::DisplayRole)
            return field->DisplayLabel();
        if (field && role == Qt::TextAlignmentRole)
            return QVariant::fromValue(field->Alignment());
        return QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TDataSetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    TField *field = ColumnField(index.column());
    TDataSource *source = FLink->DataSource();
    if (field && source && field->CanModify() && !FLink->ReadOnly()
        && (source->AutoEdit() || source->State() == dsEdit || source->State() == dsInsert))
        result |= Qt::ItemIsEditable;
    return result;
}

bool TDataSetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TField *field = ColumnField(index.column());
    TDataSet *ds = FLink->DataSet();
    if (role != Qt::EditRole || !field || !ds || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        SetCurrentRow(index.row());
        if (!FLink->Edit())
            return false;
        field->SetEditText(value.toString());
        return true;
    } catch (const Exception &error) {
        Fail(error);
        return false;
    }
}

bool TDataSetTableModel::canFetchMore(const QModelIndex &parent) const
{
    TDataSet *ds = FLink->DataSet();
    return !parent.isValid() && FLink->Active() && ds && !ds->AllFetched();
}

void TDataSetTableModel::fetchMore(const QModelIndex &parent)
{
    TDataSet *ds = FLink->DataSet();
    if (parent.isValid() || !FLink->Active() || !ds)
        return;
    try {
        ds->FetchMore(FFetchBatch);
    } catch (const Exception &error) {
        Fail(error);
    }
    SyncRows(false);
}
