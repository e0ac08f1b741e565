// Grid figures: the sorting data grid over a 16-column table of 100,000 rows
// in a temporary database, on the offscreen platform: time until the open
// grid has painted its first page, then paging from the top to the bottom
// with Page Down (time per page, each page painted). Prints its figures; run
// by hand.

#include "framework/db/grids/tqordbgridsort.h"
#include "bench/benchtable.h"
#include "framework/db/database/qoributils.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibquery.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/tdatasource.h"
#include "platform/win/utf8locale.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTable::Rows;


// Fractional milliseconds from the nanosecond count; whole milliseconds would round a fast page
// down to 0.
double Ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    UseUtf8Locale();
    // Has to come before the QApplication below, whose constructor loads the platform plugin.
    BenchTable::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    return BenchTable::Run([&](TIBDatabase &db) {
        QElapsedTimer clock;

        // Declared before the query, source and grid that use it, so destruction in reverse order
        // takes it down last.
        TIBTransaction tr;
        tr.SetDefaultDatabase(&db);
        SetReadTransactionParams(tr);
        tr.StartTransaction();
        TIBQuery query;
        query.SetDatabase(&db);
        query.SetTransaction(&tr);
        query.SetSQL(QStringLiteral("SELECT * FROM BEWEGUNG ORDER BY ID"));
        TDataSource source;
        source.SetDataSet(&query);

        TQORDBGridSort grid;
        grid.resize(1200, 700);
        grid.SetReadOnly(true);
        grid.SetDataSource(&source);
        grid.FilterBarOptions()->SetShowFilterBar(true);
        grid.show();
        // Delivers the pending show and layout events while the query is still closed, which keeps
        // them out of the first figure.
        QApplication::processEvents();

        clock.restart();
        query.Open();
        // Unlike update(), repaint() paints before it returns, so the clock read below includes
        // the painting.
        grid.viewport()->repaint();
        std::printf("open and paint the first page: %.1f ms (%d rows in the model)\n", Ms(clock),
                    grid.model()->rowCount());

        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(0, 0));
        std::vector<double> pages;
        clock.restart();
        QElapsedTimer page;
        // Rows count from 0, so the last one is Rows - 1.
        while (grid.currentIndex().row() < Rows - 1) {
            page.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(&grid, &press);
            grid.viewport()->repaint();
            pages.push_back(Ms(page));
            // Ends the run if Page Down stops moving the current row; moving one row per page
            // would already need fewer than Rows pages.
            if (pages.size() > size_t(Rows))
                break;
        }
        // Taken before the sort, so that sorting is not counted as paging.
        const double total = Ms(clock);
        // The median and percentile below are read by position: of 4,000 sorted pages, entries
        // 2000 and 3960.
        std::sort(pages.begin(), pages.end());
        // The rows per page are worked out from the viewport height and the default row height,
        // not counted.
        std::printf("paged to row %d with %zu pages of %d rows in %.0f ms\n", grid.currentIndex().row() + 1,
                    pages.size(), grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize(), total);
        std::printf("per page: mean %.2f ms, median %.2f ms, 99th percentile %.2f ms, max %.2f ms\n",
                    total / double(pages.size()), pages[pages.size() / 2], pages[pages.size() * 99 / 100],
                    pages.back());
        std::printf("dataset cursor at record %d of %d fetched\n", query.RecNo(), query.BufferedCount());
    });
}
