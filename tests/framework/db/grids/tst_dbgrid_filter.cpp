// The filtering data grid on the offscreen platform over a real embedded
// database: filter operators per field kind, the filter box, the filter bar,
// the chained filter event and the rules against appending and deleting.

#include "framework/db/grids/qorcomp.h"
#include "framework/db/grids/tfiltercombobox.h"
#include "framework/db/grids/tqordbgrid.h"
#include "framework/core/qormodalresult.h"
#include "tests/framework/db/grids/tst_dbgrid_fixture.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using GridTest::TPeopleData;

namespace {

// A grid over the people, shown, with the filter bar on.
struct GridFixture
{
    // The query is opened before the filter bar is switched on, and the wait at the end makes sure
    // the header is on screen before a test sends mouse clicks to it.
    GridFixture()
    {
        grid.resize(900, 300);
        grid.SetDataSource(&data.source);
        data.query.Open();
        grid.FilterBarOptions()->SetShowFilterBar(true);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    int Col(const char *field) { return grid.ColumnIndexOfField(QString::fromLatin1(field)); }

    // Gives the middle of the filter cell. With a header 60 high and a filter row of 20,
    // TitlePoint puts y at 60 - 20 / 2 = 50.
    QPoint FilterCell(const char *field)
    {
        // A column index need not be the header's section number, so SectionOfColumn translates it
        // first.
        return GridTest::TitlePoint(grid.horizontalHeader(), grid.SectionOfColumn(Col(field)),
                                    grid.FilterRowHeight(), true);
    }

    void ClickFilterCell(const char *field)
    {
        // The header is a scroll area and receives its mouse events on the viewport, so the click
        // goes there and not to the header itself.
        QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, FilterCell(field));
    }

    // Declared before the grid and therefore destroyed after it, so the query is still alive when
    // the grid's destructor gives back the filter event.
    TPeopleData data;
    TQORDBGrid grid;
};

} // namespace

