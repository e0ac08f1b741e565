// The capture grid as the clerk uses it: the row chosen by a click, the
// arrow and page keys or the navigator is the row the panel shows, F2 edits
// and "Löschen" deletes, whatever row was open before (a new row nobody
// touched, a changed new row, an edited row); Tab and Shift+Tab pass the
// grid; captions too wide for their column end in "…".

#include "tests/app/capture/tst_framebewdat_grid_fixture.h"

#include <QHeaderView>
#include <QProxyStyle>

namespace {

// Five February rows of 1001, IDs 901 to 905 with 1 to 5 hours.
constexpr int RowCount = 5;

class GridTest : public GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        main->resize(1000, 760);
        StoreRows(101, 901, RowCount);
        // The clerk's start: the number typed and confirmed.
        // The window opens with the focus in the number, as the clerk finds it.
        ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        clerk::Type(QStringLiteral("1001"), main.get());
        clerk::Key(Qt::Key_Return);
        ASSERT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Muster, Max"));
        ASSERT_EQ(Model()->rowCount(), RowCount);
    }
};

enum TWay { wayClick, wayKey, wayNavigator };

struct TChoice
{
    const char *Name;
    TOpen Open;
    TWay Way;
    int Click;                 // the row clicked
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char *Button;        // of the navigator
    int Row;                   // the row then chosen (0-based, as shown)
};

const TChoice Choices[] = {
    {"ClickRow3FromUntouchedNew", opUntouchedNew, wayClick, 2, Qt::Key_unknown, {}, nullptr, 2},
    {"ClickRow1FromUntouchedNew", opUntouchedNew, wayClick, 0, Qt::Key_unknown, {}, nullptr, 0},
    {"UpFromUntouchedNew", opUntouchedNew, wayKey, -1, Qt::Key_Up, {}, nullptr, 4},
    {"PageUpFromUntouchedNew", opUntouchedNew, wayKey, -1, Qt::Key_PageUp, {}, nullptr, 0},
    {"CtrlHomeFromUntouchedNew", opUntouchedNew, wayKey, -1, Qt::Key_Home, Qt::ControlModifier, nullptr, 0},
    {"PriorFromUntouchedNew", opUntouchedNew, wayNavigator, -1, Qt::Key_unknown, {}, "btnPrior", 4},
    {"PriorPageFromUntouchedNew", opUntouchedNew, wayNavigator, -1, Qt::Key_unknown, {}, "btnPriorPage", 0},
    {"FirstFromUntouchedNew", opUntouchedNew, wayNavigator, -1, Qt::Key_unknown, {}, "btnFirst", 0},
    {"ClickRow2FromAutomaticNext", opAutoNext, wayClick, 1, Qt::Key_unknown, {}, nullptr, 1},
    {"UpFromAutomaticNext", opAutoNext, wayKey, -1, Qt::Key_Up, {}, nullptr, 4},
    {"ClickRow3FromChangedNew", opChangedNew, wayClick, 2, Qt::Key_unknown, {}, nullptr, 2},
    {"UpFromChangedNew", opChangedNew, wayKey, -1, Qt::Key_Up, {}, nullptr, 4},
    {"PriorFromChangedNew", opChangedNew, wayNavigator, -1, Qt::Key_unknown, {}, "btnPrior", 4},
    {"ClickRow5FromEdited", opEdited, wayClick, 4, Qt::Key_unknown, {}, nullptr, 4},
    {"UpFromEdited", opEdited, wayKey, -1, Qt::Key_Up, {}, nullptr, 1},
    {"DownFromEdited", opEdited, wayKey, -1, Qt::Key_Down, {}, nullptr, 3},
    {"PageDownFromEdited", opEdited, wayKey, -1, Qt::Key_PageDown, {}, nullptr, 4},
    {"CtrlEndFromEdited", opEdited, wayKey, -1, Qt::Key_End, Qt::ControlModifier, nullptr, 4},
    {"NextFromEdited", opEdited, wayNavigator, -1, Qt::Key_unknown, {}, "btnNext", 3},
    {"NextPageFromEdited", opEdited, wayNavigator, -1, Qt::Key_unknown, {}, "btnNextPage", 4},
    {"LastFromEdited", opEdited, wayNavigator, -1, Qt::Key_unknown, {}, "btnLast", 4},
};

class RowChoiceTest : public GridTest, public ::testing::WithParamInterface<TChoice>
{
};

