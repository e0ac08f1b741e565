/*
 * Shows the rows of a dataset in a table with a navigator bar below and a hint text while there
 * are none. SetModel connects the model's signals, SetColumns gives the column options, and
 * ApplyColumns brings both together, whichever comes first. Widths are fitted to the contents
 * until the clerk sets one himself; from then on FOwnWidths stops the fitting. FApplying marks
 * width changes made by the code, and HoldNavigator and ReleaseNavigator put off updates of the
 * bar and the hint.
 */
#include "app/capture/tcapturegrid.h"

#include "app/capture/tcapturecellstyle.h"
#include "app/capture/tcapturegridheader.h"
#include "app/capture/tcapturegridview.h"
#include "framework/forms/basisfrm.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"
#include "platform/vcl/tregistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order is that of the button table in CreateNavigator and of FButtons; the values up to
// navPrior go back, the others forward.
enum TNavigation { navFirst, navPriorPage, navPrior, navNext, navNextPage, navLast };

// The info colour of the required columns (a light yellow, as tool tips
// have on the desktop the program came from).
const QColor InfoBackground(0xFF, 0xFF, 0xE1);

// The value in the grid's registry key that says the clerk set his widths.
const QString OwnWidthsValue = QStringLiteral("EigeneSpaltenbreiten");

// The narrowest text a fitted column has room for: a full date.
const QString WidestDate = QStringLiteral("01.02.2014");

} // namespace

TCaptureGrid::TCaptureGrid(QWidget *parent)
    : QWidget(parent)
    , FView(new TCaptureGridView(this))
    , FEmpty(new QLabel(FView->viewport()))
    , FRequiredStyle(new TCaptureCellStyle(InfoBackground, this))
    , FWageStyle(new TCaptureCellStyle(palette().color(QPalette::Button), this))
{
    FView->setObjectName(QStringLiteral("cxGridBewDatDBTV1"));
    // Replaces the header first, because the header settings further down act on the one in place.
    FView->setHorizontalHeader(new TCaptureGridHeader(FView));
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are chosen whole: Tab and Shift+Tab pass the grid like any
    // control instead of walking its cells.
    FView->setTabKeyNavigation(false);
    FView->setItemDelegate(new TCaptureCellStyle(QColor(), FView));
    FView->verticalHeader()->setVisible(false);
    FView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FView->horizontalHeader()->setSectionsMovable(false);
    FView->horizontalHeader()->setHighlightSections(false);

    FEmpty->setObjectName(QStringLiteral("cxGridBewDatEmptyText"));
    FEmpty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Clicks on the hint reach the viewport beneath it.
    FEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);
    FEmpty->setText(QStringLiteral("Personalnummer auswählen..."));
    // The hint lies in the viewport without a layout, so eventFilter has to size it.
    FView->viewport()->installEventFilter(this);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("cxGridBewDatNavigator"));
    CreateNavigator(bar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FView, 1);
    layout->addWidget(bar);
}

void TCaptureGrid::CreateNavigator(QWidget *bar)
{
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    const struct
    {
        const char *name;
        QStyle::StandardPixmap icon;
        const char *hint;
    } buttons[] = {
        {"btnFirst", QStyle::SP_MediaSkipBackward, "Erster Datensatz"},
        {"btnPriorPage", QStyle::SP_MediaSeekBackward, "Vorherige Seite"},
        {"btnPrior", QStyle::SP_ArrowLeft, "Vorheriger Datensatz"},
        {"btnNext", QStyle::SP_ArrowRight, "Nächster Datensatz"},
        {"btnNextPage", QStyle::SP_MediaSeekForward, "Nächste Seite"},
        {"btnLast", QStyle::SP_MediaSkipForward, "Letzter Datensatz"},
    };
    // Counts along with the table, so each button carries its TNavigation value and sits at that
    // index in FButtons.
    int kind = navFirst;
    for (const auto &b : buttons) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolTip(QString::fromUtf8(b.hint));
        // A click on the bar leaves the keyboard focus where it is.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, kind] { Navigate(kind); });
        layout->addWidget(button);
        FButtons.append(button);
        ++kind;
    }
    layout->addStretch(1);
}

