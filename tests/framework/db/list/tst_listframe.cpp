// The list frame on its own over a real query: which buttons show and are
// enabled, which keys click them, where extra buttons land, and the search
// by typing.

#include "framework/db/list/tdslistframe.h"
#include "platform/ibx/tibquery.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tstringfield.h"
#include "tests/framework/db/list/tst_list_fixture.h"

#include <QLineEdit>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace ListTest;
using B = TQORQueryDlgButton;

namespace {

// Starts from the full set and takes one button out, so a case can hide a single standard button
// while the others stay allowed.
TQORQueryDlgButtons AllBut(B button)
{
    TQORQueryDlgButtons set = TQORQueryDlgButtons::All();
    set -= button;
    return set;
}

// Wires database, transaction, query, data source and frame together, but leaves the query closed.
// Each test opens it itself, so a test can set events and buttons first, or check the frame while
// the data is still inactive.
struct FrameFixture
{
    // The condition is pasted unchanged into the where clause: "1 = 1" keeps every row and "1 = 0"
    // gives an open but empty result.
    explicit FrameFixture(const QString &where = QStringLiteral("1 = 1"))
    {
        db.SetDatabaseName(ClientDatabase());
        db.SetParams(DbTest::ConnectParams());
        db.SetDefaultTransaction(&tr);
        db.Open();
        tr.StartTransaction();
        query.SetDatabase(&db);
        query.SetSQL(QStringLiteral("select ID, NAME, VORNAME from PERSON where %1 order by NAME").arg(where));
        source.SetDataSet(&query);
        frame.SetDataSource(&source);
        frame.resize(600, 300);
        frame.show();
        frame.activateWindow();
        // Focus and key handling depend on an active window, so the tests must not go on before
        // the window system has activated it. EXPECT is used because the ASSERT macros contain a
        // return that does not compile in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    // Every standard click event counts into Clicks.
    void CountAllClicks()
    {
        // The number b is captured by value, so each handler records its own button and not the
        // loop's final count. The handlers also hold this, so the fixture has to stay where it is.
        for (int b = 0; b < QueryDlgButtonCount; ++b)
            frame.SetOnBtnClick(B(b), [this, b](QObject *) { clicks << B(b); });
    }

    // Names of the shown tool-bar actions, in order.
    QStringList Shown() const
    {
        // Reads each action's own visible flag, so separators are listed as well. An action
        // without an object name appears under its tool tip, which is how the extra button turns
        // up as "Extra".
        QStringList names;
        for (QAction *a : frame.ToolBar->actions())
            if (a->isVisible())
                names << (a->objectName().isEmpty() ? a->toolTip() : a->objectName());
        return names;
    }

    // Members are destroyed in reverse order of declaration: the frame goes before the source and
    // query it shows, and those go before the transaction and database. Keep this order when
    // adding members.
    TIBDatabase db;
    TIBTransaction tr;
    TIBQuery query;
    TDataSource source;
    TDSListFrame frame;
    QList<B> clicks;
};

TEST(ListFrame, EnableRulesFollowTheCursor)
{
    struct Case
    {
        const char *where;
        int moveBy;
        // Pointers to members let the table name buttons before there is a frame; the loop applies
        // them to the frame of the current case.
        QList<QAction *TDSListFrame::*> enabled;
        QList<QAction *TDSListFrame::*> disabled;
    };
    // On an empty result New stays usable, while record and navigation buttons are off. On the
    // first row the cursor can only go forward. The third case expects no way forward after five
    // steps, so it relies on PERSON having few enough rows for that to reach the end.
    const Case cases[] = {
        {"1 = 0", 0, {&TDSListFrame::tbNew},
         {&TDSListFrame::tbEdit, &TDSListFrame::tbCopy, &TDSListFrame::tbDelete, &TDSListFrame::tbExport,
          &TDSListFrame::tbPrint, &TDSListFrame::tbApply, &TDSListFrame::tbFirst, &TDSListFrame::tbPrior,
          &TDSListFrame::tbNext, &TDSListFrame::tbLast}},
        {"1 = 1", 0, {&TDSListFrame::tbNew, &TDSListFrame::tbEdit, &TDSListFrame::tbApply, &TDSListFrame::tbNext,
                      &TDSListFrame::tbLast},
         {&TDSListFrame::tbFirst, &TDSListFrame::tbPrior}},
        {"1 = 1", 5, {&TDSListFrame::tbFirst, &TDSListFrame::tbPrior}, {&TDSListFrame::tbNext, &TDSListFrame::tbLast}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        FrameFixture f{QString::fromLatin1(c.where)};
        f.CountAllClicks();
        // The buttons are set while the query is still closed, so the states checked below must
        // come from the frame reacting to Open and MoveBy.
        f.frame.SetButtons(TQORQueryDlgButtons::All());
        f.query.Open();
        f.query.MoveBy(c.moveBy);
        for (auto member : c.enabled)
            EXPECT_TRUE((f.frame.*member)->isEnabled()) << Str((f.frame.*member)->objectName());
        for (auto member : c.disabled)
            EXPECT_FALSE((f.frame.*member)->isEnabled()) << Str((f.frame.*member)->objectName());
    }
}

// The query is deliberately not opened. New needs an active data set, whereas Refresh and Cancel
// do not.
TEST(ListFrame, InactiveDataLeavesOnlyTheUntouchedButtons)
{
    FrameFixture f;
    f.CountAllClicks();
    f.frame.SetButtons(TQORQueryDlgButtons::All());
    EXPECT_FALSE(f.frame.tbNew->isEnabled());
    EXPECT_TRUE(f.frame.tbRefresh->isEnabled());
    EXPECT_TRUE(f.frame.tbCancel->isEnabled());
}

TEST(ListFrame, OnlyAllowedButtonsWithEventsShow)
{
    FrameFixture f;
    const auto handler = [](QObject *) {};
    f.frame.SetOnBtnNewClick(handler);
    f.frame.SetOnBtnApplyClick(handler);
    f.frame.SetOnBtnCancelClick(handler);
    // Edit gets an event but is missing from the set below, so it must stay hidden: an event alone
    // does not show a button.
    f.frame.SetOnBtnEditClick(handler);
    f.frame.SetButtons({B::btnAnlegen, B::btnUebernehmen, B::btnAbbrechen});
    EXPECT_EQ(f.Shown(), QStringList({"tbNew", "Separator4", "tbApply", "tbCancel"}));
    // Allowed but without its event: hidden; navigation needs no event.
    f.frame.SetButtons({B::btnAnlegen, B::btnLoeschen, B::btnErsterDatensatz});
    EXPECT_EQ(f.Shown(), QStringList({"tbNew", "Separator2", "tbFirst"}));
}

// The handler refuses btnSuchen and allows the rest, yet it is tbCancel that ends up disabled. The
// frame asks about that button under the name btnSuchen and does not ask for btnAbbrechen.
TEST(ListFrame, OnButtonEnableAsksTheCancelButtonForSearch)
{
    FrameFixture f;
    f.CountAllClicks();
    f.frame.SetButtons(TQORQueryDlgButtons::All());
    QList<B> asked;
    f.frame.OnButtonEnable = [&](QObject *, B button, bool &enable) {
        asked << button;
        enable = button != B::btnSuchen;
    };
    f.query.Open();
    EXPECT_FALSE(f.frame.tbCancel->isEnabled());
    EXPECT_TRUE(asked.contains(B::btnSuchen));
    EXPECT_FALSE(asked.contains(B::btnAbbrechen));
}

// Each case sends one key and compares the whole click list, so a key that clicks twice or also
// reaches a second button fails too.
TEST(ListFrame, KeysClickShownEnabledButtons)
{
    struct Case
    {
        const char *what;
        bool inSearchLine;
        int key;
        Qt::KeyboardModifiers mods;
        bool hideApply;
        bool disableApply;
        QList<B> expected;
    };
    // Delete belongs to the text while the search line has the focus, but F1 works from there as
    // well. Enter falls back to Edit when take-over is hidden, but does nothing when take-over is
    // shown and disabled. The shortcut of Suchen clicks nothing, although CountAllClicks gave that
    // button an event.
    const Case cases[] = {
        {"Delete in the grid", false, Qt::Key_Delete, Qt::NoModifier, false, false, {B::btnLoeschen}},
        {"Delete in the search line", true, Qt::Key_Delete, Qt::NoModifier, false, false, {}},
        {"Insert", false, Qt::Key_Insert, Qt::NoModifier, false, false, {B::btnAnlegen}},
        {"F1", true, Qt::Key_F1, Qt::NoModifier, false, false, {B::btnHelfen}},
        {"F2", false, Qt::Key_F2, Qt::NoModifier, false, false, {B::btnBearbeiten}},
        {"Esc", false, Qt::Key_Escape, Qt::NoModifier, false, false, {B::btnAbbrechen}},
        {"Enter with take-over", false, Qt::Key_Return, Qt::NoModifier, false, false, {B::btnUebernehmen}},
        {"Enter without take-over", false, Qt::Key_Return, Qt::NoModifier, true, false, {B::btnBearbeiten}},
        {"Enter with disabled take-over", false, Qt::Key_Return, Qt::NoModifier, false, true, {}},
        {"shortcut of Anlegen", false, Qt::Key_N, Qt::ControlModifier, false, false, {B::btnAnlegen}},
        {"shortcut of Suchen", false, Qt::Key_S, Qt::ControlModifier, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrameFixture f;
        f.CountAllClicks();
        f.frame.SetButtons(TQORQueryDlgButtons::All());
        f.frame.ShortCuts().SetAnlegen(QKeyCombination(Qt::ControlModifier, Qt::Key_N).toCombined());
        f.frame.ShortCuts().SetSuchen(QKeyCombination(Qt::ControlModifier, Qt::Key_S).toCombined());
        if (c.hideApply)
            f.frame.SetButtons(AllBut(B::btnUebernehmen));
        // The handler is installed before Open, so the enable update on opening already asks it.
        if (c.disableApply)
            f.frame.OnButtonEnable = [](QObject *, B b, bool &enable) { enable = b != B::btnUebernehmen; };
        f.query.Open();
        QWidget *target = c.inSearchLine ? static_cast<QWidget *>(f.frame.edtSearch) : f.frame.DBGrid;
        Key(target, c.key, c.mods);
        EXPECT_EQ(f.clicks, c.expected);
    }
}

// With take-over hidden, the default action is Edit, as for Enter. The plain click comes first,
// and the single expected entry shows that it runs nothing by itself and that the double click
// runs the action once.
TEST(ListFrame, DoubleClickRunsTheDefaultAction)
{
    FrameFixture f;
    f.CountAllClicks();
    f.frame.SetButtons(AllBut(B::btnUebernehmen));
    f.query.Open();
    const QModelIndex cell = f.frame.DBGrid->model()->index(0, 1);
    // visualRect gives viewport coordinates, which is why the mouse events go to the viewport and
    // not to the grid.
    const QPoint at = f.frame.DBGrid->visualRect(cell).center();
    QTest::mouseClick(f.frame.DBGrid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.frame.DBGrid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(f.clicks, QList<B>({B::btnBearbeiten}));
}

TEST(ListFrame, EnterInTheFilterBoxStaysThere)
{
    FrameFixture f;
    f.CountAllClicks();
    f.frame.SetButtons(TQORQueryDlgButtons::All());
    f.query.Open();
    f.frame.SetShowFilterBar(true);
    ASSERT_TRUE(f.frame.DBGrid->ShowFilterBox(1));
    QWidget *box = QApplication::focusWidget();
    ASSERT_TRUE(f.frame.DBGrid->FilterBoxFocused());
    // Take-over and cancel are both shown, so from the grid these two keys would click them. While
    // the filter box has the focus they must not.
    Key(f.frame.DBGrid, Qt::Key_Return);
    Key(f.frame.DBGrid, Qt::Key_Escape);
    EXPECT_TRUE(f.clicks.isEmpty());
    EXPECT_TRUE(box != nullptr);
}

TEST(ListFrame, ExtraButtonsStandBesideTheirMainButton)
{
    struct Case
    {
        const char *what;
        B main;
        TDSLFToolButtonAlign align;
        QStringList shown;
    };
    // The third case hangs the button on Print, which is not in the shown set. The extra button
    // then takes the place Print would have, between New and Separator4, so the list equals that
    // of the first case.
    const Case cases[] = {
        {"after a shown button", B::btnAnlegen, dstbaAfter, {"tbNew", "Extra", "Separator4", "tbApply", "tbCancel"}},
        {"before a shown button", B::btnAbbrechen, dstbaBefore, {"tbNew", "Separator4", "tbApply", "Extra", "tbCancel"}},
        {"after a hidden button", B::btnDrucken, dstbaAfter, {"tbNew", "Extra", "Separator4", "tbApply", "tbCancel"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrameFixture f;
        f.CountAllClicks();
        f.frame.SetButtons({B::btnAnlegen, B::btnUebernehmen, B::btnAbbrechen});
        int clicked = 0;
        TDSLFToolButtonItem *item = f.frame.ExtraButtons().Add();
        // The properties are set between BeginUpdate and EndUpdate, and the tool bar is read only
        // after the item is complete.
        item->BeginUpdate();
        item->SetHint(QStringLiteral("Extra"));
        item->SetButtonType(btnDrucken);
        item->Position().SetMainButton(c.main);
        item->Position().SetAlign(c.align);
        item->SetOnClick([&](QObject *) { ++clicked; });
        item->EndUpdate();
        EXPECT_EQ(f.Shown(), c.shown);
        // A disabled action ignores trigger, so the count of one also shows that the extra button
        // is enabled while the query is closed.
        item->Button()->trigger();
        EXPECT_EQ(clicked, 1);
        // No icon was assigned to the item, so it has to come with the button type.
        EXPECT_FALSE(item->Button()->icon().isNull());
    }
}

// SetButtons runs twice on the same frame, so the separators must be worked out afresh. Print
// stands between Separator1 and Separator4; without it the two would be adjacent, and just
// Separator4 remains.
TEST(ListFrame, RemovingTheOnlyButtonBetweenSeparatorsHidesOne)
{
    FrameFixture f;
    f.CountAllClicks();
    f.frame.SetButtons({B::btnAnlegen, B::btnDrucken, B::btnUebernehmen});
    EXPECT_EQ(f.Shown(), QStringList({"tbNew", "Separator1", "tbPrint", "Separator4", "tbApply"}));
    f.frame.SetButtons({B::btnAnlegen, B::btnUebernehmen});
    EXPECT_EQ(f.Shown(), QStringList({"tbNew", "Separator4", "tbApply"}));
}

TEST(ListFrame, TypingSearchesTheSortField)
{
    FrameFixture f;
    f.query.Open();
    // The search looks in the field named by the sort definition, so it is set to match the
    // query's order by NAME.
    f.frame.SortDef()->SetAllFields(QStringLiteral("NAME"));
    f.frame.DBGrid->setFocus();
    Type(f.frame.DBGrid, QStringLiteral("mü"));
    EXPECT_EQ(f.frame.edtSearch->text(), QStringLiteral("mü"));
    EXPECT_EQ(f.query.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Müller"));
    // Two Backspaces remove the two typed letters. With the search text empty again, the cursor
    // has to return to the first record.
    Key(f.frame.DBGrid, Qt::Key_Backspace);
    Key(f.frame.DBGrid, Qt::Key_Backspace);
    EXPECT_EQ(f.query.RecNo(), 1);
    // Text set directly in the search line searches as well, and case does not matter: "ZA" finds
    // Zander.
    f.frame.edtSearch->setText(QStringLiteral("ZA"));
    EXPECT_EQ(f.query.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Zander"));
    // Moving with a navigation button ends the search, so the text must be cleared along with the
    // jump to record 1.
    f.frame.tbFirst->trigger();
    EXPECT_TRUE(f.frame.edtSearch->text().isEmpty());
    EXPECT_EQ(f.query.RecNo(), 1);
}

} // namespace
