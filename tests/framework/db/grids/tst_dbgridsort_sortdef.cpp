// The sort definition of the sorting grid: values, notifications, updates.

#include "framework/db/grids/tsortdef.h"

#include <gtest/gtest.h>

// Cleared does not mean without options: ixCaseInsensitive is set from the start.
TEST(SortDef, NewDefinitionIsCleared)
{
    TSortDef def;
    EXPECT_EQ(def.AllFields(), QString());
    EXPECT_EQ(def.DescFields(), QString());
    EXPECT_EQ(def.IdxOpts(), TIndexOptions(ixCaseInsensitive));
}

// Each setter is called twice with the same value and only the first call counts, which gives 3
// notifications instead of 6.
TEST(SortDef, SettersNotifyOnlyOnChange)
{
    TSortDef def;
    int changes = 0;
    def.OnChange = [&] { ++changes; };
    def.SetAllFields(QStringLiteral("NAME;VORNAME"));
    def.SetAllFields(QStringLiteral("NAME;VORNAME"));
    def.SetDescFields(QStringLiteral("NAME"));
    def.SetDescFields(QStringLiteral("NAME"));
    def.SetIdxOpts(ixCaseInsensitive | ixDescending);
    def.SetIdxOpts(ixCaseInsensitive | ixDescending);
    EXPECT_EQ(changes, 3);
}

// Updates are counted: the inner EndUpdate stays silent, and the outer one reports both changes as
// a single notification.
TEST(SortDef, NestedUpdatesNotifyOnce)
{
    TSortDef def;
    int changes = 0;
    def.OnChange = [&] { ++changes; };
    def.BeginUpdate();
    def.BeginUpdate();
    def.SetAllFields(QStringLiteral("A"));
    def.SetDescFields(QStringLiteral("A"));
    def.EndUpdate();
    EXPECT_EQ(changes, 0);
    def.EndUpdate();
    EXPECT_EQ(changes, 1);

    def.BeginUpdate();
    // The field list is already "A", so this sets nothing new.
    def.SetAllFields(QStringLiteral("A"));
    def.EndUpdate();
    EXPECT_EQ(changes, 1) << "an update without a change stays silent";
}

TEST(SortDef, ClearAlwaysNotifies)
{
    TSortDef def;
    def.SetAllFields(QStringLiteral("A"));
    def.SetDescFields(QStringLiteral("A"));
    def.SetIdxOpts(ixDescending);
    // Counting starts after the setters, so only the Clear calls are seen.
    int changes = 0;
    def.OnChange = [&] { ++changes; };
    def.Clear();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(def.AllFields().isEmpty());
    EXPECT_TRUE(def.DescFields().isEmpty());
    EXPECT_EQ(def.IdxOpts(), TIndexOptions(ixCaseInsensitive));
    // Nothing is left to clear here, yet the event is raised again, unlike with the setters.
    def.Clear();
    EXPECT_EQ(changes, 2);
}

// Three values change but one notification is sent, and assigning equal values again sends none.
TEST(SortDef, AssignCopiesWithOneNotification)
{
    TSortDef source;
    source.SetAllFields(QStringLiteral("A;B"));
    source.SetDescFields(QStringLiteral("B"));
    source.SetIdxOpts(ixCaseInsensitive | ixDescending);
    TSortDef def;
    int changes = 0;
    def.OnChange = [&] { ++changes; };
    def.Assign(source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(def.AllFields(), QStringLiteral("A;B"));
    EXPECT_EQ(def.DescFields(), QStringLiteral("B"));
    EXPECT_EQ(def.IdxOpts(), ixCaseInsensitive | ixDescending);
    def.Assign(source);
    EXPECT_EQ(changes, 1);
}
