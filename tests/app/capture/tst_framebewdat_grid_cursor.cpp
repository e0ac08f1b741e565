// The highlighted row is the current row after every move, in the main
// window at its default size with an employee whose rows fill the grid, so
// that a new row scrolls it: a click on a row as shown at that moment, the
// arrow, page and Ctrl+Home/End keys and the navigator, from a new row nobody
// touched, the automatic next row and an edited row; the panel, the names,
// F2 and "Löschen" are that row's. The next employee opens on his first row
// whatever row was chosen before.

#include "tests/app/capture/tst_framebewdat_grid_fixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

namespace {

class CursorTest : public GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        Exec({Person(103, "1003", "Dritter", "Dora", 5)});
        // As many rows as fill the grid at the window's default size, the
        // last one shown in part.
        const int rowHeight = View()->verticalHeader()->defaultSectionSize();
        FRows = View()->viewport()->height() / rowHeight + 1;
        ASSERT_GE(FRows, 3);
        StoreRows(101, 901, FRows);
        // The window opens with the focus in the number, as the clerk finds it.
        ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        clerk::Type(QStringLiteral("1001"), main.get());
        clerk::Key(Qt::Key_Return);
        ASSERT_EQ(Model()->rowCount(), FRows);
        ASSERT_EQ(View()->verticalScrollBar()->value(), 0);
    }

    QString Name(const char *feld) const
    {
        return frame()->findChild<QLabel *>(QStringLiteral("lbldb") + QLatin1String(feld))->text();
    }

    // What the clerk sees of stored row Row (0-based) of 1001 as the one
    // chosen: highlighted, current, in the panel with its names.
    void ExpectOnRow(int row) const
    {
        EXPECT_EQ(clerk::SelectedRows(View()), QList<int>{row});
        EXPECT_EQ(View()->currentIndex().row(), row);
        EXPECT_EQ(Model()->CurrentRow(), row);
        EXPECT_EQ(F("ID")->AsLargeInt(), 901 + row);
        EXPECT_EQ(Rows()->State(), dsBrowse);
        EXPECT_EQ(F("ARBEITSSTUNDEN")->AsFloat(), row + 1.0);
        EXPECT_TRUE(HoursEditor()->text().startsWith(QString::number(row + 1))) << HoursEditor()->text().toStdString();
        EXPECT_EQ(Name("KOSTENSTELLE"), row % 2 == 0 ? QStringLiteral("Verwaltung") : QStringLiteral("Vertrieb"));
        EXPECT_EQ(Name("LOHNART"), QStringLiteral("Stundenlohn"));
    }

    bool RowVisible(int row) const
    {
        return View()->viewport()->rect().contains(clerk::RowPoint(View(), row));
    }

    int FRows = 0;
};

// Ctrl+N scrolls the grid by one row to show the new row; a click on any
// row shown then chooses that row, though dropping the untouched row
// scrolls the grid back under the mouse.
TEST_F(CursorTest, AClickOnARowTheNewRowScrolledChoosesThatRow)
{
    for (int row = 1; row < FRows; ++row) {
        SCOPED_TRACE(row);
        clerk::Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(Rows()->State(), dsInsert);
        ASSERT_GT(View()->verticalScrollBar()->value(), 0) << "the new row scrolled the grid";
        ASSERT_FALSE(RowVisible(0));
        ASSERT_TRUE(RowVisible(row));
        clerk::ClickRow(View(), row);
        ExpectOnRow(row);
        if (row + 1 < FRows) {
            // Down goes to the row below the highlighted one, Up back.
            clerk::Key(Qt::Key_Down);
            ExpectOnRow(row + 1);
            clerk::Key(Qt::Key_Up);
            ExpectOnRow(row);
        }
        // F2 edits the highlighted row.
        clerk::Key(Qt::Key_F2);
        EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
        EXPECT_EQ(F("ID")->AsLargeInt(), 901 + row);
    }
    EXPECT_EQ(StoredRows(), FRows);
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();

    // F2 and "Löschen" act on the highlighted row.
    clerk::Key(Qt::Key_N, Qt::ControlModifier);
    clerk::ClickRow(View(), 1);
    ExpectOnRow(1);
    clerk::Key(Qt::Key_F2);
    EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    EXPECT_EQ(F("ID")->AsLargeInt(), 902);
    messages.Answer(mrYes);
    ClickLoeschen();
    EXPECT_EQ(StoredRows(QStringLiteral("ID = 902")), 0);
    EXPECT_EQ(StoredRows(), FRows - 1);
}

