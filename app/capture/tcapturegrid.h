#pragma once
// The capture frame's grid of movement rows: a read-only table view over a
// dataset model (rows are selected whole, nothing is edited in the grid), a
// navigator below it (first, previous page, previous, next, next page,
// last) and a text in the empty grid.
//
// Columns: the model shows the dataset's visible fields in field order; the
// grid shows the ones SetColumns names, in its order, with their captions
// and widths, hidden ones hidden, every other field's column hidden too. The
// columns are applied again whenever the model is reset (the dataset was
// opened, closed or its fields changed), so they survive a reopen, with the
// widths the user gave the shown ones meanwhile.
//
// Widths: until the clerk sets widths of his own, the shown columns fit
// what they show (the widest cell of the rows read, at least a full date,
// and the caption as far as the grid's width allows), again whenever the
// rows or the grid's width change; the stored widths are not his yet. Once he resizes a column, every shown column keeps the
// width he sees and later reads use the stored widths; that he has widths
// of his own is kept in his registry, so it holds after a restart.
//
// The grid does not own the model; the model must outlive the grid or be
// taken away first.

#include "app/capture/tframebewdat.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QTableView;
class QToolButton;
class TCaptureCellStyle;
class TDataSet;
class TDataSetTableModel;

class TCaptureGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TCaptureGrid(QWidget *parent = nullptr);

    QTableView *View() const { return FView; }
    TDataSetTableModel *Model() const { return FModel; }
    // Binds the view to Model (its current row follows the cursor).
    void SetModel(TDataSetTableModel *model);

    void SetColumns(const QList<TframeBewdat::TGridColumn> &columns);
    // The shown width of the column bound to FieldName; -1 when the column
    // is hidden or the grid has none.
    int ColumnWidth(const QString &fieldName) const;
    // The cell background of the column bound to FieldName; invalid when the
    // column has none of its own.
    QColor ColumnBackground(const QString &fieldName) const;
    // Whether the clerk set the widths himself (see above).
    bool OwnWidths() const { return FOwnWidths; }

    QString EmptyText() const;
    void SetEmptyText(const QString &text);

    // The navigator's buttons, in their order.
    QList<QToolButton *> NavigatorButtons() const { return FButtons; }
    // While held (the rows closed and opened again for another employee),
    // the navigator and the empty text wait; the release shows them for the
    // rows as they are then, so that a button whose state ends as it began
    // is not touched.
    void HoldNavigator();
    void ReleaseNavigator();

protected:
    // The empty text spans the view's visible width, whatever the columns.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateNavigator(QWidget *bar);
    void ApplyColumns();
    void ColumnResized(int column, int width);
    // The shown columns to what they show, unless the widths are the
    // clerk's; Queued: once after the event of the moment, so that a burst
    // of row changes measures once.
    void FitColumns();
    void QueueFitColumns();
    // What the column's cells need: the widest of the rows read, at least
    // a full date.
    int CellsWidth(int column) const;
    static QString WidthsKey();
    static bool ReadOwnWidths();
    void TakeOwnWidths();
    void UpdateEmptyText();
    void UpdateNavigator();
    void Navigate(int kind);
    TDataSet *DataSet() const;
    int PageRows() const;
    int ModelColumn(const QString &fieldName) const;

    QTableView *FView;
    QLabel *FEmpty;
    // Required columns on the info colour, the wage on the button face.
    TCaptureCellStyle *FRequiredStyle;
    TCaptureCellStyle *FWageStyle;
    QList<QToolButton *> FButtons;
    TDataSetTableModel *FModel = nullptr;
    QList<TframeBewdat::TGridColumn> FColumns;
    bool FApplying = false;
    bool FOwnWidths = false;
    bool FFitQueued = false;
    int FNavigatorHeld = 0;
    bool FNavigatorPending = false;
};
