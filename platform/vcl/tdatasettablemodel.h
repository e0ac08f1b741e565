#pragma once
// The one table model every grid uses: rows are the dataset's visible
// buffered rows, columns its visible fields. Cells show DisplayText and edit
// through EditText (the dataset enters edit state on the row when the data
// source allows it). The model only knows the rows fetched so far and asks
// the dataset for more through canFetchMore/fetchMore, so a large result is
// never fetched at once for it.
//
// BindView makes a view's current row follow the dataset's cursor and moves
// the cursor when the user picks another row. The cursor owns the current
// row: every change of rows (open, reload, a row inserted, posted, dropped
// or deleted) and every move of the view's ends with the view's current
// index on the cursor's row, and in a view of single selection with that row
// the one selected, without that reaching back into the dataset. A view's
// own move reaches the dataset through SetCurrentRow only. A failure while
// moving (a post refused when leaving a modified row) goes to OnError after
// the view is put back on the cursor's row; without a handler it is
// rethrown.

#include "platform/vcl/tdatalink.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class Exception;
class QAbstractItemView;
class TDataSource;
class TField;

class TDataSetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TDataSetTableModel(QObject *parent = nullptr);
    ~TDataSetTableModel() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TField *ColumnField(int column) const;
    int FieldColumn(const TField *field) const;
    // The cursor's row (0-based), -1 when inactive or empty.
    int CurrentRow() const;
    // Moves the cursor to the row shown as Row, also when leaving the current
    // row drops it (an untouched new row); the view then shows the row the
    // cursor is on, which is another one when leaving the current row failed.
    void SetCurrentRow(int row);
    // Moves the cursor to the last row (all rows fetched), as SetCurrentRow
    // leaves the current one.
    void SetCurrentRowLast();
    // Moves the cursor Distance shown rows up or down (as far as there are).
    void MoveCurrentRow(int distance);
    void BindView(QAbstractItemView *view);
    // Rows asked from the dataset per fetchMore (default 256).
    int FetchBatch() const { return FFetchBatch; }
    void SetFetchBatch(int rows) { FFetchBatch = rows; }
    // Columns again from the fields (after visibility or order changes).
    void ResetColumns();

    std::function<void(const Exception &)> OnError;
    // Asked before a move leaves a row in edit or insert state: it stores or
    // drops the row as its owner's rule says; false keeps the cursor on it
    // (the owner told the clerk why). Without it the dataset's own rule
    // applies: a modified row is posted, an unmodified one cancelled.
    std::function<bool()> OnLeaveRow;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    void CurrentRowChanged(int row);

private:
    class TLink;
    friend class TLink;
    // Announces rows the dataset fetched meanwhile; ValuesChanged: the
    // shown rows may hold other values too.
    void SyncRows(bool valuesChanged);
    // The visible fields; of a closed dataset its persistent ones, which
    // outlive the close.
    QList<TField *> ShownFields() const;
    void RowsReset();
    // Opened or closed: the rows go or come, the columns change only when
    // the shown fields do.
    void ActiveChanged();
    // The dataset's rows in place of those shown, with the columns as they
    // are.
    void ReplaceRows();
    // The rows a close kept go, when the dataset is still closed.
    void DropClosedRows();
    // Announces a new current row, and shows it in the view unless the
    // view's own move is under way (that move shows it at its end).
    void CursorMoved();
    // Puts the view's current index (and a single selection) on the
    // cursor's row.
    void ShowCursorRow();
    // After the event of the moment: a view's mouse press or key selects by
    // its own rules once it made a row current (by position after the rows
    // moved, a Ctrl key toggling), so the selection is put right afterwards.
    void QueueShowCursorRow();
    // Leaves the current row for a move (OnLeaveRow); false when it stays.
    bool LeaveRow();
    // Runs a row change of the dataset's own (insert, removal, replacement
    // of the rows): the view's moves meanwhile do not reach the dataset, and
    // the next announcement of the cursor shows its row again.
    void ChangeRows(const std::function<void()> &change);
    void Fail(const Exception &error);
    void ViewCurrentChanged(const QModelIndex &current);

    std::unique_ptr<TLink> FLink;
    QList<TField *> FColumns;
    int FRows = 0;
    int FCurrent = -1;
    int FFetchBatch = 256;
    bool FMovingCursor = false;
    bool FFollowing = false;
    bool FShowQueued = false;
    // While rows of the dataset's own insert or delete come and go: the
    // view moves its current row off a removed one, which must not move
    // the cursor the dataset has already placed.
    bool FChangingRows = false;
    // Rows of a closed dataset that the model still announces.
    bool FClosedRows = false;
    bool FFetchingFirst = false;
    // Rows came or went since ShowCursorRow last laid the view out.
    bool FLayoutPending = false;
    QPointer<QAbstractItemView> FView;
};