INSTANTIATE_TEST_SUITE_P(Grid, RowChoiceTest, ::testing::ValuesIn(Choices),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(RowChoiceTest, TheRowChosenIsTheRowShownEditedAndDeleted)
{
    const TChoice &c = GetParam();
    const qint64 chosen = 901 + c.Row;
    LeaveOpen(c.Open);
    switch (c.Way) {
    case wayClick:
        clerk::ClickRow(View(), c.Click);
        break;
    case wayKey:
        BacktabToGrid();
        clerk::Key(c.Key, c.Modifiers);
        break;
    case wayNavigator:
        ClickNavigator(c.Button);
        break;
    }

    // What the clerk sees: the highlighted row, the current row and the
    // panel are the row chosen.
    EXPECT_EQ(clerk::SelectedRows(View()), QList<int>{c.Row});
    EXPECT_EQ(View()->currentIndex().row(), c.Row);
    EXPECT_EQ(F("ID")->AsLargeInt(), chosen);
    EXPECT_EQ(Rows()->State(), dsBrowse);
    // A focused edit shows the value to edit, another one the formatted one.
    EXPECT_EQ(HoursEditor()->text(), HoursEditor()->hasFocus() ? QString::number(c.Row + 1)
                                                               : QStringLiteral("%1,00").arg(c.Row + 1));
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
    // What was left open is stored or dropped as it was.
    EXPECT_EQ(StoredRows(QStringLiteral("ARBEITSSTUNDEN = 9")), c.Open == opChangedNew ? 1 : 0);
    EXPECT_EQ(StoredRows(), c.Open == opChangedNew ? RowCount + 1 : RowCount);
    EXPECT_EQ(StoredRows(QStringLiteral("ID = 903 and ARBEITSSTUNDEN = %1").arg(c.Open == opEdited ? 7 : 3)), 1);

    // F2 edits the chosen row.
    clerk::Key(Qt::Key_F2);
    EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    TabTo("edtARBEITSSTUNDEN");
    clerk::Type(QStringLiteral("8"));
    clerk::Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(StoredRows(QStringLiteral("ARBEITSSTUNDEN = 8")), 1);
    EXPECT_EQ(StoredRows(QStringLiteral("ID = %1 and ARBEITSSTUNDEN = 8").arg(chosen)), 1);

    // "Löschen" and "Ja" delete exactly it.
    const qint64 before = StoredRows();
    EXPECT_EQ(F("ID")->AsLargeInt(), chosen);
    messages.Answer(mrYes);
    ClickLoeschen();
    EXPECT_EQ(StoredRows(QStringLiteral("ID = %1").arg(chosen)), 0);
    EXPECT_EQ(StoredRows(), before - 1);
}

TEST_F(GridTest, TabAndShiftTabPassTheGrid)
{
    clerk::ClickRow(View(), 2);
    clerk::Key(Qt::Key_F2);
    ASSERT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    const int presses = clerk::KeyUntil(Qt::Key_Backtab, Qt::NoModifier, 3,
                                        [] { return Focused() == QLatin1String("edtPersonalNr"); });
    EXPECT_EQ(Focused(), QStringLiteral("edtPersonalNr")) << "after " << presses << " Shift+Tab";
    EXPECT_EQ(Model()->CurrentRow(), 2) << "passing the grid chooses no row";

    // From the number, Tab passes the grid on to the panel.
    clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 3, [] { return Focused() == QLatin1String("edtANFANGSDATUM"); });
    EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    EXPECT_EQ(Model()->CurrentRow(), 2);
}

// Records the texts the style draws.
class TextRecorder : public QProxyStyle
{
public:
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &pal, bool enabled,
                      const QString &text, QPalette::ColorRole textRole) const override
    {
        Texts << text;
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    }
    mutable QStringList Texts;
};

TEST_F(GridTest, ACaptionTooWideForItsColumnEndsInAnEllipsis)
{
    // The clerk's own widths: the stored ones.
    SetOwnWidths(true);
    frame()->ReloadErfassungsmaske();
    QHeaderView *header = View()->horizontalHeader();
    TextRecorder recorder;
    header->setStyle(&recorder);
    header->grab();
    header->setStyle(nullptr);
    // The default options give every column 60 pixels.
    const char *const captions[] = {"Arbeitsmenge", "Arbeitsstunden", "Vergütung", "Überstundenzuschlag",
                                    "Anfangsdatum"};
    for (const char *caption : captions) {
        const QString full = QString::fromUtf8(caption);
        SCOPED_TRACE(caption);
        const auto drawn = std::find_if(recorder.Texts.cbegin(), recorder.Texts.cend(), [&full](const QString &t) {
            return t == full || (t.endsWith(QChar(0x2026)) && full.startsWith(t.left(t.size() - 1)));
        });
        ASSERT_NE(drawn, recorder.Texts.cend()) << recorder.Texts.join(QLatin1Char('|')).toStdString();
        if (QFontMetrics(header->font()).horizontalAdvance(full) > 60) {
            EXPECT_TRUE(drawn->endsWith(QChar(0x2026))) << drawn->toStdString();
        }
    }
}

} // namespace
