// Every way a clerk leaves a new row, untouched and changed: what is stored,
// what is asked and where the focus goes. A new row nobody typed into is
// stored only where the clerk confirms it (Ctrl+S, Alt+S, the last editor
// left by Enter or Tab); every other way drops it, or leaves it open where
// he only passes the last editor, and asks nothing.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "app/capture/tcapturegrid.h"
#include "app/mainwindow/tfrmmain.h"
#include "framework/edits/tdbmemo.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "tests/support/clerkinput.h"

#include <QTableView>

#include <functional>
#include <tuple>

namespace {

class LeaveTest;

struct TLeaveCase
{
    const char *Name;
    std::function<void(LeaveTest &)> Leave;
    bool StoresUntouched;
    bool Asks;              // a changed row is asked about ("Ja" answered)
    const char *UntouchedFocus;
    const char *ChangedFocus;
};

// 1001 with one stored row, chosen by keys; the ways of leaving a row.
class LeaveFixture : public RowsTest
{
public:
    void SetUp() override
    {
        RowsTest::SetUp();
        StoreRow(900, 51);
        // The window opens with the focus in the number, as the clerk finds it.
        ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        clerk::Type(QStringLiteral("1001"), main.get());
        clerk::Key(Qt::Key_Return);
        ASSERT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Muster, Max"));
    }