void TCaptureGrid::SetModel(TDataSetTableModel *model)
{
    FModel = model;
    FView->setModel(model);
    model->BindView(FView);
    const auto rowsChanged = [this] {
        UpdateEmptyText();
        UpdateNavigator();
    };
    // A reset may bring other columns, so order, visibility and styles are set anew before the
    // hint and the buttons are updated.
    connect(model, &QAbstractItemModel::modelReset, this, [this, rowsChanged] {
        ApplyColumns();
        rowsChanged();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this, rowsChanged] {
        rowsChanged();
        QueueFitColumns();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this, rowsChanged] {
        rowsChanged();
        QueueFitColumns();
    });
    // A change of values can alter the widest cell but not the number of rows, so only the fit is
    // asked for.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { QueueFitColumns(); });
    connect(model, &TDataSetTableModel::CurrentRowChanged, this, [this] { UpdateNavigator(); });
    connect(FView->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { ColumnResized(column, width); });
    ApplyColumns();
    rowsChanged();
}

void TCaptureGrid::ColumnResized(int column, int width)
{
    // What the user gives a shown column stays when the rows are read again.
    TField *field = FModel->ColumnField(column);
    // The header also reports the resizes made by ApplyColumns and FitColumns; FApplying keeps
    // them from counting as the clerk's. A width of 0 comes from hiding a column and is not kept.
    if (FApplying || !field || width <= 0)
        return;
    // Must run before the loop: it takes over the widths shown in all columns, then the loop
    // stores the one just set.
    if (!FOwnWidths)
        TakeOwnWidths();
    for (auto &option : FColumns) {
        if (option.FieldName == field->FieldName() && option.Visible)
            option.Width = width;
    }
}

QString TCaptureGrid::WidthsKey()
{
    return GetFormRegistryKey(staticMetaObject);
}

bool TCaptureGrid::ReadOwnWidths()
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(WidthsKey()))
        return false;
    // A missing value counts as false, so the widths are fitted until the clerk sets one.
    const bool own = registry.ValueExists(OwnWidthsValue) && registry.ReadBool(OwnWidthsValue);
    registry.CloseKey();
    return own;
}

void TCaptureGrid::TakeOwnWidths()
{
    // The first width he sets makes all he sees his: the other columns keep
    // the widths they were fitted to instead of falling back to the stored
    // ones.
    FOwnWidths = true;
    for (auto &option : FColumns) {
        // ColumnWidth gives -1 for a hidden or unknown column, which so keeps its stored width.
        if (const int shown = ColumnWidth(option.FieldName); shown > 0)
            option.Width = shown;
    }
    TRegistry registry;
    if (registry.OpenKey(WidthsKey(), true)) {
        // Only the mark is written here; the widths themselves stay in FColumns.
        registry.WriteBool(OwnWidthsValue, true);
        registry.CloseKey();
    }
}

void TCaptureGrid::QueueFitColumns()
{
    // One fit waits at a time: a hundred changed rows in a row lead to a single fit, run from the
    // event loop once they are through.
    if (FOwnWidths || FFitQueued)
        return;
    FFitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the fit, so that a change arriving during it can queue the next one.
            FFitQueued = false;
            FitColumns();
        },
        Qt::QueuedConnection);
}

// Returns the width the column needs for its contents, leaving out the caption. The view is called
// through QAbstractItemView because QTableView makes sizeHintForColumn protected; the call is
// virtual and still reaches the table's own version.
int TCaptureGrid::CellsWidth(int column) const
{
    // The room the cells give their text, as the cell style and the grid
    // line take it.
    QStyle *style = FView->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FView) + 1;
    const int gridLine = FView->showGrid() ? 1 : 0;
    // The widest cell of the rows read, as the view measures it for a fit;
    // a date column has room for a whole date also before any row is read.
    const int widest = static_cast<const QAbstractItemView *>(FView)->sizeHintForColumn(column);
    const TField *field = FModel->ColumnField(column);
    if (!field || (field->DataType() != ftDate && field->DataType() != ftDateTime))
        return widest;
    return qMax(widest, FView->fontMetrics().horizontalAdvance(WidestDate) + 2 * margin + gridLine);
}

