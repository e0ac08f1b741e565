// The table model over a data source, shown in a real QTableView.

#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tlargeintfield.h"
#include "platform/vcl/tstringfield.h"
#include "tests/platform/vcl/tst_dataset_memory.h"

#include <QApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Grid
{
    explicit Grid(int rows)
    {
        FillNumbered(ds, rows);
        source.SetDataSet(&ds);
        model.SetDataSource(&source);
        model.SetFetchBatch(50);
        ds.Open();
        static_cast<TBCDField *>(ds.FieldByName(QStringLiteral("BETRAG")))->SetDisplayFormat(QStringLiteral("#,##0.00"));
        ds.FieldByName(QStringLiteral("BETRAG"))->SetDisplayLabel(QStringLiteral("Betrag"));
        model.BindView(&view);
        view.resize(400, 300);
        view.show();
        QApplication::processEvents();
    }
    QString Text(int row, int column) const { return model.index(row, column).data().toString(); }

    TMemoryDataSet ds;
    TDataSource source;
    TDataSetTableModel model;
    QTableView view;
};

} // namespace

TEST(DatasetTableModel, RowsColumnsAndTexts)
{
    Grid g(3);
    g.ds.FetchAll();
    EXPECT_EQ(g.model.rowCount(), 3);
    EXPECT_EQ(g.model.columnCount(), 3);
    EXPECT_EQ(g.model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Betrag"));
    EXPECT_EQ(g.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    EXPECT_EQ(g.Text(1, 1), QStringLiteral("Name2"));
    EXPECT_EQ(g.Text(2, 2), QStringLiteral("4,50"));
    EXPECT_EQ(g.model.index(2, 2).data(Qt::EditRole).toString(), QStringLiteral("4,5"));
    EXPECT_TRUE(g.model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(g.ds.RecNo(), 1); // reading rows does not move the cursor

    g.ds.FieldByName(QStringLiteral("ID"))->SetVisible(false);
    EXPECT_EQ(g.model.columnCount(), 2);
    EXPECT_EQ(g.Text(0, 0), QStringLiteral("Name1"));
    g.ds.Close();
    EXPECT_EQ(g.model.rowCount(), 0);
    EXPECT_EQ(g.model.columnCount(), 0);
}

TEST(DatasetTableModel, FetchesOnDemand)
{
    Grid g(100000);
    EXPECT_LT(g.ds.Fetched, 1000);
    EXPECT_EQ(g.model.rowCount(), g.ds.BufferedCount());
    EXPECT_TRUE(g.model.canFetchMore(QModelIndex()));
    const int before = g.model.rowCount();
    g.model.fetchMore(QModelIndex());
    EXPECT_EQ(g.model.rowCount(), before + 50);
    EXPECT_FALSE(g.ds.Locate(QStringLiteral("ID"), -1)); // fetches everything on the way
    EXPECT_EQ(g.model.rowCount(), 100000);
    g.ds.Last();
    EXPECT_FALSE(g.model.canFetchMore(QModelIndex()));
    EXPECT_EQ(g.view.currentIndex().row(), 99999);
}

TEST(DatasetTableModel, CurrentRowFollowsTheCursorBothWays)
{
    Grid g(10);
    g.ds.FetchAll();
    g.ds.MoveBy(4);
    EXPECT_EQ(g.view.currentIndex().row(), 4);
    EXPECT_EQ(g.model.CurrentRow(), 4);
    g.view.setCurrentIndex(g.model.index(7, 1));
    EXPECT_EQ(g.ds.RecNo(), 8);
    EXPECT_EQ(g.ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Name8"));
}

TEST(DatasetTableModel, EditsThroughTheModelAndPostsOnLeavingTheRow)
{
    Grid g(5);
    g.ds.FetchAll();
    ASSERT_TRUE(g.model.flags(g.model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(g.model.setData(g.model.index(1, 2), QStringLiteral("12,345")));
    EXPECT_EQ(g.ds.State(), dsEdit);
    EXPECT_EQ(g.ds.RecNo(), 2);
    EXPECT_EQ(g.Text(1, 2), QStringLiteral("12,35"));
    g.view.setCurrentIndex(g.model.index(3, 1));
    EXPECT_EQ(g.ds.State(), dsBrowse);
    EXPECT_EQ(g.ds.Written, QStringList{"post 2"});

    // A refused value goes to the error handler; nothing changes.
    QString error;
    g.model.OnError = [&](const Exception &e) { error = e.Message(); };
    EXPECT_FALSE(g.model.setData(g.model.index(3, 2), QStringLiteral("zwölf")));
    EXPECT_FALSE(error.isEmpty());

    // A post that fails when leaving the row keeps the view on it.
    g.ds.Cancel();
    g.ds.FailPost = QStringLiteral("abgelehnt");
    EXPECT_TRUE(g.model.setData(g.model.index(3, 1), QStringLiteral("neu")));
    g.view.setCurrentIndex(g.model.index(0, 1));
    EXPECT_EQ(error, QStringLiteral("abgelehnt"));
    EXPECT_EQ(g.ds.State(), dsEdit);
    EXPECT_EQ(g.view.currentIndex().row(), 3);
}

TEST(DatasetTableModel, InsertedAndDeletedRowsAppearInTheView)
{
    Grid g(3);
    g.ds.FetchAll();
    g.ds.Append();
    EXPECT_EQ(g.model.rowCount(), 4);
    EXPECT_EQ(g.view.currentIndex().row(), 3);
    g.ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
    EXPECT_EQ(g.Text(3, 0), QStringLiteral("9"));
    g.ds.Cancel();
    EXPECT_EQ(g.model.rowCount(), 3);
    g.ds.First();
    g.ds.Delete();
    EXPECT_EQ(g.model.rowCount(), 2);
    EXPECT_EQ(g.Text(0, 1), QStringLiteral("Name2"));
}

// The view moves its current row away from a row being removed; that must
// not move the cursor once more, nor leave the model's row count behind.
TEST(DatasetTableModel, ADeletedRowLeavesTheCursorOnTheNextOneInTheViewToo)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && text.contains(QLatin1String("Invalid index")))
            warnings << text;
    });
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });

    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "all rows");
        Grid g(6);
        g.ds.FetchAll();
        if (filtered) {
            g.ds.OnFilterRecord = [](TDataSet *d, bool &accept) { accept = d->FieldByName(QStringLiteral("ID"))->AsInteger() % 2 == 0; };
            g.ds.SetFiltered(true);
        }
        g.ds.First();
        QApplication::processEvents();
        const QString second = g.Text(1, 1);
        g.ds.Delete();
        QApplication::processEvents();
        EXPECT_EQ(g.model.rowCount(), filtered ? 2 : 5);
        EXPECT_EQ(g.ds.FieldByName(QStringLiteral("NAME"))->AsString(), second);
        EXPECT_EQ(g.view.currentIndex().row(), 0);
        g.ds.Last();
        g.ds.Delete();
        EXPECT_EQ(g.model.rowCount(), filtered ? 1 : 4);
        EXPECT_EQ(g.view.currentIndex().row(), g.model.rowCount() - 1);
        EXPECT_EQ(g.ds.RecNo(), g.model.rowCount());
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(DatasetTableModel, FilterAndDisabledControls)
{
    Grid g(20);
    g.ds.FetchAll();
    EXPECT_EQ(g.model.rowCount(), 20);
    g.ds.OnFilterRecord = [](TDataSet *d, bool &accept) {
        accept = d->FieldByName(QStringLiteral("ID"))->AsInteger() % 5 == 0;
    };
    g.ds.DisableControls();
    g.ds.SetFiltered(true);
    g.ds.Last();
    EXPECT_EQ(g.model.rowCount(), 20); // nothing heard yet
    g.ds.EnableControls();
    EXPECT_EQ(g.model.rowCount(), 4);
    EXPECT_EQ(g.Text(1, 1), QStringLiteral("Name10"));
    EXPECT_EQ(g.view.currentIndex().row(), 3);
    g.ds.SetFiltered(false);
    EXPECT_EQ(g.model.rowCount(), 20);
    EXPECT_EQ(g.Text(1, 1), QStringLiteral("Name2"));
}

