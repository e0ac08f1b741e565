/*
 * Draws the lines of the list and turns mouse events into changes of the current row. The
 * constructor installs a delegate that keeps a pointer back to its list, so each paint reads the
 * OnDrawItem and tab width in force at that moment. Both mouse handlers replace those of
 * QListWidget without calling them, and a left press then reports through OnItemClick.
 */
#include "framework/edits/tlistboxme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>

namespace {

// Paints the lines with the list's tab stops, or hands them to OnDrawItem.
class TListBoxMeDelegate : public QStyledItemDelegate
{
public:
    explicit TListBoxMeDelegate(TListBoxMe *list) : QStyledItemDelegate(list), FList(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (FList->OnDrawItem) {
            FList->OnDrawItem(painter, option, index.row());
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // The style draws background and selection from an item without text; with the text left
        // in, it would appear twice, once without the tab stops.
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
        textOption.setWrapMode(QTextOption::NoWrap);
        // A tab width of 40 with an average character of 6 pixels puts the stops 40 * 6 / 4 = 60
        // pixels apart.
        if (FList->TabWidth() > 0)
            textOption.setTabStopDistance(FList->TabWidth() * option.fontMetrics.averageCharWidth() / 4.0);
        painter->save();
        painter->setPen(item.palette.color(QPalette::Normal, (item.state & QStyle::State_Selected)
                                                                  ? QPalette::HighlightedText
                                                                  : QPalette::Text));
        painter->drawText(QRectF(item.rect.adjusted(2, 0, -2, 0)), text, textOption);
        painter->restore();
    }

private:
    TListBoxMe *FList;
};

} // namespace

TListBoxMe::TListBoxMe(QWidget *parent) : QListWidget(parent)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setItemDelegate(new TListBoxMeDelegate(this));
}

void TListBoxMe::SetTabWidth(int value)
{
    FTabWidth = value;
    viewport()->update();
}

int TListBoxMe::ItemHeight() const
{
    // Row 0 can stand for every line because the constructor sets uniform item sizes; an empty
    // list falls back to the font height.
    return count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
}

void TListBoxMe::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        setCurrentRow(index.row());
    event->accept();
}

void TListBoxMe::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            setCurrentRow(index.row());
        if (OnItemClick)
            OnItemClick();
    }
    event->accept();
}