// An operator counts only at the start of the text, after any blanks, so a=b is searched for as it
// stands. " = 5 " loses its outer blanks and then the sign, which leaves " 5", while " abc" has no
// operator and keeps its blank.
TEST(DbGridFilter, ParseFilterOperator)
{
    const struct
    {
        QString value;
        int op;
        QString rest;
    } cases[] = {
        {"=5", foEqual, "5"},          {" = 5 ", foEqual, " 5"},      {"<m", foLess, "m"},
        {">2019", foGreater, "2019"}, {"abc", foContains, "abc"},    {" abc", foContains, " abc"},
        {"a=b", foContains, "a=b"},   {"", foContains, ""},          {"=", foEqual, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // ParseFilterOperator cuts the operator out of the string it is given, so each case works
        // on a copy.
        QString value = c.value;
        EXPECT_EQ(ParseFilterOperator(value), c.op);
        EXPECT_EQ(value, c.rest);
    }
}

TEST(DbGridFilter, OperatorsPerFieldKind)
{
    GridFixture f;
    // For dates, a bare year compares the year: >2019 keeps 2020 and 2021, which are rows 2, 3 and
    // 4. A full date compares the day, so >15.06.2020 leaves out row 3, which has that very date.
    const struct
    {
        const char *field;
        // For time stamps around 10:00:00, row 2 is 500 ms late and row 5 is 400 ms early, so both
        // count as equal, while row 3 is a full second off and does not. The tolerance does not
        // narrow the other operators: < finds row 5 too.
        QString value;
        // Texts ignore case, so abc is found in xABCx and Zander lies behind y. Blanks count: =ABC
        // finds row 4 but not " abc" in row 6. For amounts "= 5" still reads as 5, whereas =x
        // matches no row at all.
        QList<int> ids;
    } cases[] = {
        // dates: a year, or nothing restricted
        {"DATUM", ">2019", {2, 3, 4}},
        {"DATUM", "=2020", {2, 3}},
        {"DATUM", "<2020", {1, 5, 6}},
        {"DATUM", "=900", {1, 2, 3, 4, 5, 6}},
        {"DATUM", "=01.01.2020", {2}},
        {"DATUM", ">15.06.2020", {4}},
        // time stamps: equal within less than a second
        {"ZEIT", "=01.02.2020 10:00:00", {1, 2, 5}},
        // an empty time stamp does not read as one and compares as text
        {"ZEIT", "<01.02.2020 10:00:00", {4, 5}},
        {"ZEIT", ">2020", {6}},
        // texts
        {"NAME", "abc", {1, 2, 4, 6}},
        {"NAME", " abc", {6}},
        {"NAME", "ü", {3}},
        {"NAME", "<m", {1, 4, 6}},
        {"NAME", ">y", {5}},
        {"NAME", "=ABC", {4}},
        // numbers, with the decimal comma
        {"BETRAG", "=12,5", {1}},
        {"BETRAG", "= 5", {2}},
        {"BETRAG", ">10", {1, 3}},
        {"BETRAG", "<0", {5}},
        {"BETRAG", "=x", {}},
        {"ID", "=4", {4}},
        {"ID", "5", {5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toStdString());
        f.grid.Column(f.Col(c.field))->SetFilterValue(c.value);
        f.grid.ApplyFilter();
        EXPECT_EQ(f.data.Ids(), c.ids);
        // Conditions of several columns add up, so a value left on DATUM would also restrict the
        // ZEIT cases that follow.
        f.grid.Column(f.Col(c.field))->SetFilterValue(QString());
    }
    // The last case was cleared after its own ApplyFilter, so this call is the one that filters
    // with no condition set.
    f.grid.ApplyFilter();
    EXPECT_EQ(f.data.Ids().size(), 6);
}

TEST(DbGridFilter, ConditionsOfSeveralColumnsAllApply)
{
    GridFixture f;
    int filterChanged = 0;
    f.grid.OnFilterChanged = [&](TQORDBGrid *) { ++filterChanged; };
    f.grid.Column(f.Col("NAME"))->SetFilterValue(QStringLiteral("abc"));
    f.grid.Column(f.Col("BETRAG"))->SetFilterValue(QStringLiteral(">1"));
    f.grid.ApplyFilter();
    // abc alone finds 1, 2, 4 and 6; row 6 has the amount 0 and fails >1.
    EXPECT_EQ(f.data.Ids(), (QList<int>{1, 2, 4}));
    // Setting the two values raises no event, only the ApplyFilter call does.
    EXPECT_EQ(filterChanged, 1);

    // The handler has the last word per column.
    f.grid.OnFilterApply = [](TQORDBGrid *, TField *field, const QString &, bool &accept) {
        // For NAME the handler leaves accept as the grid set it, so rows 3 and 5 stay out. For
        // BETRAG it overrules the failed >1 and lets row 6 back in.
        if (field->FieldName() == QStringLiteral("BETRAG"))
            accept = true;
    };
    f.grid.ApplyFilter();
    EXPECT_EQ(f.data.Ids(), (QList<int>{1, 2, 4, 6}));
}

TEST(DbGridFilter, HidingTheBarShowsAllRowsAndKeepsTheValues)
{
    GridFixture f;
    f.grid.Column(f.Col("NAME"))->SetFilterValue(QStringLiteral("abc"));
    f.grid.ApplyFilter();
    ASSERT_EQ(f.data.Ids().size(), 4);
    // Measured while the bar is shown, to compare with the header without it.
    const int withBar = f.grid.horizontalHeader()->height();

    f.grid.FilterBarOptions()->SetShowFilterBar(false);
    // No ApplyFilter is needed here: switching the bar off lifts the conditions at once.
    EXPECT_EQ(f.data.Ids().size(), 6);
    EXPECT_EQ(f.grid.Column(f.Col("NAME"))->FilterValue(), QStringLiteral("abc"));
    // The size hint is the height the header asks for now, whether or not it has been laid out
    // again.
    EXPECT_LT(f.grid.horizontalHeader()->sizeHint().height(), withBar);

    f.grid.FilterBarOptions()->SetShowFilterBar(true);
    // The kept value takes effect again without being set or applied anew.
    EXPECT_EQ(f.data.Ids().size(), 4);
}

TEST(DbGridFilter, WithoutAutoApplyTheDataSetIsNotFiltered)
{
    GridFixture f;
    int filterChanged = 0;
    f.grid.OnFilterChanged = [&](TQORDBGrid *) { ++filterChanged; };
    f.grid.FilterBarOptions()->SetFilterAutoApply(false);
    f.data.query.FetchAll();
    f.grid.Column(f.Col("NAME"))->SetFilterValue(QStringLiteral("abc"));
    // With auto-apply off this call leaves the rows alone but still raises OnFilterChanged, so the
    // owner can filter by other means.
    f.grid.ApplyFilter();
    EXPECT_EQ(f.data.Ids().size(), 6);
    EXPECT_EQ(filterChanged, 1);
}

TEST(DbGridFilter, TypedValueAppliesAfterThePauseOrOnEnter)
{
    GridFixture f;
    f.grid.SetFilterDelay(150);
    f.ClickFilterCell("NAME");
    TFilterComboBox *box = f.grid.FilterBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->Column(), f.grid.Column(f.Col("NAME")));
    EXPECT_TRUE(f.grid.FilterBoxFocused());
    const QRect cell = f.grid.horizontalHeader()->geometry();
    // The rectangle is that of the whole header. The filter row lies along its lower edge, so the
    // box and the header end at the same line.
    EXPECT_EQ(box->geometry().bottom(), cell.bottom());

    QTest::keyClicks(box->lineEdit(), QStringLiteral("abc"));
    EXPECT_EQ(f.data.Ids().size(), 6) << "typing waits for the pause";
    // Waiting runs the event loop, which lets the pause end and the typed text be applied. The
    // 5000 ms are only an upper limit; the wait ends as soon as four rows are left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.data.Ids().size() == 4; }, 5000));
    EXPECT_EQ(f.grid.Column(f.Col("NAME"))->FilterValue(), QStringLiteral("abc"));

    // The pause is now far longer than the test runs, so the next change of the rows can only come
    // from Enter.
    f.grid.SetFilterDelay(60000);
    // The keys are added to the text already in the box, giving "abc m", which only "Abc Meier"
    // contains.
    QTest::keyClicks(box->lineEdit(), QStringLiteral(" m"));
    EXPECT_EQ(f.data.Ids().size(), 4);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f.data.Ids(), (QList<int>{1}));
    EXPECT_EQ(f.grid.Column(f.Col("NAME"))->FilterValue(), QStringLiteral("abc m"));
}

