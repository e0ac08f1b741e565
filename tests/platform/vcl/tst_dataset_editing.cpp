// Editing rows: states, posting and its error events, calculated fields,
// data sources and field links.

#include "platform/vcl/eabort.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfielddatalink.h"
#include "platform/vcl/tintegerfield.h"
#include "platform/vcl/tlargeintfield.h"
#include "platform/vcl/tstringfield.h"
#include "tests/platform/vcl/tst_dataset_memory.h"
#include "tests/support/exceptiontext.h"

#include <gtest/gtest.h>

namespace {

// Checks how a dataset changes between browsing, editing and inserting, and what each change does
// to the row, the events and the writes listed in ds.Written. The tests set handlers and planned
// failures on an in-memory dataset, then edit, post, cancel, delete or move, and use F to reach a
// field by its name. A refused post leaves the dataset in its editing state with the typed values.
// The last test adds a data source and a field link, which carry values from the row to a display
// handler and typed text back before a post.
TField *F(TDataSet &ds, const char *name)
{
    return ds.FieldByName(QLatin1String(name));
}

} // namespace

TEST(DatasetEditing, EditPostCancel)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 3);
    QStringList events;
    ds.BeforeEdit = [&](TDataSet *) { events << "BeforeEdit"; };
    ds.AfterEdit = [&](TDataSet *) { events << "AfterEdit"; };
    ds.BeforePost = [&](TDataSet *) { events << "BeforePost"; };
    ds.AfterPost = [&](TDataSet *) { events << "AfterPost"; };
    ds.BeforeCancel = [&](TDataSet *) { events << "BeforeCancel"; };
    ds.AfterCancel = [&](TDataSet *) { events << "AfterCancel"; };
    ds.Open();
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    // Entering the edit state is not yet a change; setting a field is.
    EXPECT_FALSE(ds.Modified());
    F(ds, "NAME")->SetAsString(QStringLiteral("Anna"));
    EXPECT_TRUE(ds.Modified());
    ds.Post();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(F(ds, "NAME")->AsString(), QStringLiteral("Anna"));
    EXPECT_EQ(ds.Written, QStringList{"post 1"});

    ds.Edit();
    F(ds, "NAME")->SetAsString(QStringLiteral("Berta"));
    ds.Cancel();
    EXPECT_EQ(F(ds, "NAME")->AsString(), QStringLiteral("Anna"));
    // The cancelled edit brings its own pair of cancel events and no post events.
    EXPECT_EQ(events, (QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeEdit", "AfterEdit",
                                   "BeforeCancel", "AfterCancel"}));
}

TEST(DatasetEditing, InsertAppendAndNewRecordDefaults)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 3);
    ds.OnNewRecord = [](TDataSet *d) { F(*d, "NAME")->SetAsString(QStringLiteral("neu")); };
    ds.Open();
    ds.Next();
    // Insert opens the new row in front of the current one, so it takes position 2 and the old row
    // 2 follows it after the post.
    ds.Insert(); // before row 2
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_FALSE(ds.Modified()); // the defaults alone do not count as a change
    EXPECT_EQ(F(ds, "NAME")->AsString(), QStringLiteral("neu"));
    F(ds, "ID")->SetAsInteger(10);
    ds.Post();
    ds.Next();
    EXPECT_EQ(F(ds, "ID")->AsInteger(), 2);

    ds.Append();
    // The insert above made four rows, so the appended one is the fifth.
    EXPECT_EQ(ds.RecNo(), 5);
    F(ds, "ID")->SetAsInteger(11);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 5);
    ds.First();
    QStringList ids;
    for (; !ds.Eof(); ds.Next())
        ids << F(ds, "ID")->AsString();
    // Rows stay where they were put; the key does not sort them.
    EXPECT_EQ(ids, (QStringList{"1", "10", "2", "3", "11"}));
}

TEST(DatasetEditing, MovingPostsAChangedRowAndDropsAnUntouchedNewOne)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 3);
    ds.Open();
    ds.Edit();
    F(ds, "NAME")->SetAsString(QStringLiteral("geändert"));
    // Leaving a changed row posts it without a call to Post.
    ds.Next();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.Written, QStringList{"post 1"});

    ds.Append();
    // Nothing was typed into the appended row, so moving away discards it: still 3 rows and no
    // second write.
    ds.First();
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.Written.size(), 1);
    // Edit on an empty dataset inserts.
    TMemoryDataSet empty;
    FillNumbered(empty, 0);
    empty.Open();
    empty.Edit();
    EXPECT_EQ(empty.State(), dsInsert);
}

