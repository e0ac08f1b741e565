/*
 * Turns title clicks into changes of a sort definition and lets everything else follow from that
 * definition. A click passes through SortByColumn and ToggleSortFields; the definition's OnChange
 * then leads to SortDefChanged, which refreshes the marks on the columns, tells the owner and
 * hands the sort to the other grids of the data source. The column layout is kept as text, written
 * by StoreLayout and read back by ApplyLayout, so it outlives the column objects. Typed keys go
 * through SearchKey first and reach the base grid only when the search does not use them.
 */
#include "framework/db/grids/tqordbgridsort.h"

#include "framework/db/grids/tdlgselectcolumn.h"
#include "framework/db/grids/tqorgriddatalink.h"
#include "framework/db/grids/tqorsortcelldelegate.h"
#include "framework/db/grids/tqorsorteddbcolumn.h"
#include "framework/core/qormodalresult.h"
#include "platform/vcl/tdataset.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace {

// The separator of the column layout text: the list separator of the
// program's German formats.
const QChar LayoutSeparator = QLatin1Char(';');

QStringList SplitFields(const QString &list)
{
    // Skipping empty parts makes an empty list yield no fields at all, instead of one with an
    // empty name; ToggleSortFields and SearchKey test for that.
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool HasField(const QStringList &list, const QString &name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

void RemoveField(QStringList &list, const QString &name)
{
    list.removeIf([&](const QString &item) { return item.compare(name, Qt::CaseInsensitive) == 0; });
}

// Characters that typed text of the field's kind may hold.
bool FieldAcceptsChar(const TField &field, QChar c)
{
    switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return c.isDigit() || c == u'+' || c == u'-';
    case ftFloat:
    case ftBCD:
        return c.isDigit() || c == u'+' || c == u'-' || c == u',' || c == u'.' || c == u'e' || c == u'E';
    case ftDate:
    case ftTime:
    case ftDateTime:
        return c.isDigit() || c == u'.' || c == u':' || c == u' ';
    default:
        // Control characters such as Return are not printable, so SearchKey leaves them to the
        // grid's normal key handling.
        return c.isPrint();
    }
}

} // namespace

TQORDBGridSort::TQORDBGridSort(QWidget *parent)
    : TQORDBGrid(parent)
{
    FSortDef.OnChange = [this] { SortDefChanged(); };
    FSortOptions.OnColorChanged = [this] { RepaintTitles(); };
    setItemDelegate(new TQORSortCellDelegate(this));
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        TDataSet *ds = DataSet();
        if (FTitleMenu && ds && ds->Active() && horizontalHeader()->isVisible())
            FTitleMenu->popup(horizontalHeader()->mapToGlobal(pos));
    });
}

TQORDBGridSort::~TQORDBGridSort()
{
    // Both callbacks capture this. They are cut before the members go, so that no change reported
    // during destruction reaches the grid.
    FSortDef.OnChange = nullptr;
    FSortOptions.OnColorChanged = nullptr;
}

TQORSortedDBColumn *TQORDBGridSort::SortedColumn(int index) const
{
    return dynamic_cast<TQORSortedDBColumn *>(Column(index));
}

// Has to return a TQORSortedDBColumn: ToggleSortFields and UpdateSortMarks use the result of
// SortedColumn for every column without testing for null.
std::unique_ptr<TQORFilterDBColumn> TQORDBGridSort::CreateColumn(TField *field)
{
    return std::make_unique<TQORSortedDBColumn>(field);
}

void TQORDBGridSort::SetTitleMenu(bool value)
{
    if (value == TitleMenu())
        return;
    if (!value) {
        delete FTitleMenu;
        FTitleMenu = nullptr;
        return;
    }
    FTitleMenu = new QMenu(this);
    FTitleMenu->setObjectName(QStringLiteral("TitleMenu"));
    FTitleMenu->addAction(QStringLiteral("Standardeinstellungen"), this, [this] {
        ResetLayout();
        UpdateSortMarks();
    });
    FTitleMenu->addSeparator();
    FTitleMenu->addAction(QStringLiteral("Spalten..."), this, [this] { ShowColumnChooser(); });
}

// --- sorting

QStringList TQORDBGridSort::SortFieldsOfColumn(int column) const
{
    const TQORFilterDBColumn *c = Column(column);
    if (!c || !c->Field())
        return {};
    const TField *field = c->Field();
    if (field->FieldKind() == fkData)
        return {field->FieldName()};
    // A calculated display field sorts by the hidden data field it shows.
    const QString prefix = QStringLiteral("CALC_");
    if (!field->FieldName().startsWith(prefix, Qt::CaseInsensitive))
        return {};
    // "CALC_Total" looks for "Total" in the same dataset. The match must be a data field and
    // hidden; if it is visible, the calculated column does not sort.
    const TField *hidden = field->DataSet()->FindField(field->FieldName().mid(prefix.size()));
    if (!hidden || hidden->FieldKind() != fkData || hidden->Visible())
        return {};
    return {hidden->FieldName()};
}