TEST(DbGridFilter, LeavingTheBoxTakesOverWhatWasTyped)
{
    GridFixture f;
    // Keyboard focus is only given inside an active window, and this test depends on the box
    // gaining and losing it.
    f.grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.grid));
    f.grid.SetFilterDelay(60000);
    TFilterComboBox *box = f.grid.FilterBox();

    // A pending pause is cut short.
    ASSERT_TRUE(f.grid.ShowFilterBox(f.Col("NAME")));
    ASSERT_TRUE(f.grid.FilterBoxFocused());
    QTest::keyClicks(box->lineEdit(), QStringLiteral("abc"));
    // Taking the focus away applies the text, hides the box and detaches it from its column, all
    // within this call.
    f.grid.setFocus();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(f.data.Ids().size(), 4);
    EXPECT_EQ(box->Column(), nullptr);

    // Without AnyKeyFilter typing waits for Enter or leaving.
    f.grid.FilterBarOptions()->SetAnyKeyFilter(false);
    ASSERT_TRUE(f.grid.ShowFilterBox(f.Col("BETRAG")));
    QTest::keyClicks(box->lineEdit(), QStringLiteral(">1"));
    // The four rows are still those of the NAME condition; >1 has not been taken over yet.
    EXPECT_EQ(f.data.Ids().size(), 4);
    f.grid.setFocus();
    // Both conditions hold now, and row 6 with the amount 0 drops out.
    EXPECT_EQ(f.data.Ids(), (QList<int>{1, 2, 4}));
    EXPECT_EQ(f.grid.Column(f.Col("BETRAG"))->FilterValue(), QStringLiteral(">1"));
}