TEST(DatasetEditing, RequiredFieldsAreCheckedOnPost)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 1);
    ds.Open();
    ds.Append();
    F(ds, "NAME")->SetAsString(QStringLiteral("ohne Schlüssel"));
    EXPECT_EQ(TestEnv::ExceptionText<EDatabaseError>([&] { ds.Post(); }),
              QStringLiteral("Das Feld \"ID\" muss einen Wert haben."));
    // The refused row stays open for input, so the missing key can still be entered.
    EXPECT_EQ(ds.State(), dsInsert);
}

TEST(DatasetEditing, PostErrorAnswers)
{
    // daFail passes the error on, daAbort replaces it with EAbort, and daRetry writes again. With
    // two planned failures the retry case calls the handler twice and succeeds at the third
    // attempt.
    const struct { TDataAction action; int failures; bool abort; bool posted; } cases[] = {
        {daFail, 1, false, false},
        {daAbort, 1, true, false},
        {daRetry, 2, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.action));
        TMemoryDataSet ds;
        FillNumbered(ds, 2);
        ds.FailPost = QStringLiteral("E_PERSONAL_NOT_EXIST");
        // Limits how often the write fails; without an end to the failures, a handler that answers
        // daRetry would be asked over and over.
        ds.FailPostTimes = c.failures;
        int calls = 0;
        ds.OnPostError = [&](TDataSet *d, const Exception &e, TDataAction &action) {
            EXPECT_EQ(e.Message(), QStringLiteral("E_PERSONAL_NOT_EXIST"));
            EXPECT_EQ(d->State(), dsEdit);
            ++calls;
            action = c.action;
        };
        ds.Open();
        ds.Edit();
        F(ds, "NAME")->SetAsString(QStringLiteral("x"));
        bool aborted = false;
        bool failed = false;
        try {
            ds.Post();
        } catch (const EAbort &) {
            aborted = true;
        } catch (const EDatabaseError &) {
            failed = true;
        }
        EXPECT_EQ(aborted, c.abort);
        // The error reaches the caller only if the handler neither aborted nor got the row written
        // by retrying.
        EXPECT_EQ(failed, !c.abort && !c.posted);
        EXPECT_EQ(calls, c.failures);
        EXPECT_EQ(ds.State(), c.posted ? dsBrowse : dsEdit);
        EXPECT_EQ(F(ds, "NAME")->AsString(), QStringLiteral("x")); // the typed value is kept
    }
}

TEST(DatasetEditing, BeforePostAbortKeepsTheRow)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 2);
    // Abort throws EAbort, which leaves Post before anything is written.
    ds.BeforePost = [](TDataSet *d) {
        if (F(*d, "NAME")->IsNull())
            Abort();
    };
    ds.Open();
    ds.Edit();
    F(ds, "NAME")->Clear();
    EXPECT_THROW(ds.Post(), EAbort);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_THROW(ds.Next(), EAbort); // leaving the row tries to post again
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_TRUE(ds.Written.isEmpty());
}

