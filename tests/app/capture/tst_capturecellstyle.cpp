// The capture grid's cells look as the style draws them, whether a text is
// laid out for the first time or taken from the ones laid out before:
// aligned, elided where the column is too narrow (a long number on its
// line, a text with break points over two lines where the view wraps), in
// the selection's colours on the selected row, on a column's own background.

#include "app/capture/tcapturecellstyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

QImage Painted(QTableView &view, QAbstractItemDelegate *delegate)
{
    view.setItemDelegate(delegate);
    return view.viewport()->grab().toImage();
}

} // namespace

TEST(CaptureCellStyle, PaintsTheCellsAsTheStyleDoes)
{
    const char *const texts[3][3] = {
        {"01.02.2014", "Müller-Lüdenscheidt-Oberhausen", "1.234,56"},
        {"", "471108154711081547", "-7,50"},
        {"28.02.2014", "Abteilung Verwaltung Nord", "0,00"},
    };
    const QColor info(0xFF, 0xFF, 0xE1);
    for (const bool wrap : {true, false}) {
        for (const bool coloured : {false, true}) {
            SCOPED_TRACE(std::string(wrap ? "wrapping" : "one line") + (coloured ? ", own background" : ""));
            QStandardItemModel model(3, 3);
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column) {
                    auto *item = new QStandardItem(QString::fromUtf8(texts[row][column]));
                    if (column == 2)
                        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    // What the style draws on a column's own background.
                    if (coloured)
                        item->setBackground(info);
                    model.setItem(row, column, item);
                }
            }
            QTableView view;
            view.setModel(&model);
            view.setWordWrap(wrap);
            view.verticalHeader()->setVisible(false);
            view.horizontalHeader()->resizeSection(0, 90);
            view.horizontalHeader()->resizeSection(1, 80);
            view.horizontalHeader()->resizeSection(2, 100);
            view.resize(420, 200);
            view.show();
            QApplication::processEvents();
            view.selectRow(1);

            QStyledItemDelegate plain;
            TCaptureCellStyle cells(coloured ? info : QColor(), nullptr);
            const QImage expected = Painted(view, &plain);
            EXPECT_EQ(Painted(view, &cells), expected);
            // Now from the texts laid out before.
            EXPECT_EQ(Painted(view, &cells), expected);
            view.setItemDelegate(nullptr);
        }
    }
}