TEST(DbGridFilter, FilterBoxOffersTheListAndTabSkipsColumnsThatCannotFilter)
{
    GridFixture f;
    // BETRAG lies between NAME and DATUM, so Tab has to step over it further down.
    f.grid.Column(f.Col("BETRAG"))->SetFilterable(false);
    f.grid.Column(f.Col("NAME"))->SetFilterList({QStringLiteral("Zander"), QStringLiteral("abc")});
    f.grid.Column(f.Col("NAME"))->SetFilterValue(QStringLiteral("abc"));

    ASSERT_TRUE(f.grid.ShowFilterBox(f.Col("NAME")));
    TFilterComboBox *box = f.grid.FilterBox();
    // The box puts an empty entry before the two given values and keeps their order, Zander before
    // abc.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QString());
    EXPECT_EQ(box->itemText(1), QStringLiteral("Zander"));
    EXPECT_EQ(box->currentText(), QStringLiteral("abc"));

    // A refused column also closes the box that was still open on NAME.
    EXPECT_FALSE(f.grid.ShowFilterBox(f.Col("BETRAG")));
    EXPECT_FALSE(box->isVisible());

    ASSERT_TRUE(f.grid.ShowFilterBox(f.Col("NAME")));
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(box->Column(), f.grid.Column(f.Col("DATUM"))) << "BETRAG cannot filter";
    QTest::keyClick(box->lineEdit(), Qt::Key_Backtab);
    EXPECT_EQ(box->Column(), f.grid.Column(f.Col("NAME")));
    const int last = f.grid.ColumnCount() - 1;
    ASSERT_TRUE(f.grid.ShowFilterBox(last));
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(box->Column(), f.grid.Column(0)) << "from the last column to the first";

    // An index outside the columns is refused with false.
    EXPECT_FALSE(f.grid.ShowFilterBox(-1));
}

TEST(DbGridFilter, PreviousFilterEventIsChainedAndGivenBack)
{
    TPeopleData data;
    bool ownCalled = false;
    // This filter belongs to the dataset itself and was there before any grid; it rejects row 2.
    data.query.OnFilterRecord = [&](TDataSet *ds, bool &accept) {
        ownCalled = true;
        accept = ds->FieldByName(QStringLiteral("ID"))->AsInteger() != 2;
    };
    data.query.SetFiltered(true);
    data.query.Open();
    {
        TQORDBGrid grid;
        grid.SetDataSource(&data.source);
        grid.FilterBarOptions()->SetShowFilterBar(true);
        grid.Column(grid.ColumnIndexOfField(QStringLiteral("NAME")))->SetFilterValue(QStringLiteral("abc"));
        grid.ApplyFilter();
        // A row must pass both filters: abc finds 1, 2, 4 and 6, and the dataset's own event
        // removes 2.
        EXPECT_EQ(data.Ids(), (QList<int>{1, 4, 6}));
        EXPECT_TRUE(ownCalled);
    }
    // The grid is gone; the dataset's own filter is back.
    data.query.RefreshFilter();
    EXPECT_EQ(data.Ids(), (QList<int>{1, 3, 4, 5, 6}));

    TQORDBGrid grid;
    grid.SetDataSource(&data.source);
    grid.FilterBarOptions()->SetShowFilterBar(true);
    grid.ApplyFilter();
    data.query.Close();
    // Reset only after Close, so the flag can be set solely by calls made once the dataset was
    // closed.
    ownCalled = false;
    data.query.Open();
    EXPECT_EQ(data.Ids(), (QList<int>{1, 3, 4, 5, 6}));
    EXPECT_TRUE(ownCalled) << "closing the dataset gives its event back";
}

TEST(DbGridFilter, GridDestroyedWhileItsFilterBoxHasTheFocus)
{
    TPeopleData data;
    data.query.Open();
    // Created on the heap so that the test can destroy it at a chosen moment, with the box focused
    // and text pending.
    auto *grid = new TQORDBGrid;
    grid->resize(900, 300);
    grid->SetDataSource(&data.source);
    grid->FilterBarOptions()->SetShowFilterBar(true);
    // Keeps the typed text from being applied by the pause before the grid is deleted.
    grid->SetFilterDelay(60000);
    int filterChanges = 0;
    grid->OnFilterChanged = [&](TQORDBGrid *) { ++filterChanges; };
    grid->show();
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
    ASSERT_TRUE(grid->ShowFilterBox(grid->ColumnIndexOfField(QStringLiteral("NAME"))));
    ASSERT_TRUE(grid->FilterBoxFocused());
    QTest::keyClicks(grid->FilterBox()->lineEdit(), QStringLiteral("abc"));

    // Closing the window takes the focus from the box while the grid is
    // half destroyed: the grid no longer hears it, and the dataset keeps
    // all its rows.
    delete grid;
    EXPECT_EQ(filterChanges, 0);
    // Evaluating the filter again would show any condition or event the grid had left behind on
    // the query.
    data.query.RefreshFilter();
    EXPECT_EQ(data.Ids().size(), 6);
}

