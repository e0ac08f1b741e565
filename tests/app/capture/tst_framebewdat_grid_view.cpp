// The capture grid in the main window at its default size, with an employee
// whose rows fill the grid and scroll: the chosen row stays in view, and is
// the one highlighted and in the panel, through the window maximised and
// restored or resized between two moves; a double-click while a new row is
// open chooses the row under the mouse; the columns fit their dates until
// the clerk drags a width, which then stands after a restart.

#include "tests/app/capture/tst_framebewdat_grid_fixture.h"

#include "app/start/tdmdaten.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>

namespace {

class GridViewTest : public GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        // Enough rows that a third of them lie below the rows shown.
        const int rowHeight = View()->verticalHeader()->defaultSectionSize();
        const int shown = View()->viewport()->height() / rowHeight;
        FRows = shown + qMax(3, shown / 2);
        ASSERT_LE(FRows, 28) << "one row a day of February";
        StoreRows(101, 901, FRows);
        ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        clerk::Type(QStringLiteral("1001"), main.get());
        clerk::Key(Qt::Key_Return);
        ASSERT_EQ(Model()->rowCount(), FRows);
    }

    QString Name(const char *feld) const
    {
        return frame()->findChild<QLabel *>(QStringLiteral("lbldb") + QLatin1String(feld))->text();
    }

    // Row lies wholly within the viewport's height (a Ctrl+End also scrolls
    // the grid to its last column).
    bool RowInView(int row) const
    {
        const int top = View()->rowViewportPosition(row);
        return top >= 0 && top + View()->rowHeight(row) <= View()->viewport()->height();
    }

    // What the clerk sees of stored row Row (0-based) as the chosen one:
    // highlighted, current, in view, in the panel with its names.
    void ExpectOnRow(int row) const
    {
        EXPECT_EQ(clerk::SelectedRows(View()), QList<int>{row});
        EXPECT_EQ(View()->currentIndex().row(), row);
        EXPECT_EQ(Model()->CurrentRow(), row);
        EXPECT_TRUE(RowInView(row)) << "scrolled to " << View()->verticalScrollBar()->value();
        EXPECT_EQ(F("ID")->AsLargeInt(), 901 + row);
        EXPECT_EQ(Rows()->State(), dsBrowse);
        EXPECT_TRUE(HoursEditor()->text().startsWith(QString::number(row + 1))) << HoursEditor()->text().toStdString();
        EXPECT_EQ(Name("KOSTENSTELLE"), row % 2 == 0 ? QStringLiteral("Verwaltung") : QStringLiteral("Vertrieb"));
    }

    // The shown width the cell style gives a cell's text.
    int TextRoom(const QModelIndex &index) const
    {
        const int margin = View()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View()) + 1;
        return View()->visualRect(index).width() - 2 * margin;
    }

    int Section(const char *field) const { return Model()->FieldColumn(F(field)); }

    int FRows = 0;
};

enum TResize { rzMaximizeRestore, rzShorter, rzTallerThenBack };

struct TResizeCase
{
    const char *Name;
    // The moves in the grid before the resize, from the first row.
    Qt::Key Keys[2];
    Qt::KeyboardModifiers Modifiers;
    TResize Resize;
    Qt::Key Then;                 // the move after the resize
};

const TResizeCase ResizeCases[] = {
    {"LastRowMaximizedAndRestoredThenUp", {Qt::Key_End}, Qt::ControlModifier, rzMaximizeRestore, Qt::Key_Up},
    {"LastRowShorterThenUp", {Qt::Key_End}, Qt::ControlModifier, rzShorter, Qt::Key_Up},
    {"LastRowTallerAndBackThenUp", {Qt::Key_End}, Qt::ControlModifier, rzTallerThenBack, Qt::Key_Up},
    {"PageDownMaximizedAndRestoredThenDown", {Qt::Key_PageDown}, {}, rzMaximizeRestore, Qt::Key_Down},
    {"PageDownShorterThenDown", {Qt::Key_PageDown}, {}, rzShorter, Qt::Key_Down},
    {"FirstRowScrolledBackMaximizedAndRestoredThenDown", {Qt::Key_End, Qt::Key_Home}, Qt::ControlModifier,
     rzMaximizeRestore, Qt::Key_Down},
};