void TQORDBGridSort::SortByColumn(int column, bool add)
{
    const QStringList fields = SortFieldsOfColumn(column);
    if (!fields.isEmpty())
        ToggleSortFields(fields, add);
}

// Each listed field moves one step on: not sorted, ascending, descending, then out of the sort
// with add, or back to ascending without it. Starting from "A", adding B three times gives "A;B",
// then "A;B" with B descending, then "A" again.
void TQORDBGridSort::ToggleSortFields(const QStringList &fields, bool add)
{
    FSortDef.BeginUpdate();
    QStringList current = SplitFields(FSortDef.AllFields());
    // ixDescending stands for all fields, so it is spelled out as a full list before single fields
    // are toggled. For "A;B" with ixDescending, adding A again takes A out and leaves B
    // descending.
    QStringList descending =
        FSortDef.IdxOpts().testFlag(ixDescending) ? current : SplitFields(FSortDef.DescFields());
    if (!current.isEmpty() && !add) {
        for (int i = 0; i < ColumnCount(); ++i) {
            SortedColumn(i)->SetSortDirection(TQORSortedDBColumn::sdNone);
            SortedColumn(i)->SetSortPosition(0);
        }
        // Clicked fields that already sort stay in, with their direction, so that the loop below
        // can flip them. A plain click on B in an ascending "A;B" therefore leaves B alone, now
        // descending.
        current.removeIf([&](const QString &name) { return !HasField(fields, name); });
        descending.removeIf([&](const QString &name) { return !HasField(fields, name); });
    }
    // Runs backwards, so new fields {X, Y} enter the sort as "Y;X". UpdateSortMarks matches this
    // by taking the column's number from the last of its fields.
    for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
        if (!HasField(current, *field)) {
            current.append(*field);
        } else if (!HasField(descending, *field)) {
            descending.append(*field);
        } else {
            RemoveField(descending, *field);
            if (add)
                RemoveField(current, *field);
        }
    }
    // Replaces the earlier options completely; only these two flags can be set after a toggle. The
    // empty test keeps ixDescending off when the last field has just left the sort and both lists
    // have size 0.
    TIndexOptions options = ixCaseInsensitive;
    if (!descending.isEmpty() && descending.size() == current.size())
        options |= ixDescending;
    FSortDef.SetIdxOpts(options);
    FSortDef.SetDescFields(descending.join(QLatin1Char(';')));
    FSortDef.SetAllFields(current.join(QLatin1Char(';')));
    FSortDef.EndUpdate();
}

// Derives the marks of all columns afresh from the sort definition, so it can be called at any
// time, and must be called after columns are rebuilt.
void TQORDBGridSort::UpdateSortMarks()
{
    const QStringList all = SplitFields(FSortDef.AllFields());
    const QStringList descending = SplitFields(FSortDef.DescFields());
    const bool allDescending = FSortDef.IdxOpts().testFlag(ixDescending);
    for (int i = 0; i < ColumnCount(); ++i) {
        TQORSortedDBColumn *column = SortedColumn(i);
        const QStringList fields = SortFieldsOfColumn(i);
        // std::all_of is true for an empty list; without the first test, columns that cannot sort
        // would be marked as sorted.
        const bool sorted = !fields.isEmpty() && std::all_of(fields.begin(), fields.end(), [&](const QString &f) {
            return HasField(all, f);
        });
        if (!sorted) {
            column->SetSortPosition(0);
            column->SetSortDirection(TQORSortedDBColumn::sdNone);
            continue;
        }
        // Position 0 means no number in the caption, used while a single field sorts. In
        // "Name;City" the City column gets 1 + 1 = 2.
        column->SetSortPosition(all.size() < 2 ? 0 : 1 + int(all.indexOf(fields.last())));
        const bool desc = allDescending || std::all_of(fields.begin(), fields.end(), [&](const QString &f) {
                              return HasField(descending, f);
                          });
        column->SetSortDirection(desc ? TQORSortedDBColumn::sdDescending : TQORSortedDBColumn::sdAscending);
    }
}