TEST(DbGridFilter, DownOnTheLastRowAppendsOnlyWhenAllowed)
{
    GridFixture f;
    int dataChanges = 0;
    f.grid.OnDataChange = [&](TQORDBGrid *, TField *) { ++dataChanges; };
    f.grid.setFocus();
    // Puts the cursor on the last row, where Down has no next row to go to and would append one.
    f.data.query.Last();
    EXPECT_GT(dataChanges, 0);
    f.grid.SetAllowAppend(false);
    QTest::keyClick(&f.grid, Qt::Key_Down);
    EXPECT_EQ(f.data.query.State(), dsBrowse);
    QTest::keyClick(&f.grid, Qt::Key_Insert);
    EXPECT_EQ(f.data.query.State(), dsBrowse);

    f.grid.SetAllowAppend(true);
    QTest::keyClick(&f.grid, Qt::Key_Down);
    EXPECT_EQ(f.data.query.State(), dsInsert);
    // Drops the new, unposted row, so nothing half entered remains when the fixture is torn down.
    f.data.query.Cancel();
}

TEST(DbGridFilter, CtrlDeleteAsksAndDeletesOnlyWhenAllowed)
{
    GridFixture f;
    ScriptedMsgDlg messages;
    f.grid.setFocus();
    f.grid.SetAllowDelete(false);
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(f.data.Ids().size(), 6);

    f.grid.SetAllowDelete(true);
    // The answer has to be queued before the key press, because the question is asked and answered
    // while the key is handled.
    messages.Answer(mrNo);
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.data.Ids().size(), 6);
    messages.Answer(mrYes);
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    // Ids() leaves the cursor on the first row, so the confirmed deletion hits row 1.
    EXPECT_EQ(f.data.Ids(), (QList<int>{2, 3, 4, 5, 6}));
    // Two questions for three key presses: the one made while deleting was forbidden asked
    // nothing.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Datensatz löschen?"));
}

TEST(DbGridFilter, SelectNextCellWalksRowsAndStopsAtTheEnd)
{
    GridFixture f;
    f.data.query.FieldByName(QStringLiteral("BETRAG"))->SetReadOnly(true);
    f.grid.setCurrentIndex(f.grid.model()->index(0, f.grid.SectionOfColumn(f.Col("NAME"))));
    ASSERT_TRUE(f.grid.SelectNextCell());
    EXPECT_EQ(f.grid.currentIndex().column(), f.grid.SectionOfColumn(f.Col("DATUM"))) << "BETRAG is read-only";

    // Loads all rows, so that the model has an index for the sixth one.
    f.data.query.FetchAll();
    f.grid.setCurrentIndex(f.grid.model()->index(5, f.grid.SectionOfColumn(f.grid.ColumnCount() - 1)));
    // The model counts rows from 0 and RecNo from 1, so index 5 is record 6.
    ASSERT_EQ(f.data.query.RecNo(), 6);
    ASSERT_FALSE(f.data.query.Eof());
    // Standing on the last row does not yet set Eof, so the first step from the last cell still
    // succeeds and lands in column 0. The same step repeated below returns false.
    EXPECT_TRUE(f.grid.SelectNextCell());
    EXPECT_EQ(f.grid.currentIndex().column(), f.grid.SectionOfColumn(0));
    f.grid.setCurrentIndex(f.grid.model()->index(5, f.grid.SectionOfColumn(f.grid.ColumnCount() - 1)));
    EXPECT_FALSE(f.grid.SelectNextCell());
}

TEST(DbGridFilter, AutoSizeSpreadsTheFreeWidth)
{
    GridFixture f;
    f.grid.AutoSizeColumnWidths();
    int total = 0;
    for (int i = 0; i < f.grid.ColumnCount(); ++i)
        total += f.grid.columnWidth(f.grid.SectionOfColumn(i));
    // Widths are whole pixels, so a remainder may be left over: 903 shared by 5 columns gives 180
    // each and leaves 3. One pixel per column is allowed.
    EXPECT_LE(std::abs(f.grid.viewport()->width() - total), f.grid.ColumnCount());
    EXPECT_GT(f.grid.WholeRowsHeight(), f.grid.horizontalHeader()->height());
}
