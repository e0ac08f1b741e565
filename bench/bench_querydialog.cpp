// Query-dialog figures over the 16-column table of 100,000 rows in a
// temporary database, on the offscreen platform: Execute until the list
// window has painted, and one search keystroke in its grid, each beside the
// bare query doing the same work (open with its first page; Locate) on the
// same rows in the same run. Prints its figures; run by hand.

#include "bench/benchtable.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "platform/ibx/tibquery.h"
#include "platform/win/utf8locale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

namespace {

double Ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

const QString Select = QStringLiteral("select * from BEWEGUNG\r\norder by PLZ");
// A keystroke that searches far down the sorted rows.
const QString Typed = QStringLiteral("9");

struct TBare
{
    double Open = 0;
    double Locate = 0;
};

TBare RunBare(TIBDatabase &db, TIBTransaction &tr, int pageRows)
{
    TBare figures;
    tr.StartTransaction();
    TIBQuery query;
    query.SetDatabase(&db);
    query.SetTransaction(&tr);
    query.SetSQL(Select);
    QElapsedTimer clock;
    clock.start();
    query.Open();
    query.FetchMore(pageRows);
    figures.Open = Ms(clock);
    clock.restart();
    query.Locate(QStringLiteral("PLZ"), Typed, loCaseInsensitive | loPartialKey);
    figures.Locate = Ms(clock);
    query.Close();
    tr.Commit();
    return figures;
}

struct TDialog
{
    double Shown = 0;
    double Keystroke = 0;
    int PageRows = 0;
    int RecNo = 0;
};

TDialog RunDialog(TIBDatabase &db, TIBTransaction &tr)
{
    TDialog figures;
    TQORIBQueryDialog query;
    query.SetDatabase(&db);
    query.SetTransaction(&tr);
    query.SetTableName(QStringLiteral("BEWEGUNG"));
    query.SetOrderBy(QStringLiteral("PLZ"));
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        TFormQueryDialog *window = query.ListWindow();
        window->repaint();
        figures.Shown = Ms(clock);
        TQORDBGridSort *grid = window->dsList->DBGrid;
        figures.PageRows = grid->viewport()->height() / grid->rowHeight(0);
        clock.restart();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, Typed);
        QApplication::sendEvent(grid, &press);
        grid->viewport()->repaint();
        figures.Keystroke = Ms(clock);
        figures.RecNo = query.RecNo();
        window->dsList->tbCancel->trigger();
    });
    clock.start();
    query.Execute();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    UseUtf8Locale();
    BenchTable::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    return BenchTable::Run([&](TIBDatabase &db) {
        TIBTransaction tr;
        tr.SetDefaultDatabase(&db);
        SetReadTransactionParams(tr);

        // One warm-up of each, so that both meet the same warm caches.
        RunDialog(db, tr);
        const TDialog dialog = RunDialog(db, tr);
        RunBare(db, tr, dialog.PageRows);
        const TBare bare = RunBare(db, tr, dialog.PageRows);

        std::printf("order by PLZ (no index), first page %d rows\n", dialog.PageRows);
        std::printf("bare query open with its first page: %8.1f ms\n", bare.Open);
        std::printf("Execute until the list has painted:  %8.1f ms  (ratio %.2f)\n", dialog.Shown,
                    dialog.Shown / bare.Open);
        std::printf("bare Locate of \"%s\":                 %8.1f ms\n", qPrintable(Typed), bare.Locate);
        std::printf("search keystroke \"%s\" in the grid:    %8.1f ms  (ratio %.2f), cursor at record %d\n",
                    qPrintable(Typed), dialog.Keystroke, dialog.Keystroke / bare.Locate, dialog.RecNo);
    });
}