void TQORDBGridSort::SortDefChanged()
{
    UpdateSortMarks();
    // The marks are refreshed in any case; telling the owner and the other grids needs
    // dgsoSortDefChange and stops while this grid is itself passing its sort on.
    if (FPropagating || !FSortOptions.SortChangeOptions().testFlag(dgsoSortDefChange))
        return;
    FireSortChange();
    PropagateSort();
}

void TQORDBGridSort::FireSortChange()
{
    TDataSet *ds = DataSet();
    if (!ds || !ds->Active() || !OnSortChange)
        return;
    // The owner may reload the data in the handler, which can move the view sideways; the old
    // scroll position is put back afterwards.
    const int left = horizontalScrollBar()->value();
    OnSortChange(this, ds, &FSortDef);
    horizontalScrollBar()->setValue(left);
}

void TQORDBGridSort::PropagateSort()
{
    TDataSource *source = DataSource();
    if (!source)
        return;
    // Sets the flag for the duration of the loop and clears it on every way out, an exception from
    // a handler included. If another grid reacts to Assign by passing the sort back,
    // SortDefChanged here sees the flag and the round ends.
    struct TPropagating
    {
        bool &Flag;
        explicit TPropagating(bool &flag) : Flag(flag) { Flag = true; }
        ~TPropagating() { Flag = false; }
    } propagating(FPropagating);
    const QList<TDataLink *> links = source->DataLinks();
    for (TDataLink *link : links) {
        const auto *gridLink = dynamic_cast<TQORGridDataLink *>(link);
        if (!gridLink || gridLink->Grid() == this)
            continue;
        auto *other = qobject_cast<TQORDBGridSort *>(gridLink->Grid());
        // Only the receiving grid's TitleSort counts; this grid passes its sort on even when its
        // own is off.
        if (other && other->FSortOptions.TitleSort())
            other->FSortDef.Assign(FSortDef);
    }
}

void TQORDBGridSort::TitleClick(int column)
{
    // TitleMouseDown sets the flag on a press and ColumnMoved clears it, so dragging a title to a
    // new place does not sort as well. Clearing it below allows one sort per press.
    if (!FSortOptions.TitleSort() || !FMouseDownInGrid)
        return;
    FMouseDownInGrid = false;
    // Without MultiFieldSort, Ctrl is ignored and the click counts as a plain one.
    const bool add = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier) &&
                     FSortOptions.MultiFieldSort();
    SortByColumn(column, add);
}

// --- titles

QString TQORDBGridSort::DisplayCaption(int column) const
{
    const QString caption = TQORDBGrid::DisplayCaption(column);
    const TQORSortedDBColumn *c = SortedColumn(column);
    if (c && c->SortPosition() > 0)
        return QStringLiteral("%1: %2").arg(c->SortPosition()).arg(caption);
    return caption;
}

void TQORDBGridSort::DrawArrow(QPainter *painter, const QRect &square, bool ascending) const
{
    // An 8 pixel square from 0 to 7 has its integer centre at 3; the added 0.5 puts the tip at
    // 3.5, midway between the corners.
    const QPointF top(square.center().x() + 0.5, square.top());
    const QPointF left(square.left(), square.bottom());
    const QPointF right(square.right(), square.bottom());
    const QPointF bottom(square.center().x() + 0.5, square.bottom());
    const QPointF upperLeft(square.left(), square.top());
    const QPointF upperRight(square.right(), square.top());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(FSortOptions.ArrowColor());
    if (ascending) {
        painter->drawPolygon(QPolygonF({top, right, left}));
        painter->setPen(FSortOptions.ArrowShade());
        painter->drawLine(left, top);
        painter->setPen(FSortOptions.ArrowHighlight());
        painter->drawLine(top, right);
        painter->drawLine(right, left);
    } else {
        painter->drawPolygon(QPolygonF({upperLeft, upperRight, bottom}));
        painter->setPen(FSortOptions.ArrowShade());
        painter->drawLine(upperLeft, bottom);
        painter->drawLine(upperLeft, upperRight);
        painter->setPen(FSortOptions.ArrowHighlight());
        painter->drawLine(bottom, upperRight);
    }
}

void TQORDBGridSort::DrawTitleText(QPainter *painter, int column, const QRect &rect, int vMargin, int hMargin)
{
    const TQORSortedDBColumn *c = SortedColumn(column);
    QRect captionRect = rect;
    if (c && c->SortDirection() != TQORSortedDBColumn::sdNone) {
        // Leaves 4 pixels above, below and to the right of the arrow. A title 24 high and 100 wide
        // from 0 gives a side of 16 and a square from x = 80 to 95, and the caption ends at 79. In
        // a title of 8 pixels or less the arrow is left out and the caption keeps the full width.
        const int side = rect.height() - 8;
        if (side > 0) {
            const QRect square(rect.right() - 4 - side + 1, rect.top() + 4, side, side);
            painter->save();
            DrawArrow(painter, square, c->SortDirection() == TQORSortedDBColumn::sdAscending);
            painter->restore();
            captionRect.setRight(square.left() - 1);
        }
    }
    DrawCaption(painter, column, DisplayCaption(column), captionRect, vMargin, hMargin);
}

