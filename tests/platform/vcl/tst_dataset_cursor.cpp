// The cursor over buffered rows: moving, fetching on demand, bookmarks,
// Locate and Lookup, and the record filter.

#include "platform/vcl/tfield.h"
#include "tests/platform/vcl/tst_dataset_memory.h"

#include <gtest/gtest.h>

// Moves the cursor of an in-memory dataset and checks where it lands, what it has fetched and
// which rows a filter leaves visible. FillNumbered supplies rows whose ID is n, NAME is "Name"
// with n, and BETRAG is 1.5 times n, which is where the expected values come from. Source changes
// and event handlers are set before Open, because opening already places the cursor on the first
// row. RecNo counts from 1 among the visible rows and is 0 when there are none.
TEST(DatasetCursor, MovesAndKnowsItsEnds)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 5);
    QStringList scrolls;
    // Set before Open, so the arrival on the first row is recorded as well.
    ds.AfterScroll = [&](TDataSet *d) { scrolls.append(d->FieldByName(QStringLiteral("ID"))->AsString()); };
    ds.Open();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Next();
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    // From row 3 of 5 only two steps are possible; the result is the number of steps made, not the
    // number asked for.
    EXPECT_EQ(ds.MoveBy(10), 2);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);
    ds.Next(); // already at the end: nothing happens
    EXPECT_EQ(ds.MoveBy(-2), -2);
    EXPECT_FALSE(ds.Eof());
    ds.First();
    EXPECT_TRUE(ds.Bof());
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.SetRecNo(4);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Name4"));
    // Open gives 1, the two Next calls 2 and 3, MoveBy(10) a single 5, MoveBy(-2) 3, First 1 and
    // SetRecNo 4. Next at the end and Prior at the start do not scroll and add nothing.
    EXPECT_EQ(scrolls, (QStringList{"1", "2", "3", "5", "3", "1", "4"}));

    int visited = 0;
    // Eof becomes true only when Next fails to leave the last row, so the fifth row is still
    // counted.
    for (ds.First(); !ds.Eof(); ds.Next())
        ++visited;
    EXPECT_EQ(visited, 5);
}

TEST(DatasetCursor, EmptyDataSet)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 0);
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("ID"))->IsNull());
    // 0 stands for "no row"; BookmarkValid refuses it.
    EXPECT_EQ(ds.GetBookmark(), 0);
    EXPECT_FALSE(ds.Locate(QStringLiteral("ID"), 1));
    EXPECT_THROW(ds.Delete(), EDatabaseError);
}

TEST(DatasetCursor, FetchesOnlyWhatTheCursorNeeds)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 1000);
    ds.Open();
    // Opening fetches a single row, and RecordCount counts fetched rows, not the 1000 of the
    // source.
    EXPECT_EQ(ds.Fetched, 1);
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.MoveBy(9);
    EXPECT_EQ(ds.Fetched, 10);
    EXPECT_FALSE(ds.AllFetched());
    // Returns how many rows were added and leaves the cursor alone: 10 + 100 = 110 rows, still on
    // row 10.
    EXPECT_EQ(ds.FetchMore(100), 100);
    EXPECT_EQ(ds.RecordCount(), 110);
    EXPECT_EQ(ds.RecNo(), 10);
    // The last row is known only once everything has been fetched.
    ds.Last();
    EXPECT_TRUE(ds.AllFetched());
    EXPECT_EQ(ds.RecordCount(), 1000);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 1000);
}

TEST(DatasetCursor, BookmarksFindTheirRow)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 10);
    ds.Open();
    ds.MoveBy(3);
    const TBookmark mark = ds.GetBookmark();
    ds.Last();
    EXPECT_TRUE(ds.BookmarkValid(mark));
    ds.GotoBookmark(mark);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
    // The mark dies with its row. GotoBookmark then throws, so a caller who is unsure has to ask
    // BookmarkValid first.
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(mark));
    EXPECT_THROW(ds.GotoBookmark(mark), EDatabaseError);
    EXPECT_FALSE(ds.BookmarkValid(0));
    // A posted row keeps its bookmark.
    ds.First();
    const TBookmark first = ds.GetBookmark();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("neu"));
    ds.Post();
    ds.Last();
    ds.GotoBookmark(first);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("neu"));
}

