#pragma once
// The content style of one grid column: its cells on a background of their
// own (the required columns on the info colour, the wage on the button
// face). Selected cells keep the selection's colours.

#include <QColor>
#include <QStyledItemDelegate>

class TCaptureCellStyle : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TCaptureCellStyle(const QColor &background, QObject *parent);

    QColor Background() const { return FBackground; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QColor FBackground;
};