    void TabTo(const char *name) const
    {
        clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [name] { return Focused() == QLatin1String(name); });
        ASSERT_EQ(Focused(), QLatin1String(name));
    }
    void LastField(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        TabTo("edtUEBERSTUNDENZUSCHLAG");
        clerk::Key(key, modifiers);
    }
    void ClickNoteFromLastField() const
    {
        TabTo("edtUEBERSTUNDENZUSCHLAG");
        QTest::mouseClick(frame()->memoInfo->viewport(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void ClickRow0() const { clerk::ClickRow(frame()->cxGridBewDat->View(), 0); }
    void OtherPerson() const
    {
        // Shift+Tab back to the number, the next number and Enter.
        clerk::KeyUntil(Qt::Key_Backtab, Qt::NoModifier, 12, [] { return Focused() == QLatin1String("edtPersonalNr"); });
        ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        frame()->edtPersonalNr->selectAll();
        clerk::Type(QStringLiteral("1002"));
        clerk::Key(Qt::Key_Return);
    }
    void Reload() const { main->ReloadErfassungsmaske(); }
};

class LeaveTest : public LeaveFixture, public ::testing::WithParamInterface<std::tuple<TLeaveCase, bool>>
{
};

const TLeaveCase LeaveCases[] = {
    {"CtrlS", [](LeaveTest &) { clerk::Key(Qt::Key_S, Qt::ControlModifier); }, true, false, "edtANFANGSDATUM",
     "edtANFANGSDATUM"},
    {"AltS", [](LeaveTest &) { clerk::Key(Qt::Key_S, Qt::AltModifier); }, true, false, "edtANFANGSDATUM",
     "edtANFANGSDATUM"},
    {"EnterOnTheLastField", [](LeaveTest &t) { t.LastField(Qt::Key_Return); }, true, false, "edtANFANGSDATUM",
     "edtANFANGSDATUM"},
    {"TabOnTheLastField", [](LeaveTest &t) { t.LastField(Qt::Key_Tab); }, true, false, "edtANFANGSDATUM",
     "edtANFANGSDATUM"},
    {"CtrlN", [](LeaveTest &) { clerk::Key(Qt::Key_N, Qt::ControlModifier); }, false, false, "edtANFANGSDATUM",
     "edtANFANGSDATUM"},
    {"ClickOnARow", [](LeaveTest &t) { t.ClickRow0(); }, false, false, "cxGridBewDatDBTV1", "cxGridBewDatDBTV1"},
    {"ShiftTabOnTheLastField", [](LeaveTest &t) { t.LastField(Qt::Key_Backtab); }, false, false, "edtUEBERSTUNDEN",
     "edtANFANGSDATUM"},
    {"ClickOutOfTheLastField", [](LeaveTest &t) { t.ClickNoteFromLastField(); }, false, false, "memoInfo",
     "edtANFANGSDATUM"},
    {"OtherEmployee", [](LeaveTest &t) { t.OtherPerson(); }, false, true, "edtPersonalNr", "edtPersonalNr"},
    // The editors are built anew: the focus was in one of them.
    {"Reload", [](LeaveTest &t) { t.Reload(); }, false, true, "", ""},
    {"Close", [](LeaveTest &) { clerk::Key(Qt::Key_F4, Qt::AltModifier); }, false, true, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, LeaveTest, ::testing::Combine(::testing::ValuesIn(LeaveCases), ::testing::Bool()),
                         [](const auto &param) {
                             return std::string(std::get<0>(param.param).Name)
                                    + (std::get<1>(param.param) ? "Changed" : "Untouched");
                         });

TEST_P(LeaveTest, ANewRowIsStoredWhereTheClerkConfirmsItOrChangedIt)
{
    const TLeaveCase &c = std::get<0>(GetParam());
    const bool changed = std::get<1>(GetParam());
    clerk::Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Rows()->State(), dsInsert);
    ASSERT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    if (changed) {
        TabTo("edtARBEITSSTUNDEN");
        clerk::Type(QStringLiteral("9"));
    }
    if (changed && c.Asks)
        messages.Answer(mrYes);
    c.Leave(*this);
    QCoreApplication::processEvents();

    const bool stored = changed || c.StoresUntouched;
    EXPECT_EQ(StoredRows(), stored ? 2 : 1);
    EXPECT_EQ(StoredRows(QStringLiteral("ID <> 900 and LOHNART = 81 and ARBEITSSTUNDEN = %1").arg(changed ? 9 : 0)),
              stored ? 1 : 0);
    if (changed && c.Asks) {
        ASSERT_EQ(messages.Messages().size(), 1u) << Shown().join(QLatin1Char('|')).toStdString();
    } else {
        EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(Focused(), QLatin1String(changed ? c.ChangedFocus : c.UntouchedFocus));
}

// Ctrl+N again and again on a row nobody typed into: nothing is stored and
// nothing asked, the one new row stays open.
TEST_F(LeaveTest, CtrlNThreeTimesOnAnUntouchedRowStoresNothing)
{
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        clerk::Key(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(Rows()->State(), dsInsert);
        EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
        EXPECT_EQ(frame()->cxGridBewDatModel->rowCount(), 2);
    }
    EXPECT_EQ(StoredRows(), 1);
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();

    // Nor is the automatic next row after a confirmed one.
    WriteEinstellung(QStringLiteral("BEWDAT_AUTODATENSATZ"), QStringLiteral("1"));
    TabTo("edtARBEITSSTUNDEN");
    clerk::Type(QStringLiteral("4"));
    LastField(Qt::Key_Return);
    ASSERT_EQ(StoredRows(), 2);
    ASSERT_EQ(Rows()->State(), dsInsert) << "the automatic next row";
    for (int i = 1; i <= 3; ++i)
        clerk::Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_EQ(Rows()->State(), dsInsert);
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
}

// The clerk's hands rest in the last editor ("Überstundenzuschlag") when he
// starts the next row or edits the one shown: the focus the action moves to
// the first editor confirms nothing, so no row nobody typed is stored and F2
// edits the row shown.
struct TFromLastFieldCase
{
    const char *Name;
    bool NewRow;             // a new row is open before the clerk tabs to the last editor
    bool Typed;              // 9 hours typed into it
    bool Discarded;          // Alt+A in the last editor before the action
    Qt::Key Key;             // the action: Ctrl+N or F2
    qint64 Stored;           // rows stored afterwards
    int Shown;               // rows in the grid afterwards, the new one included
    TDataSetState State;
};

class FromLastFieldTest : public LeaveFixture, public ::testing::WithParamInterface<TFromLastFieldCase>
{
};

const TFromLastFieldCase FromLastFieldCases[] = {
    {"CtrlNOnAStoredRow", false, false, false, Qt::Key_N, 1, 2, dsInsert},
    {"CtrlNOnAnUntouchedNewRow", true, false, false, Qt::Key_N, 1, 2, dsInsert},
    {"CtrlNOnATypedNewRow", true, true, false, Qt::Key_N, 2, 3, dsInsert},
    {"CtrlNAfterAltA", true, true, true, Qt::Key_N, 1, 2, dsInsert},
    {"F2OnAStoredRow", false, false, false, Qt::Key_F2, 1, 1, dsBrowse},
};

INSTANTIATE_TEST_SUITE_P(Rows, FromLastFieldTest, ::testing::ValuesIn(FromLastFieldCases),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(FromLastFieldTest, AnActionFromTheLastFieldStoresOnlyWhatWasTyped)
{
    const TFromLastFieldCase &c = GetParam();
    // As the program is installed: a confirmed row opens the next one.
    WriteEinstellung(QStringLiteral("BEWDAT_AUTODATENSATZ"), QStringLiteral("1"));
    if (c.NewRow) {
        clerk::Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(Rows()->State(), dsInsert);
    }
    if (c.Typed) {
        TabTo("edtARBEITSSTUNDEN");
        clerk::Type(QStringLiteral("9"));
    }
    TabTo("edtUEBERSTUNDENZUSCHLAG");
    if (c.Discarded) {
        clerk::Key(Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(Rows()->State(), dsBrowse);
    }
    clerk::Key(c.Key, c.Key == Qt::Key_N ? Qt::ControlModifier : Qt::NoModifier);
    QCoreApplication::processEvents();

    EXPECT_EQ(StoredRows(), c.Stored);
    EXPECT_EQ(StoredRows(QStringLiteral("ID <> 900 and ARBEITSSTUNDEN = 0")), 0) << "a row nobody typed";
    EXPECT_EQ(frame()->cxGridBewDatModel->rowCount(), c.Shown);
    EXPECT_EQ(Rows()->State(), c.State);
    EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    if (c.Key == Qt::Key_F2) {
        EXPECT_EQ(F("ID")->AsLargeInt(), 900) << "F2 edits the row shown";
    }
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
}

} // namespace