void TCaptureGrid::FitColumns()
{
    // Checked again here because a queued fit runs later, when the clerk may have set a width in
    // the meantime.
    if (!FModel || FOwnWidths || FApplying)
        return;
    QHeaderView *header = FView->horizontalHeader();
    // Every cell whole first; the captions get what room the grid has left
    // besides, in proportion to what each lacks, and end in "…" when it is
    // not enough, rather than the rows scrolling sideways.
    QList<int> columns;
    // The three lists run in step: index i means the same shown column in each.
    QList<int> cells;
    QList<int> lacking;
    int cellsTotal = 0;
    int lackingTotal = 0;
    for (int column = 0; column < FModel->columnCount(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int cell = CellsWidth(column);
        // What the caption needs beyond the cells; 0 when the cells are already as wide.
        const int lack = qMax(0, header->sectionSizeHint(column) - cell);
        columns << column;
        cells << cell;
        lacking << lack;
        cellsTotal += cell;
        lackingTotal += lack;
    }
    // Cells wider than the viewport leave 0, so captions get nothing extra and the grid scrolls
    // after all.
    const int room = qMax(0, FView->viewport()->width() - cellsTotal);
    FApplying = true;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Lacks of 10, 20 and 30 with a room of 30 get 5, 10 and 15. Division rounds down, so the
        // extras never exceed the room, and a total lack of 0 takes the first branch and is never
        // divided by. The product is formed in 64 bits against overflow.
        const int extra = lackingTotal <= room ? lacking.at(i) : int(qint64(lacking.at(i)) * room / lackingTotal);
        header->resizeSection(columns.at(i), cells.at(i) + extra);
    }
    FApplying = false;
}

// Null as long as the model, its source or the source's dataset is missing; callers test for it.
TDataSet *TCaptureGrid::DataSet() const
{
    TDataSource *source = FModel ? FModel->DataSource() : nullptr;
    return source ? source->DataSet() : nullptr;
}

// Gives the model's column number, which stays the same when ApplyColumns moves the column in the
// header; -1 when no column shows the field.
int TCaptureGrid::ModelColumn(const QString &fieldName) const
{
    if (!FModel)
        return -1;
    for (int column = 0; column < FModel->columnCount(); ++column) {
        if (TField *field = FModel->ColumnField(column); field && field->FieldName() == fieldName)
            return column;
    }
    return -1;
}

void TCaptureGrid::SetColumns(const QList<TframeBewdat::TGridColumn> &columns)
{
    FColumns = columns;
    // Read before ApplyColumns, whose closing fit would otherwise replace the clerk's widths.
    FOwnWidths = ReadOwnWidths();
    // The captions live in the fields, where the model's header reads them.
    if (TDataSet *dataSet = DataSet()) {
        for (const auto &column : columns) {
            // A caption that is already right is not set again.
            if (TField *field = dataSet->FindField(column.FieldName); field && field->DisplayLabel() != column.Caption)
                field->SetDisplayLabel(column.Caption);
        }
    }
    ApplyColumns();
}

void TCaptureGrid::ApplyColumns()
{
    if (!FModel || FApplying)
        return;
    FApplying = true;
    QHeaderView *header = FView->horizontalHeader();
    // Starts from nothing shown and no column style, so a field missing from FColumns stays hidden
    // and no colour is left over from earlier options.
    for (int column = 0; column < FModel->columnCount(); ++column) {
        header->setSectionHidden(column, true);
        FView->setItemDelegateForColumn(column, nullptr);
    }
    int visual = 0;
    for (const auto &option : FColumns) {
        const int column = ModelColumn(option.FieldName);
        if (column < 0)
            continue;
        // Columns take the places 0, 1, 2 in the order of FColumns. An option without a model
        // column uses up no place, a hidden one does.
        header->moveSection(header->visualIndex(column), visual++);
        // The section is still hidden here; the header remembers the width and uses it when the
        // section is shown.
        header->resizeSection(column, option.Width);
        header->setSectionHidden(column, !option.Visible);
        // Required wins: a required LOHN column gets the info colour, not the wage's.
        if (option.Required)
            FView->setItemDelegateForColumn(column, FRequiredStyle);
        else if (option.FieldName == QLatin1String("LOHN"))
            FView->setItemDelegateForColumn(column, FWageStyle);
    }
    FApplying = false;
    // Comes after the flag is cleared, as FitColumns does nothing while it is set. With own widths
    // it returns at once and the option widths stand.
    FitColumns();
}