struct TMove
{
    const char *Name;
    TOpen Open;
    Qt::Key Key;                 // in the grid; Qt::Key_unknown: the navigator
    Qt::KeyboardModifiers Modifiers;
    const char *Button;
    // The row then chosen; -1: the new row stays, highlighted.
    int (*Row)(int rows);
};

int NewRow(int) { return -1; }
int First(int) { return 0; }
int Last(int rows) { return rows - 1; }
int Row1(int) { return 1; }
int Row3(int) { return 3; }

const TMove Moves[] = {
    {"UpFromUntouchedNew", opUntouchedNew, Qt::Key_Up, {}, nullptr, Last},
    {"DownFromUntouchedNew", opUntouchedNew, Qt::Key_Down, {}, nullptr, NewRow},
    {"CtrlHomeFromUntouchedNew", opUntouchedNew, Qt::Key_Home, Qt::ControlModifier, nullptr, First},
    {"CtrlEndFromUntouchedNew", opUntouchedNew, Qt::Key_End, Qt::ControlModifier, nullptr, NewRow},
    {"PageUpFromUntouchedNew", opUntouchedNew, Qt::Key_PageUp, {}, nullptr, nullptr},
    {"PriorFromUntouchedNew", opUntouchedNew, Qt::Key_unknown, {}, "btnPrior", Last},
    {"PriorPageFromUntouchedNew", opUntouchedNew, Qt::Key_unknown, {}, "btnPriorPage", nullptr},
    {"FirstFromUntouchedNew", opUntouchedNew, Qt::Key_unknown, {}, "btnFirst", First},
    {"UpFromAutomaticNext", opAutoNext, Qt::Key_Up, {}, nullptr, Last},
    {"CtrlEndFromAutomaticNext", opAutoNext, Qt::Key_End, Qt::ControlModifier, nullptr, NewRow},
    {"PriorFromAutomaticNext", opAutoNext, Qt::Key_unknown, {}, "btnPrior", Last},
    {"UpFromEdited", opEdited, Qt::Key_Up, {}, nullptr, Row1},
    {"DownFromEdited", opEdited, Qt::Key_Down, {}, nullptr, Row3},
    {"PageDownFromEdited", opEdited, Qt::Key_PageDown, {}, nullptr, nullptr},
    {"PageUpFromEdited", opEdited, Qt::Key_PageUp, {}, nullptr, First},
    {"CtrlHomeFromEdited", opEdited, Qt::Key_Home, Qt::ControlModifier, nullptr, First},
    {"CtrlEndFromEdited", opEdited, Qt::Key_End, Qt::ControlModifier, nullptr, Last},
    {"NextFromEdited", opEdited, Qt::Key_unknown, {}, "btnNext", Row3},
    {"NextPageFromEdited", opEdited, Qt::Key_unknown, {}, "btnNextPage", nullptr},
    {"LastFromEdited", opEdited, Qt::Key_unknown, {}, "btnLast", Last},
};

class MoveTest : public CursorTest, public ::testing::WithParamInterface<TMove>
{
};