class ResizeTest : public GridViewTest, public ::testing::WithParamInterface<TResizeCase>
{
};

INSTANTIATE_TEST_SUITE_P(Grid, ResizeTest, ::testing::ValuesIn(ResizeCases),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(ResizeTest, TheChosenRowStaysInViewThroughTheResizeAndTheNextMove)
{
    const TResizeCase &c = GetParam();
    const QSize normal = main->size();
    BacktabToGrid();
    for (const Qt::Key key : c.Keys) {
        if (key != Qt::Key(0))
            clerk::Key(key, c.Modifiers);
    }
    const int chosen = Model()->CurrentRow();
    ASSERT_GE(chosen, 0);
    ExpectOnRow(chosen);

    switch (c.Resize) {
    case rzMaximizeRestore:
        main->showMaximized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(main->isMaximized());
        ASSERT_GT(main->height(), normal.height());
        ExpectOnRow(chosen);
        main->showNormal();
        break;
    case rzShorter:
        main->resize(normal.width(), normal.height() - 4 * View()->verticalHeader()->defaultSectionSize());
        break;
    case rzTallerThenBack:
        main->resize(normal.width(), normal.height() + 6 * View()->verticalHeader()->defaultSectionSize());
        QCoreApplication::processEvents();
        ExpectOnRow(chosen);
        main->resize(normal);
        break;
    }
    QCoreApplication::processEvents();
    ASSERT_FALSE(main->isMaximized());
    ExpectOnRow(chosen);

    clerk::Key(c.Then);
    ExpectOnRow(chosen + (c.Then == Qt::Key_Up ? -1 : 1));
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
}

// Ctrl+N scrolls the grid by one row to show the new row; dropping it at
// the first click scrolls the rows back under the mouse, and the second
// click of the double-click lands on the row above. The clerk still gets
// the row he double-clicked.
TEST_F(GridViewTest, ADoubleClickWithANewRowOpenChoosesTheRowUnderTheMouse)
{
    BacktabToGrid();
    for (int nth = 0;; ++nth) {
        clerk::Key(Qt::Key_End, Qt::ControlModifier);
        clerk::Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(Rows()->State(), dsInsert);
        ASSERT_TRUE(RowInView(FRows)) << "the new row is shown";
        // The stored rows shown above the new one, in turn.
        QList<int> shown;
        for (int row = 0; row < FRows; ++row) {
            if (RowInView(row))
                shown << row;
        }
        ASSERT_GE(shown.size(), 2);
        if (nth >= shown.size())
            break;
        const int row = shown.at(nth);
        SCOPED_TRACE(row);
        QModelIndex doubleClicked;
        const auto report = QObject::connect(View(), &QAbstractItemView::doubleClicked,
                                             [&doubleClicked](const QModelIndex &index) { doubleClicked = index; });
        // The middle of the row as shown (Ctrl+End scrolled the grid to its
        // last column).
        const QModelIndex cell = View()->indexAt(
            QPoint(View()->viewport()->width() / 2, View()->rowViewportPosition(row) + View()->rowHeight(row) / 2));
        ASSERT_EQ(cell.row(), row);
        // As the display sends a double-click: press, release, the second
        // press as the double-click, release.
        const QPoint point = View()->visualRect(cell).center();
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(View()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QCoreApplication::processEvents();
        QObject::disconnect(report);
        ExpectOnRow(row);
        EXPECT_EQ(doubleClicked.row(), row);
        // The next key moves from the row double-clicked.
        clerk::Key(Qt::Key_Up);
        ExpectOnRow(row - 1);
    }
    EXPECT_EQ(StoredRows(), FRows);
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
}

// At the default size every date is shown whole; the captions too.
TEST_F(GridViewTest, TheColumnsFitTheirDatesUntilTheClerkSetsHisWidths)
{
    ASSERT_FALSE(frame()->cxGridBewDat->OwnWidths());
    const QFontMetrics metrics(View()->font());
    for (const char *field : {"ANFANGSDATUM", "ENDDATUM"}) {
        for (int row = 0; row < FRows; ++row) {
            SCOPED_TRACE(QStringLiteral("%1 row %2").arg(QLatin1String(field)).arg(row).toStdString());
            const QModelIndex index = Model()->index(row, Section(field));
            const QString text = index.data().toString();
            ASSERT_EQ(text, QStringLiteral("%1.02.2014").arg(row + 1, 2, 10, QLatin1Char('0')));
            EXPECT_GE(TextRoom(index), metrics.horizontalAdvance(text));
            EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, TextRoom(index)), text);
        }
    }
    // The rows do not scroll sideways; what room the cells leave goes to
    // the captions, whole where it is enough.
    QHeaderView *header = View()->horizontalHeader();
    int total = 0;
    int shown = 0;
    bool whole = true;
    for (const auto &column : frame()->GridColumns()) {
        if (!column.Visible)
            continue;
        const int section = Model()->FieldColumn(Rows()->FieldByName(column.FieldName));
        total += header->sectionSize(section);
        whole = whole && header->sectionSize(section) >= header->sectionSizeHint(section);
        ++shown;
    }
    EXPECT_LE(total, View()->viewport()->width());
    EXPECT_EQ(View()->horizontalScrollBar()->maximum(), 0);
    if (!whole) {
        EXPECT_GE(total, View()->viewport()->width() - shown);
    }

    // A narrower window still shows every column whole: only the dates need
    // a date's room, the short numbers beside them do not.
    main->resize(720, main->height());
    QTest::qWait(50);
    EXPECT_EQ(View()->horizontalScrollBar()->maximum(), 0) << "at a viewport " << View()->viewport()->width() << " wide";
    for (const char *field : {"ANFANGSDATUM", "ENDDATUM"}) {
        const QModelIndex index = Model()->index(0, Section(field));
        EXPECT_GE(TextRoom(index), metrics.horizontalAdvance(index.data().toString())) << field;
    }

    // Widths nobody chose are not stored when the window closes.
    main->close();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWOPT where MANDANTID = 5 and BREITE <> 60")), 0);
}