TEST(DatasetCursor, LocateByOneOrSeveralFields)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 30);
    // Source counts from 0 and column 1 is NAME: IDs 20 and 25 become "Müller", and ID 27 gets a
    // null name.
    ds.Source[19][1] = TFieldValue::FromText(QStringLiteral("Müller"));
    ds.Source[24][1] = TFieldValue::FromText(QStringLiteral("Müller"));
    ds.Source[26][1] = TFieldValue();
    ds.Open();
    // Of the two "Müller" rows the first, 20, is found; adding BETRAG 37.5, which is 25 * 1.5,
    // selects 25. The amount may also be text with a decimal comma, and an empty variant finds the
    // null name.
    const struct
    {
        const char *fields;
        QVariant values;
        TLocateOptions options;
        int found; // ID, 0 for none
    } cases[] = {
        {"ID", 7, {}, 7},
        {"ID", QStringLiteral("25"), loCaseInsensitive | loPartialKey, 25}, // a key typed as text
        {"ID", QStringLiteral("x"), {}, 0},
        {"NAME", QStringLiteral("Müller"), {}, 20},
        {"NAME", QStringLiteral("MÜLLER"), {}, 0},
        {"NAME", QStringLiteral("MÜLLER"), loCaseInsensitive, 20},
        {"NAME", QStringLiteral("Mül"), {}, 0},
        {"NAME", QStringLiteral("mül"), loCaseInsensitive | loPartialKey, 20},
        {"NAME;BETRAG", QVariantList{QStringLiteral("Müller"), 37.5}, {}, 25},
        {"NAME;BETRAG", QVariantList{QStringLiteral("Müller"), QStringLiteral("37,50")}, {}, 25},
        {"NAME;ID", QVariantList{QStringLiteral("Müller"), 26}, {}, 0},
        {"NAME", QVariant(), {}, 27},
        {"BETRAG", 4.5, {}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields);
        // Each case starts on row 2, which none of them looks for, so a miss shows by the cursor
        // still being there.
        ds.SetRecNo(2);
        EXPECT_EQ(ds.Locate(QString::fromLatin1(c.fields), c.values, c.options), c.found != 0);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), c.found != 0 ? c.found : 2);
    }
    // Two fields with a single value, or an unknown field, is an error and not merely a miss.
    EXPECT_THROW(ds.Locate(QStringLiteral("NAME;ID"), QStringLiteral("x")), EDatabaseError);
    EXPECT_THROW(ds.Locate(QStringLiteral("FEHLT"), 1), EDatabaseError);
}

TEST(DatasetCursor, LookupDoesNotMove)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 10);
    ds.Open();
    ds.Next();
    EXPECT_EQ(ds.Lookup(QStringLiteral("ID"), 7, QStringLiteral("NAME")), QVariant(QStringLiteral("Name7")));
    // Several result fields come back as a list in the order they were named; the amount is 8 *
    // 1.5.
    EXPECT_EQ(ds.Lookup(QStringLiteral("NAME"), QStringLiteral("Name8"), QStringLiteral("ID;BETRAG")),
              QVariant(QVariantList{qint64(8), 12.0}));
    EXPECT_FALSE(ds.Lookup(QStringLiteral("ID"), 70, QStringLiteral("NAME")).isValid());
    EXPECT_EQ(ds.RecNo(), 2);
}

TEST(DatasetCursor, FilterHidesRowsAndIsAskedAgainInPlace)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 20);
    // The handler holds this by reference, but a new value takes effect only when RefreshFilter
    // asks about the rows again.
    qint64 divisor = 2;
    ds.OnFilterRecord = [&](TDataSet *d, bool &accept) {
        // While the handler runs, the fields show the row being tested, not the row the cursor is
        // on.
        EXPECT_EQ(d->State(), dsFilter);
        accept = d->FieldByName(QStringLiteral("ID"))->AsLargeInt() % divisor == 0;
    };
    ds.SetFiltered(true);
    ds.Open();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    ds.Last();
    EXPECT_EQ(ds.RecordCount(), 10);
    ds.SetRecNo(3); // ID 6
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 6);
    // Row 7 exists in the source but is hidden, so Locate does not find it.
    EXPECT_FALSE(ds.Locate(QStringLiteral("ID"), 7));

    divisor = 3;
    ds.RefreshFilter(); // 6 still passes: the cursor stays on it
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 6);
    // Multiples of 3 up to 20: 3, 6, 9, 12, 15 and 18.
    EXPECT_EQ(ds.RecordCount(), 6);
    divisor = 4;
    ds.RefreshFilter(); // 6 is gone: on to the next visible row
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 8);

    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 20);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 8);
}

TEST(DatasetCursor, InsertAndDeleteInAFilteredDataSet)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 10);
    ds.OnFilterRecord = [](TDataSet *d, bool &accept) {
        accept = d->FieldByName(QStringLiteral("ID"))->AsLargeInt() > 5;
    };
    ds.SetFiltered(true);
    ds.Open();
    ds.FetchAll();
    ds.Next(); // ID 7
    ds.Insert();
    // 100 passes the filter, so the posted row stays visible at position 2, between 6 and 7.
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(100);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.RecordCount(), 6);
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 7);
    ds.Delete();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 8);
    EXPECT_EQ(ds.RecordCount(), 5);
    ds.SetFiltered(false);
    // Ten rows plus the inserted one minus the deleted one.
    EXPECT_EQ(ds.RecordCount(), 10);
}
