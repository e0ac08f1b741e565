#pragma once
// The cells of the capture grid: a column's background of its own (the
// required columns on the info colour, the wage on the button face; an
// invalid colour leaves the view's), selected cells in the selection's
// colours, and a one-line text laid out once per text and width. The grid
// shows the same dates, numbers and amounts for employee after employee and
// paints them again on every change of the window around it; shaping each
// text anew on every paint was most of the grid's painting.

#include <QCache>
#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

class TCaptureCellStyle : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TCaptureCellStyle(const QColor &background, QObject *parent);

    QColor Background() const { return FBackground; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    struct TKey
    {
        QString Text;
        int Width = 0;
        Qt::TextElideMode Elide = Qt::ElideRight;

        friend bool operator==(const TKey &a, const TKey &b)
        {
            return a.Width == b.Width && a.Elide == b.Elide && a.Text == b.Text;
        }
        friend size_t qHash(const TKey &key, size_t seed = 0) { return qHashMulti(seed, key.Text, key.Width, int(key.Elide)); }
    };

    struct TLaidOut
    {
        // Elided when it is wider than the cell.
        QStaticText Text;
        // Broken into more lines where the view wraps texts.
        bool Wraps = false;
    };

    // Text as one line in Width, laid out in the cell's font.
    const TLaidOut &LaidOut(const QString &text, const QStyleOptionViewItem &cell, int width) const;

    QColor FBackground;
    // The texts laid out in FFont; a few screens of cells, the rest is laid
    // out again when it comes back.
    mutable QFont FFont;
    mutable QCache<TKey, TLaidOut> FTexts{4096};
};