INSTANTIATE_TEST_SUITE_P(Grid, MoveTest, ::testing::ValuesIn(Moves),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(MoveTest, TheHighlightedRowIsTheCurrentRowAfterTheMove)
{
    const TMove &m = GetParam();
    LeaveOpen(m.Open);
    if (m.Button) {
        ClickNavigator(m.Button);
    } else {
        BacktabToGrid();
        clerk::Key(m.Key, m.Modifiers);
    }

    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(StoredRows(), FRows);
    const int row = m.Row ? m.Row(FRows) : Model()->CurrentRow();
    if (row < 0) {
        EXPECT_EQ(Rows()->State(), dsInsert);
        EXPECT_EQ(clerk::SelectedRows(View()), QList<int>{FRows});
        EXPECT_EQ(View()->currentIndex().row(), FRows);
        EXPECT_EQ(Model()->CurrentRow(), FRows);
        return;
    }
    ASSERT_GE(row, 0);
    ASSERT_LT(row, FRows);
    ExpectOnRow(row);
}

// Employees of 3, 5 and 12 rows, each left on his first, middle or last
// row: the next one opens on his first row, also after a question answered
// "Ja".
TEST_F(CursorTest, EachEmployeeOpensOnHisFirstRow)
{
    Exec({QStringLiteral("delete from KVR_BEWDAT")});
    const struct
    {
        const char *Nummer;
        qint64 Personal;
        qint64 First;
        int Rows;
    } employees[] = {{"1001", 101, 1100, 3}, {"1002", 102, 1200, 5}, {"1003", 103, 1300, 12}};
    for (const auto &e : employees)
        StoreRows(e.Personal, e.First, e.Rows);
    const auto choose = [this](const char *nummer) {
        clerk::KeyUntil(Qt::Key_Backtab, Qt::NoModifier, 12, [] { return Focused() == QLatin1String("edtPersonalNr"); });
        ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        frame()->edtPersonalNr->selectAll();
        clerk::Type(QString::fromLatin1(nummer));
        clerk::Key(Qt::Key_Return);
    };
    // Away from the rows read before.
    choose("1002");
    for (const auto &from : employees) {
        for (const auto &to : employees) {
            if (&from == &to)
                continue;
            // The first row, the middle one (by Down) and the last.
            for (const Qt::Key chosen : {Qt::Key_Home, Qt::Key_Down, Qt::Key_End}) {
                for (const bool edited : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1 -> %2, key %3%4")
                                     .arg(QLatin1String(from.Nummer), QLatin1String(to.Nummer))
                                     .arg(int(chosen))
                                     .arg(edited ? QStringLiteral(", edited, Ja") : QString())
                                     .toStdString());
                    choose(from.Nummer);
                    ASSERT_EQ(Model()->rowCount(), from.Rows);
                    BacktabToGrid();
                    clerk::Key(chosen == Qt::Key_End ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
                    for (int i = 0; chosen == Qt::Key_Down && i < from.Rows / 2; ++i)
                        clerk::Key(Qt::Key_Down);
                    const int row = Model()->CurrentRow();
                    if (edited) {
                        clerk::Key(Qt::Key_F2);
                        clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12,
                                        [] { return Focused() == QLatin1String("edtUEBERSTUNDEN"); });
                        clerk::Type(QStringLiteral("1"));
                        messages.Answer(mrYes);
                    }
                    choose(to.Nummer);
                    EXPECT_EQ(StoredRows(QStringLiteral("ID = %1 and UEBERSTUNDEN = 1").arg(from.First + row)),
                              edited ? 1 : 0);
                    ASSERT_EQ(Model()->rowCount(), to.Rows);
                    EXPECT_EQ(Model()->CurrentRow(), 0);
                    EXPECT_EQ(F("ID")->AsLargeInt(), to.First);
                    EXPECT_EQ(clerk::SelectedRows(View()), QList<int>{0});
                    EXPECT_EQ(View()->currentIndex().row(), 0);
                    EXPECT_EQ(Name("KOSTENSTELLE"), QStringLiteral("Verwaltung"));
                    Exec({QStringLiteral("update KVR_BEWDAT set UEBERSTUNDEN = 0")});
                    messages.Clear();
                }
            }
        }
    }
}

// Names follow the row: after a save, and blank for a number the editor
// refuses or one emptied.
TEST_F(CursorTest, TheNamesAreTheShownNumbersOnes)
{
    clerk::ClickRow(View(), 1);
    clerk::Key(Qt::Key_F2);
    clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [] { return Focused() == QLatin1String("edtARBEITSSTUNDEN"); });
    clerk::Type(QStringLiteral("7"));
    clerk::Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(StoredRows(QStringLiteral("ID = 902 and ARBEITSSTUNDEN = 7")), 1);
    EXPECT_EQ(Name("KOSTENSTELLE"), QStringLiteral("Vertrieb"));
    EXPECT_EQ(Name("LOHNART"), QStringLiteral("Stundenlohn"));

    // A number that names no cost centre.
    clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [] { return Focused() == QLatin1String("edtKOSTENSTELLE"); });
    clerk::Type(QStringLiteral("999"));
    clerk::Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("edtKOSTENSTELLE")) << "the number is refused";
    EXPECT_EQ(Name("KOSTENSTELLE"), QString());
    messages.Clear();
    // An empty one names nothing either.
    qobject_cast<QLineEdit *>(frame()->Editor(QStringLiteral("KOSTENSTELLE")))->selectAll();
    clerk::Key(Qt::Key_Delete);
    clerk::Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("edtKOSTENTRAEGER"));
    EXPECT_EQ(Name("KOSTENSTELLE"), QString());
}

} // namespace