// --- cells

void TQORDBGridSort::CellColors(const QModelIndex &index, QFont &font, QColor &textColor, QColor &background,
                                bool highlight)
{
    TDataSet *ds = DataSet();
    TField *field = Model()->ColumnField(index.column());
    if (!ds || !ds->Active() || !field || (!OnGetCellParams && !OnGetCellProps))
        return;
    // Has to be in place before either handler runs and live until it returns, as the handlers
    // read the field's value for this row.
    const TDataSet::TRecordScope row(ds, index.row());
    if (OnGetCellParams) {
        OnGetCellParams(this, field, font, textColor, background, highlight);
    } else if (highlight) {
        // This handler is not told about the highlight, so its colours go to a scratch variable or
        // are undone. A change to the font still takes effect.
        QColor throwAway = background;
        const QColor keptText = textColor;
        OnGetCellProps(this, field, font, textColor, throwAway);
        textColor = keptText;
    } else {
        OnGetCellProps(this, field, font, textColor, background);
    }
}

// --- column layout

void TQORDBGridSort::StoreLayout()
{
    // Without columns (the data closing) the last layout stays.
    if (ColumnCount() == 0)
        return;
    QStringList parts;
    for (int i = 0; i < ColumnCount(); ++i) {
        const TQORFilterDBColumn *column = Column(i);
        // One column without a field name gives up the whole attempt, and the previous layout text
        // stays as it was.
        if (column->FieldName().isEmpty())
            return;
        // Name at 120 pixels, City hidden and Zip at default width become
        // "Name;120;City;-1;Zip;1". The width of a hidden column is not recorded.
        const int number = !column->Visible() ? -1 : column->Width() > 0 ? column->Width() : 1;
        parts << column->FieldName() << QString::number(number);
    }
    FColumnLayout = parts.join(LayoutSeparator);
}

void TQORDBGridSort::SetColumnLayout(const QString &layout)
{
    if (layout == FColumnLayout)
        return;
    // Kept even if there are no columns yet: ApplyLayout then returns at once, and
    // LinkActiveChanged applies the text when the data opens. An empty text clears the stored
    // layout but leaves the columns alone.
    FColumnLayout = layout;
    ApplyLayout();
}

void TQORDBGridSort::ApplyLayout()
{
    TDataSet *ds = DataSet();
    if (FColumnLayout.isEmpty() || !ds || ColumnCount() == 0)
        return;
    const QStringList parts = FColumnLayout.split(LayoutSeparator);
    bool fits = true;
    // Columns that the layout does not name stay hidden; that alone does not count as a misfit.
    for (int i = 0; i < ColumnCount(); ++i)
        Column(i)->SetVisible(false);
    int position = 0;
    for (int i = 0; i < parts.size(); i += 2) {
        bool isNumber = false;
        // The text must consist of complete pairs. "Name;120;" splits into three parts, the last
        // without a number, and so the whole layout is rejected.
        const int number = i + 1 < parts.size() ? parts[i + 1].toInt(&isNumber) : 0;
        if (!isNumber) {
            fits = false;
            break;
        }
        const int index = ds->FindField(parts[i]) ? ColumnIndexOfField(parts[i]) : -1;
        if (index < 0) {
            fits = false;
            continue;
        }
        TQORFilterDBColumn *column = Column(index);
        column->SetVisible(number > 0);
        // 1 and -1 both mean default width, held as 0 in the column. Other negative numbers hide
        // the column but still set its width: -80 gives a hidden column of 80 pixels.
        column->SetWidth(std::abs(number) == 1 ? 0 : std::abs(number));
        // The index is looked up anew for each pair because earlier moves shift the rest. With
        // columns A, B, C and a layout in the order C, A, B, moving C to 0 already puts A at 1, so
        // no further move is needed.
        if (index != position)
            MoveColumn(index, position);
        ++position;
    }
    if (!fits)
        ResetLayout();
}

void TQORDBGridSort::ResetLayout()
{
    ClearColumns();
    RebuildColumns();
    // The rebuilt columns are new objects without marks; the sort itself has not changed.
    UpdateSortMarks();
}