// Leaving a new row nobody changed drops it and moves the rows below it up:
// the row chosen in the view is still the row the cursor lands on, and the
// view shows it, wherever the new row stood.
TEST(DatasetTableModel, TheRowChosenBesideAnUntouchedNewRowIsTheRowTheCursorGoesTo)
{
    const struct
    {
        const char *Name;
        bool Append;   // else inserted before row 3 (index 2)
        int Chosen;    // in the view, new row included
        int Id;        // the ID then current
    } cases[] = {
        {"appended, a row above", true, 2, 3},  {"appended, the first row", true, 0, 1},
        {"inserted, a row above", false, 1, 2}, {"inserted, a row below", false, 4, 4},
        {"inserted, the last row", false, 5, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Grid g(5);
        g.view.setSelectionBehavior(QAbstractItemView::SelectRows);
        g.ds.FetchAll();
        if (c.Append) {
            g.ds.Append();
        } else {
            g.ds.SetRecNo(3);
            g.ds.Insert();
        }
        ASSERT_EQ(g.model.rowCount(), 6);
        g.view.setCurrentIndex(g.model.index(c.Chosen, 1));
        QApplication::processEvents();
        EXPECT_EQ(g.ds.State(), dsBrowse);
        EXPECT_EQ(g.model.rowCount(), 5);
        EXPECT_EQ(g.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), c.Id);
        EXPECT_EQ(g.view.currentIndex().row(), g.ds.RecNo() - 1);
        EXPECT_TRUE(g.view.selectionModel()->isRowSelected(g.ds.RecNo() - 1, QModelIndex()));
    }
}