int TCaptureGrid::ColumnWidth(const QString &fieldName) const
{
    const int column = ModelColumn(fieldName);
    if (column < 0 || FView->horizontalHeader()->isSectionHidden(column))
        return -1;
    return FView->horizontalHeader()->sectionSize(column);
}

QColor TCaptureGrid::ColumnBackground(const QString &fieldName) const
{
    const int column = ModelColumn(fieldName);
    auto *style = column < 0 ? nullptr : qobject_cast<TCaptureCellStyle *>(FView->itemDelegateForColumn(column));
    // An invalid colour means the column has no style of its own or is not in the model.
    return style ? style->Background() : QColor();
}

QString TCaptureGrid::EmptyText() const
{
    return FEmpty->text();
}

void TCaptureGrid::SetEmptyText(const QString &text)
{
    FEmpty->setText(text);
}

void TCaptureGrid::HoldNavigator()
{
    // Holds are counted and may nest; each needs its own ReleaseNavigator.
    ++FNavigatorHeld;
}

void TCaptureGrid::ReleaseNavigator()
{
    // After two holds only the second release updates, and only if an update was asked for
    // meanwhile.
    if (--FNavigatorHeld != 0 || !FNavigatorPending)
        return;
    // Called before UpdateNavigator, which alone clears FNavigatorPending.
    UpdateEmptyText();
    UpdateNavigator();
}

void TCaptureGrid::UpdateEmptyText()
{
    if (FNavigatorHeld > 0) {
        FNavigatorPending = true;
        return;
    }
    // Also shown while there is no model yet.
    FEmpty->setVisible(!FModel || FModel->rowCount() == 0);
}

bool TCaptureGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FView->viewport() && event->type() == QEvent::Resize) {
        FEmpty->setGeometry(0, 8, FView->viewport()->width(), FEmpty->sizeHint().height());
        // Another width gives the captions another room.
        QueueFitColumns();
    }
    // The event is only watched, so the viewport still handles its resize. That happens after this
    // filter, one more reason why the fit is queued and not run here.
    return QWidget::eventFilter(watched, event);
}

int TCaptureGrid::PageRows() const
{
    const int rowHeight = FView->verticalHeader()->defaultSectionSize();
    // Counts whole rows: a viewport 205 high with rows of 20 gives 10. At least 1, so that a page
    // step moves even in a very low grid.
    return rowHeight > 0 ? qMax(1, FView->viewport()->height() / rowHeight) : 1;
}

void TCaptureGrid::UpdateNavigator()
{
    if (FNavigatorHeld > 0) {
        FNavigatorPending = true;
        return;
    }
    FNavigatorPending = false;
    TDataSet *dataSet = DataSet();
    const bool rows = dataSet && dataSet->Active() && !dataSet->IsEmpty();
    // Record numbers start at 1, so there is nothing before record 1.
    const bool back = rows && !dataSet->Bof() && dataSet->RecNo() > 1;
    // On the last row read, say 50 of 50, forward stays enabled while the dataset has not fetched
    // everything.
    const bool forward = rows && (!dataSet->Eof() && (dataSet->RecNo() < dataSet->BufferedCount() || !dataSet->AllFetched()));
    for (int kind = navFirst; kind <= navLast; ++kind)
        FButtons[kind]->setEnabled(kind <= navPrior ? back : forward);
}

void TCaptureGrid::Navigate(int kind)
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    // Steps count from the row shown as current, through the model, which
    // finds the row again when leaving the current one drops it.
    switch (kind) {
    case navFirst: FModel->SetCurrentRow(0); break;
    case navPriorPage: FModel->MoveCurrentRow(-PageRows()); break;
    case navPrior: FModel->MoveCurrentRow(-1); break;
    case navNext: FModel->MoveCurrentRow(1); break;
    case navNextPage: FModel->MoveCurrentRow(PageRows()); break;
    default: FModel->SetCurrentRowLast(); break;
    }
    UpdateNavigator();
}