TEST(DatasetEditing, DeleteAndItsErrorEvent)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 3);
    ds.Open();
    ds.Next();
    ds.Delete();
    EXPECT_EQ(ds.Written, QStringList{"delete 2"});
    // After a delete the cursor stands on the row that followed.
    EXPECT_EQ(F(ds, "ID")->AsInteger(), 3);
    ds.Delete();
    EXPECT_EQ(F(ds, "ID")->AsInteger(), 1); // the last row went: back to the new last
    EXPECT_EQ(ds.RecordCount(), 1);

    // Set only now, so the two deletes above succeed and the third one fails.
    ds.FailDelete = QStringLiteral("FK_X\r\nin Benutzung");
    int calls = 0;
    ds.OnDeleteError = [&](TDataSet *, const Exception &, TDataAction &action) {
        ++calls;
        action = daAbort;
    };
    EXPECT_THROW(ds.Delete(), EAbort);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(DatasetEditing, CalculatedFields)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 3);
    // Fields created before Open are persistent: the dataset uses them instead of making default
    // ones, and they outlive Close.
    new TLargeintField(&ds, QStringLiteral("ID"));
    new TStringField(&ds, QStringLiteral("NAME"), 20);
    auto *betrag = new TBCDField(&ds, QStringLiteral("BETRAG"));
    auto *doppelt = new TBCDField(&ds, QStringLiteral("CALC_DOPPELT"));
    // A calculated field needs no column in the source; without this kind, Open would look for
    // CALC_DOPPELT and throw.
    doppelt->SetFieldKind(fkCalculated);
    int calls = 0;
    ds.OnCalcFields = [&](TDataSet *d) {
        // The calculated field can be written only in this state; setting it while editing, as
        // tried further down, throws.
        EXPECT_EQ(d->State(), dsCalcFields);
        ++calls;
        doppelt->SetAsScaled(betrag->AsScaled() * 2);
    };
    ds.Open();
    EXPECT_FALSE(doppelt->IsDefaultField());
    // Scaled values carry two decimals here: BETRAG 1.50 is 150, doubled 300. Likewise 10 gives
    // 1000 and then 2000.
    EXPECT_EQ(doppelt->AsScaled(), 300);
    EXPECT_EQ(doppelt->AsScaled(), 300);
    EXPECT_EQ(calls, 1); // computed once per row, not per read
    ds.Next();
    EXPECT_EQ(doppelt->AsScaled(), 600);
    ds.Edit();
    betrag->SetAsFloat(10);
    EXPECT_EQ(doppelt->AsScaled(), 2000); // again after every change
    EXPECT_THROW(doppelt->SetAsScaled(1), EDatabaseError);
    ds.Post();
    EXPECT_EQ(doppelt->AsScaled(), 2000);
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 4); // persistent fields stay
}

TEST(DatasetEditing, PersistentFieldsMustExist)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 1);
    // The source has no such column and the field is not calculated, so opening fails and the
    // dataset stays closed.
    new TLargeintField(&ds, QStringLiteral("FEHLT"));
    EXPECT_THROW(ds.Open(), EDatabaseError);
    EXPECT_FALSE(ds.Active());
}

TEST(DatasetEditing, DataSourceAndFieldLinks)
{
    TMemoryDataSet ds;
    FillNumbered(ds, 3);
    TDataSource source;
    source.SetDataSet(&ds);
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName(QStringLiteral("NAME"));
    QString shown;
    QString typed;
    int stateChanges = 0;
    // Also runs when the link loses its field, so the null case has to be handled.
    link.OnDataChange = [&] { shown = link.Field() ? link.Field()->DisplayText() : QStringLiteral("<kein Feld>"); };
    // Called by the post to fetch the text that so far exists only in the control.
    link.OnUpdateData = [&] { link.Field()->SetAsString(typed); };
    source.OnStateChange = [&](TDataSource *) { ++stateChanges; };

    ds.Open();
    EXPECT_TRUE(link.Active());
    EXPECT_EQ(shown, QStringLiteral("Name1"));
    ds.Next();
    EXPECT_EQ(shown, QStringLiteral("Name2"));

    // The control changes its text; the post collects it first.
    ASSERT_TRUE(link.Edit());
    typed = QStringLiteral("getippt");
    // Marks the link as holding text the field does not have yet; the post collects it and clears
    // the mark.
    link.Modified();
    ds.Post();
    EXPECT_EQ(F(ds, "NAME")->AsString(), QStringLiteral("getippt"));
    EXPECT_FALSE(link.IsModified());

    // Read-only source: the link cannot start editing.
    source.SetAutoEdit(false);
    EXPECT_FALSE(link.Edit());
    source.SetAutoEdit(true);

    // Hidden changes while controls are disabled come as one change.
    ds.DisableControls();
    ds.First();
    ds.Next();
    ds.Next();
    // This is still row 2's name, although the cursor has meanwhile been on row 1 and now stands
    // on row 3.
    EXPECT_EQ(shown, QStringLiteral("getippt"));
    ds.EnableControls();
    EXPECT_EQ(shown, QStringLiteral("Name3"));

    ds.Close(); // the default fields go; the link lets go of its field first
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Field(), nullptr);
    EXPECT_EQ(shown, QStringLiteral("<kein Feld>"));
    // Opening, starting the edit, returning to browse after the post and closing make four.
    EXPECT_GE(stateChanges, 4);

    // A destroyed dataset leaves the source empty.
    auto *other = new TMemoryDataSet;
    FillNumbered(*other, 1);
    source.SetDataSet(other);
    other->Open();
    EXPECT_TRUE(link.Active());
    // The source must forget the dataset as it is destroyed, or it would keep a dangling pointer.
    delete other;
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
}