// A border dragged by the mouse: that column has the width he gave it, the
// others keep what he saw, and all of them come back after a restart,
// whatever the rows then shown.
TEST_F(GridViewTest, AWidthTheClerkDragsStandsAfterARestart)
{
    QHeaderView *header = View()->horizontalHeader();
    const int hours = Section("ARBEITSSTUNDEN");
    const int dates = Section("ANFANGSDATUM");
    const int fittedDates = header->sectionSize(dates);
    const int before = header->sectionSize(hours);
    const int border = header->sectionViewportPosition(hours) + before - 1;
    const int middle = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border, middle));
    QTest::mouseMove(header->viewport(), QPoint(border + 20, middle));
    QTest::mouseMove(header->viewport(), QPoint(border + 37, middle));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 37, middle));
    QCoreApplication::processEvents();
    const int dragged = header->sectionSize(hours);
    ASSERT_EQ(dragged, before + 37);
    EXPECT_TRUE(frame()->cxGridBewDat->OwnWidths());
    EXPECT_EQ(header->sectionSize(dates), fittedDates);

    // Another employee's rows change nothing of his widths.
    clerk::KeyUntil(Qt::Key_Backtab, Qt::NoModifier, 12, [] { return Focused() == QLatin1String("edtPersonalNr"); });
    frame()->edtPersonalNr->selectAll();
    clerk::Type(QStringLiteral("1002"));
    clerk::Key(Qt::Key_Return);
    EXPECT_EQ(header->sectionSize(hours), dragged);
    EXPECT_EQ(header->sectionSize(dates), fittedDates);

    main->close();
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where MANDANTID = 5 and FELDNAME = 'ARBEITSSTUNDEN'")),
              dragged);
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where MANDANTID = 5 and FELDNAME = 'ANFANGSDATUM'")),
              fittedDates);

    // The program started again.
    main.reset();
    if (!dmDaten)
        dmDaten = new TdmDaten();
    main = std::make_unique<TfrmMain>();
    main->show();
    Activate(main.get());
    EXPECT_TRUE(frame()->cxGridBewDat->OwnWidths());
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("ARBEITSSTUNDEN")), dragged);
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("ANFANGSDATUM")), fittedDates);
    clerk::Type(QStringLiteral("1001"), main.get());
    clerk::Key(Qt::Key_Return);
    ASSERT_EQ(Model()->rowCount(), FRows);
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("ARBEITSSTUNDEN")), dragged);
}

} // namespace