// A dataset with fields of its own, which outlive a close, opened again with
// other rows in one go (the capture grid's next employee): the view keeps
// its columns and their widths, as the model is not reset, gets the first
// batch of the new rows at once and stands on the first; rows of a dataset
// left closed are gone once the events of the moment are done.
TEST(DatasetTableModel, AReopenWithItsOwnFieldsKeepsTheColumns)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 120);
    new TLargeintField(&ds, QStringLiteral("ID"));
    new TStringField(&ds, QStringLiteral("NAME"), 20);
    new TBCDField(&ds, QStringLiteral("BETRAG"), 2);
    TDataSource source;
    source.SetDataSet(&ds);
    TDataSetTableModel model;
    model.SetDataSource(&source);
    model.SetFetchBatch(50);
    ds.Open();
    QTableView view;
    model.BindView(&view);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    view.horizontalHeader()->resizeSection(1, 123);
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });

    for (const int rows : {30, 5, 0, 120}) {
        SCOPED_TRACE(rows);
        ds.Close();
        FillNumbered(ds, rows);
        if (rows > 0)
            ds.Source[0][1] = TFieldValue::FromText(QStringLiteral("Anders"));
        ds.Open();
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(model.columnCount(), 3);
        EXPECT_EQ(view.horizontalHeader()->sectionSize(1), 123);
        EXPECT_EQ(model.rowCount(), qMin(rows, 50));
        if (rows > 0) {
            EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Anders"));
            EXPECT_EQ(view.currentIndex().row(), 0);
        }
        QApplication::processEvents();
    }

    ds.Close();
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(resets, 0);
}

// The cursor owns the current row: a reopen with fewer rows than the view
// stood on opens on the first row, and a view of single row selection shows
// the cursor's row selected after every key, Ctrl+End and Ctrl+Home pressed
// again included (a Ctrl key would toggle the selection of the view's own).
TEST(DatasetTableModel, TheViewShowsTheCursorsRowAfterEveryChangeOfRows)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 30);
    new TLargeintField(&ds, QStringLiteral("ID"));
    new TStringField(&ds, QStringLiteral("NAME"), 20);
    TDataSource source;
    source.SetDataSet(&ds);
    TDataSetTableModel model;
    model.SetDataSource(&source);
    ds.Open();
    QTableView view;
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    model.BindView(&view);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    const auto selected = [&view] {
        QList<int> rows;
        for (const QModelIndex &index : view.selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    };

    view.setCurrentIndex(model.index(25, 1));
    QApplication::processEvents();
    ASSERT_EQ(ds.RecNo(), 26);
    ds.Close();
    FillNumbered(ds, 5);
    ds.Open();
    QApplication::processEvents();
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(selected(), QList<int>{0});

    view.setFocus();
    for (const Qt::Key key : {Qt::Key_End, Qt::Key_End, Qt::Key_Home, Qt::Key_Home}) {
        SCOPED_TRACE(int(key));
        QTest::keyClick(&view, key, Qt::ControlModifier);
        QApplication::processEvents();
        const int row = key == Qt::Key_End ? 4 : 0;
        EXPECT_EQ(ds.RecNo(), row + 1);
        EXPECT_EQ(view.currentIndex().row(), row);
        EXPECT_EQ(selected(), QList<int>{row});
    }
}
