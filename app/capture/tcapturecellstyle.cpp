#include "app/capture/tcapturecellstyle.h"

TCaptureCellStyle::TCaptureCellStyle(const QColor &background, QObject *parent)
    : QStyledItemDelegate(parent)
    , FBackground(background)
{
}

void TCaptureCellStyle::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->backgroundBrush = FBackground;
}