void TQORDBGridSort::ShowColumnChooser()
{
    TdlgSelectColumn dialog(this);
    for (int i = 0; i < ColumnCount(); ++i) {
        const TQORFilterDBColumn *column = Column(i);
        const QString caption = column->Title().trimmed().isEmpty() ? column->FieldName() : column->Title();
        auto *item = new QListWidgetItem(caption, dialog.clbColumn);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column->Visible() ? Qt::Checked : Qt::Unchecked);
    }
    if (dialog.exec() != mrOk)
        return;
    // Row i of the list belongs to column i, as filled above, so the dialog must leave the order
    // of its items alone.
    for (int i = 0; i < ColumnCount() && i < dialog.clbColumn->count(); ++i) {
        TQORFilterDBColumn *column = Column(i);
        column->SetVisible(dialog.clbColumn->item(i)->checkState() == Qt::Checked);
        // A width of 1 would be read back from the layout text as default width, so it is made the
        // default here.
        if (column->Width() == 1)
            column->SetWidth(0);
    }
    StoreLayout();
}

void TQORDBGridSort::GridLayoutChanged()
{
    // While the link is inactive the columns do not reflect the user's choice, so the stored
    // layout must not follow them.
    if (LinkActive())
        StoreLayout();
}

void TQORDBGridSort::LinkActiveChanged(bool active)
{
    if (!active) {
        TQORDBGrid::LinkActiveChanged(false);
        FSearchText.clear();
        return;
    }
    // The user's columns survive closing and re-opening the data.
    const QString kept = FColumnLayout;
    TQORDBGrid::LinkActiveChanged(true);
    StoreLayout();
    if (FSortOptions.SortChangeOptions().testFlag(dgsoDataSetOpen))
        FireSortChange();
    UpdateSortMarks();
    if (!kept.isEmpty()) {
        FColumnLayout = kept;
        // If the kept layout does not fit the fields of the newly opened data, ApplyLayout falls
        // back to the default columns.
        ApplyLayout();
    }
}

// --- search by typing

void TQORDBGridSort::Beep()
{
    QApplication::beep();
}

bool TQORDBGridSort::LocateSearch(TField *field, const QString &text)
{
    // Finds the beginning of a value in any case: "mei" matches "Meier". The dataset is not tested
    // here; SearchKey has done so.
    return DataSet()->Locate(field->FieldName(), text, loCaseInsensitive | loPartialKey);
}

// Returns true when the key is used up, even if nothing was found, and false to let the base grid
// handle it. Works only where typing is not needed for editing, and only with a sort, whose first
// field is the one searched.
bool TQORDBGridSort::SearchKey(QKeyEvent *e)
{
    TDataSet *ds = DataSet();
    if (!FSearchByKeyPress || !(ReadOnly() || RowSelect()) || !ds || !ds->Active())
        return false;
    const QStringList sortFields = SplitFields(FSortDef.AllFields());
    TField *field = sortFields.isEmpty() ? nullptr : ds->FindField(sortFields.first());
    if (!field)
        return false;
    if (e->key() == Qt::Key_Escape) {
        // Ends the search but returns false, so that Escape keeps its usual effect in the grid.
        FSearchText.clear();
        return false;
    }
    // Text typed for one field means nothing in another, so a change of the first sort field
    // starts a new search.
    if (field->FieldName() != FSearchField) {
        FSearchText.clear();
        FSearchField = field->FieldName();
    }
    if (e->key() == Qt::Key_Backspace) {
        FSearchText.chop(1);
        if (FSearchText.isEmpty())
            ds->First();
        else
            LocateSearch(field, FSearchText);
        return true;
    }
    const QString typed = e->text();
    // Keys that produce no single character, such as arrows, and combinations with Ctrl or Alt
    // stay with the grid.
    if (typed.size() != 1 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        !FieldAcceptsChar(*field, typed.front()))
        return false;
    const QString text = FSearchText + typed;
    if (text.size() > MaxSearchLength) {
        Beep();
        return true;
    }
    // A character without a match is swallowed but not kept: after "ab", a failing "x" leaves
    // "ab", and a following "c" searches for "abc".
    if (LocateSearch(field, text))
        FSearchText = text;
    return true;
}

void TQORDBGridSort::keyPressEvent(QKeyEvent *e)
{
    if (SearchKey(e)) {
        e->accept();
        return;
    }
    TQORDBGrid::keyPressEvent(e);
}

void TQORDBGridSort::focusOutEvent(QFocusEvent *e)
{
    // Coming back to the grid starts a new search instead of adding to old text the user no longer
    // has in mind.
    FSearchText.clear();
    TQORDBGrid::focusOutEvent(e);
}
