// The message list: display texts, counting by kind, the change event with
// its update counter, the error that raises, and walking the items.

#include "framework/messages/tmessagelist.h"
#include "platform/vcl/exception.h"
#include "tests/support/exceptiontext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pins down how a message list keeps findings exactly as they were given, completes them only for
// display and reports its changes. Adding returns the index of the new item, and GetItem and the
// enumerator read in that same order. With RaiseOnError an error is stored first and then raised
// with its display text. OnChange runs during the change itself, unless BeginUpdate holds it back
// until the matching EndUpdate.
TEST(MessageItem, DisplayTextStartsUpperCaseAndEndsWithOneFullStop)
{
    // Only a full stop counts as an ending, so "name fehlt!" becomes "Name fehlt!.". A leading
    // space is kept and leaves the letter after it small, and an empty text gets no full stop.
    const struct
    {
        const char *text;
        const char *shown;
    } cases[] = {
        {"", ""},
        {"betrag fehlt", "Betrag fehlt."},
        {"Betrag fehlt.", "Betrag fehlt."},
        {"übertrag fehlt", "Übertrag fehlt."},
        {"x", "X."},
        {".", "."},
        {"name fehlt!", "Name fehlt!."},
        {" eingerückt", " eingerückt."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TMessageItem item(TqorTaskDialog::mtError, QString::fromUtf8(c.text));
        EXPECT_EQ(item.GetDisplayText(), QString::fromUtf8(c.shown));
        // Building the display text must not change the stored one.
        EXPECT_EQ(item.Text, QString::fromUtf8(c.text));
    }
}

TEST(MessageList, AddsItemsWithTheirKindNumberAndIndex)
{
    TMessageList list;
    EXPECT_EQ(list.AddMessage(TqorTaskDialog::mtWarning, "warnung", 3), 0);
    EXPECT_EQ(list.AddError("fehler", 17), 1);
    EXPECT_EQ(list.AddInfo("info"), 2);
    // The list takes over ownership of the item.
    EXPECT_EQ(list.AddItem(std::make_unique<TMessageItem>(TqorTaskDialog::mtError, "zweiter")), 3);

    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetItem(0).Kind, TqorTaskDialog::mtWarning);
    EXPECT_EQ(list.GetItem(0).Number, 3);
    EXPECT_EQ(list.GetItem(1).Kind, TqorTaskDialog::mtError);
    EXPECT_EQ(list.GetItem(1).Number, 17);
    EXPECT_EQ(list.GetItem(2).Kind, TqorTaskDialog::mtInformation);
    // Without a number the item holds 0.
    EXPECT_EQ(list.GetItem(2).Number, 0);
    EXPECT_EQ(list.GetItem(3).Text, "zweiter");

    EXPECT_EQ(list.CountOf(TqorTaskDialog::mtError), 2);
    EXPECT_EQ(list.CountOf(TqorTaskDialog::mtWarning), 1);
    EXPECT_EQ(list.CountOf(TqorTaskDialog::mtConfirmation), 0);
    // Valid indexes run from 0 to Count() - 1, here 3.
    EXPECT_THROW(list.GetItem(4), std::out_of_range);
    // A null item is refused before anything is added, so the count below stays 4.
    EXPECT_THROW(list.AddItem(nullptr), Exception);
    EXPECT_EQ(list.Count(), 4);
}

TEST(MessageList, RaiseOnErrorRaisesTheDisplayTextAfterAdding)
{
    TMessageList list;
    list.RaiseOnError = true;
    // An information does not raise, even with RaiseOnError set.
    list.AddInfo("hinweis");
    EXPECT_EQ(TestEnv::ExceptionText([&] { list.AddError("betrag fehlt", 5); }), "Betrag fehlt.");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItem(1).Text, "betrag fehlt");
    EXPECT_EQ(list.GetItem(1).Number, 5);
}

TEST(MessageList, OnChangeFiresPerChangeAndOnceAfterAnUpdate)
{
    TMessageList list;
    std::vector<int> counts;
    list.OnChange = [&](TMessageList *sender) {
        EXPECT_EQ(sender, &list);
        counts.push_back(sender->Count());
    };
    list.AddInfo("a");
    list.AddError("b");
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));

    counts.clear();
    // Updates nest: the inner EndUpdate stays silent, and the outer one reports both additions in
    // a single call with the count 4.
    list.BeginUpdate();
    list.BeginUpdate();
    list.AddInfo("c");
    list.AddInfo("d");
    list.EndUpdate();
    EXPECT_TRUE(counts.empty());
    list.EndUpdate();
    EXPECT_EQ(counts, (std::vector<int>{4}));

    counts.clear();
    list.BeginUpdate();
    list.EndUpdate();
    EXPECT_TRUE(counts.empty()) << "nothing changed";
    // The surplus call must not push the counter below zero, or the changes further down would not
    // be reported properly.
    list.EndUpdate();
    EXPECT_TRUE(counts.empty()) << "an unpaired EndUpdate fires nothing";

    list.Clear();
    EXPECT_EQ(counts, (std::vector<int>{0}));
    list.AddInfo("e");
    EXPECT_EQ(counts, (std::vector<int>{0, 1})) << "the counter is back at zero";
}

TEST(MessageList, EnumeratorStartsBeforeTheFirstItemAndStopsAfterTheLast)
{
    TMessageList list;
    TMessageListEnumerator none = list.GetEnumerator();
    EXPECT_FALSE(none.MoveNext());

    for (const char *text : {"eins", "zwei", "drei"})
        list.AddInfo(text);
    QStringList seen;
    // A new enumerator stands before the first item, so MoveNext has to come before the first
    // GetCurrent.
    TMessageListEnumerator items = list.GetEnumerator();
    while (items.MoveNext())
        seen << items.GetCurrent().Text;
    EXPECT_EQ(seen, QStringList({"eins", "zwei", "drei"}));
    EXPECT_FALSE(items.MoveNext());
}

} // namespace
