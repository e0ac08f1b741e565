// The sorting data grid on the offscreen platform over a real embedded
// database: title clicks re-sort through the SQL parser and the re-opened
// query, sort marks, grids in step, column layout, search by typing, cell
// colours.

#include "framework/db/query/qorsqlparser.h"
#include "framework/db/grids/tdlgselectcolumn.h"
#include "framework/db/grids/tqordbgridsort.h"
#include "framework/db/grids/tqorsorteddbcolumn.h"
#include "platform/vcl/tintegerfield.h"
#include "platform/vcl/tstringfield.h"
#include "tests/framework/db/grids/tst_dbgrid_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using GridTest::TPeopleData;

namespace {

// What the owner of a sorting grid does on a sort change: the sort becomes
// the ORDER BY clause of the query, which is opened again.
QString OrderByText(const TSortDef &def)
{
    // Empty parts are skipped, so an empty definition gives an empty list and in the end no ORDER
    // BY clause at all.
    const QStringList all = def.AllFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList desc = def.DescFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList items;
    for (const QString &field : all) {
        // ixDescending turns every field around, otherwise only those listed in DescFields.
        // "NAME;BETRAG" with BETRAG descending becomes "ORDER BY NAME, BETRAG DESC".
        const bool descending = def.IdxOpts().testFlag(ixDescending) || desc.contains(field);
        items << (descending ? field + QStringLiteral(" DESC") : field);
    }
    return items.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + items.join(QStringLiteral(", "));
}

// Typed characters, also those outside ASCII.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The key code is the upper-case character, as Qt numbers its letter keys, while the text
        // carries the character as typed: ü is sent with the code of Ü and the text ü.
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Counts the beeps instead of sounding them, so a test can check when the grid refuses a key.
class TestGrid : public TQORDBGridSort
{
public:
    int Beeps = 0;

protected:
    void Beep() override { ++Beeps; }
};

struct SortFixture
{
    // The path can be given by the caller, so a test can add rows to the database before the query
    // opens.
    explicit SortFixture(const QString &path = GridTest::PeopleDatabase())
        : data(path)
    {
        grid.resize(900, 300);
        grid.SetDataSource(&data.source);
        // The handler holds a pointer to this fixture and works on its query, so it is set before
        // the query opens and before any click.
        grid.OnSortChange = [this](TQORDBGridSort *, TDataSet *ds, TSortDef *def) {
            ++sortChanges;
            EXPECT_EQ(ds, &data.query);
            QString sql = data.query.SQL();
            // Replaces the clause in the current text, so repeated sorting does not pile up ORDER
            // BY clauses.
            ReplaceOrderBy(sql, OrderByText(*def));
            data.query.SetSQL(sql);
            data.query.Open();
        };
        data.query.Open();
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    int Col(const char *field) { return grid.ColumnIndexOfField(QString::fromLatin1(field)); }

    void ClickTitle(const char *field, Qt::KeyboardModifiers mods = {})
    {
        // The filter row height is 0 here because the bar is not switched on; the click lands
        // halfway down the header.
        const QPoint at = GridTest::TitlePoint(grid.horizontalHeader(), grid.SectionOfColumn(Col(field)), 0, false);
        QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, mods, at);
    }

    int Direction(const char *field) { return grid.SortedColumn(Col(field))->SortDirection(); }

    // Declared before the grid, so the query outlives the grid that shows it.
    TPeopleData data;
    TestGrid grid;
    int sortChanges = 0;
};

} // namespace

TEST(DbGridSort, TitleClicksResortThroughTheQuery)
{
    SortFixture f;
    f.ClickTitle("NAME");
    EXPECT_EQ(f.sortChanges, 1);
    EXPECT_EQ(f.grid.SortDef()->AllFields(), QStringLiteral("NAME"));
    // The new clause takes the place of "order by ID" and stands on its own line, with CR LF line
    // ends.
    EXPECT_EQ(f.data.query.SQL(), QStringLiteral("select ID, NAME, BETRAG, DATUM, ZEIT from P\r\nORDER BY NAME\r\n"));
    // The database orders by character code: the blank of " abc" first, then the capitals A, M and
    // Z, then a and x. OrderByText does not pass on the case-insensitive option.
    EXPECT_EQ(f.data.Ids(), (QList<int>{6, 1, 3, 5, 4, 2}));
    EXPECT_EQ(f.Direction("NAME"), TQORSortedDBColumn::sdAscending) << "marks survive the re-open";
    EXPECT_EQ(f.Direction("ID"), TQORSortedDBColumn::sdNone);

    f.ClickTitle("NAME");
    EXPECT_EQ(f.data.Ids(), (QList<int>{2, 4, 5, 3, 1, 6}));
    EXPECT_EQ(f.Direction("NAME"), TQORSortedDBColumn::sdDescending);
    EXPECT_TRUE(f.grid.SortDef()->IdxOpts().testFlag(ixDescending));

    // A third click returns to ascending; plain clicks never switch the sort off.
    f.ClickTitle("NAME");
    EXPECT_EQ(f.data.Ids(), (QList<int>{6, 1, 3, 5, 4, 2}));

    f.ClickTitle("BETRAG");
    EXPECT_EQ(f.data.query.SQL(),
              QStringLiteral("select ID, NAME, BETRAG, DATUM, ZEIT from P\r\nORDER BY BETRAG\r\n"));
    EXPECT_EQ(f.data.Ids(), (QList<int>{5, 6, 2, 4, 1, 3}));
    // A plain click on another column replaces the sort, so the mark on NAME goes away.
    EXPECT_EQ(f.Direction("NAME"), TQORSortedDBColumn::sdNone);
    EXPECT_EQ(f.sortChanges, 4);
    // Drawing the titles with their arrows.
    EXPECT_FALSE(f.grid.horizontalHeader()->grab().isNull());
}

TEST(DbGridSort, CtrlClickAddsTogglesAndRemovesAField)
{
    SortFixture f;
    f.ClickTitle("NAME");
    f.ClickTitle("BETRAG", Qt::ControlModifier);
    EXPECT_EQ(f.grid.SortDef()->AllFields(), QStringLiteral("NAME;BETRAG"));
    EXPECT_EQ(f.grid.SortDef()->DescFields(), QString());
    // With more than one sort field the title shows the rank in front of the caption; further
    // down, with one field left, the number is gone.
    EXPECT_EQ(f.grid.DisplayCaption(f.Col("NAME")), QStringLiteral("1: NAME"));
    EXPECT_EQ(f.grid.DisplayCaption(f.Col("BETRAG")), QStringLiteral("2: BETRAG"));
    EXPECT_EQ(f.data.query.SQL(),
              QStringLiteral("select ID, NAME, BETRAG, DATUM, ZEIT from P\r\nORDER BY NAME, BETRAG\r\n"));

    f.ClickTitle("BETRAG", Qt::ControlModifier);
    EXPECT_EQ(f.grid.SortDef()->DescFields(), QStringLiteral("BETRAG"));
    EXPECT_EQ(f.Direction("BETRAG"), TQORSortedDBColumn::sdDescending);
    EXPECT_EQ(f.Direction("NAME"), TQORSortedDBColumn::sdAscending);

    // The third click with Ctrl takes the field out: it goes from ascending to descending to
    // unsorted.
    f.ClickTitle("BETRAG", Qt::ControlModifier);
    EXPECT_EQ(f.grid.SortDef()->AllFields(), QStringLiteral("NAME"));
    EXPECT_EQ(f.grid.DisplayCaption(f.Col("NAME")), QStringLiteral("NAME"));

    // Without multi-field sort Ctrl has no effect, and the click replaces NAME as a plain one
    // would.
    f.grid.SortOptions()->SetMultiFieldSort(false);
    f.ClickTitle("BETRAG", Qt::ControlModifier);
    EXPECT_EQ(f.grid.SortDef()->AllFields(), QStringLiteral("BETRAG"));
}

TEST(DbGridSort, ToggleSortFields)
{
    struct TClick
    {
        const char *field;
        // True stands for a click with Ctrl held.
        bool add;
    };
    const struct
    {
        const char *label;
        std::vector<TClick> clicks;
        QString all;
        // A plain click on a field that is already sorted turns its direction and drops the
        // others: A, then B with Ctrl, then B alone ends with B descending.
        QString desc;
        // ixDescending is expected only when every sort field is descending. A ascending with B
        // descending leaves it off; once both are descending it is on.
        bool allDescending;
    } cases[] = {
        {"one click", {{"A", false}}, "A", "", false},
        {"second click", {{"A", false}, {"A", false}}, "A", "A", true},
        {"third click", {{"A", false}, {"A", false}, {"A", false}}, "A", "", false},
        {"plain click replaces", {{"A", false}, {"B", false}}, "B", "", false},
        {"ctrl adds", {{"A", false}, {"B", true}}, "A;B", "", false},
        {"ctrl toggles", {{"A", false}, {"B", true}, {"B", true}}, "A;B", "B", false},
        {"ctrl removes", {{"A", false}, {"B", true}, {"B", true}, {"B", true}}, "A", "", false},
        {"all descending", {{"A", false}, {"A", false}, {"B", true}, {"B", true}}, "A;B", "A;B", true},
        {"plain click on a sorted field", {{"A", false}, {"B", true}, {"B", false}}, "B", "B", true},
        {"ctrl on the first", {{"A", true}}, "A", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A grid without a data source is enough, since the clicks work on the sort definition
        // alone.
        TQORDBGridSort grid;
        for (const TClick &click : c.clicks)
            grid.ToggleSortFields({QString::fromLatin1(click.field)}, click.add);
        EXPECT_EQ(grid.SortDef()->AllFields(), c.all);
        EXPECT_EQ(grid.SortDef()->DescFields(), c.desc);
        EXPECT_EQ(grid.SortDef()->IdxOpts().testFlag(ixDescending), c.allDescending);
        EXPECT_TRUE(grid.SortDef()->IdxOpts().testFlag(ixCaseInsensitive));
    }
}

TEST(DbGridSort, CalculatedColumnSortsByItsHiddenDataField)
{
    TPeopleData data;
    // The fields are created before the query opens and decide the columns. NAME is hidden, which
    // leaves ID, CALC_NAME and CALC_GROSS.
    new TIntegerField(&data.query, QStringLiteral("ID"));
    auto *name = new TStringField(&data.query, QStringLiteral("NAME"), 40);
    name->SetVisible(false);
    auto *calc = new TStringField(&data.query, QStringLiteral("CALC_NAME"), 40);
    calc->SetFieldKind(fkCalculated);
    auto *other = new TStringField(&data.query, QStringLiteral("CALC_GROSS"), 40);
    other->SetFieldKind(fkCalculated);
    // Both calculated fields take their value from NAME, yet only CALC_NAME may sort by it: the
    // link goes by the field name, not by how the value is computed.
    data.query.OnCalcFields = [](TDataSet *ds) {
        const QString n = ds->FieldByName(QStringLiteral("NAME"))->AsString();
        ds->FieldByName(QStringLiteral("CALC_NAME"))->SetAsString(n.trimmed());
        ds->FieldByName(QStringLiteral("CALC_GROSS"))->SetAsString(n.toUpper());
    };
    data.query.Open();
    TQORDBGridSort grid;
    grid.SetDataSource(&data.source);
    int changes = 0;
    grid.OnSortChange = [&](TQORDBGridSort *, TDataSet *, TSortDef *) { ++changes; };
    ASSERT_EQ(grid.ColumnCount(), 3);
    const int calcColumn = grid.ColumnIndexOfField(QStringLiteral("CALC_NAME"));
    EXPECT_EQ(grid.SortFieldsOfColumn(calcColumn), QStringList{QStringLiteral("NAME")});
    grid.SortByColumn(calcColumn, false);
    EXPECT_EQ(grid.SortDef()->AllFields(), QStringLiteral("NAME"));
    // The definition names NAME, but the mark appears on the calculated column that stands for it.
    EXPECT_EQ(grid.SortedColumn(calcColumn)->SortDirection(), TQORSortedDBColumn::sdAscending);
    EXPECT_EQ(changes, 1);

    const int otherColumn = grid.ColumnIndexOfField(QStringLiteral("CALC_GROSS"));
    EXPECT_TRUE(grid.SortFieldsOfColumn(otherColumn).isEmpty());
    // A column without sort fields is ignored: the earlier sort stays and no event is raised.
    grid.SortByColumn(otherColumn, false);
    EXPECT_EQ(grid.SortDef()->AllFields(), QStringLiteral("NAME"));
    EXPECT_EQ(changes, 1);

    // Once the data field itself is shown, the calculated one no longer sorts.
    data.query.Close();
    // Changed while the query is closed, so the next Open builds the columns with NAME among them.
    name->SetVisible(true);
    data.query.Open();
    EXPECT_TRUE(grid.SortFieldsOfColumn(grid.ColumnIndexOfField(QStringLiteral("CALC_NAME"))).isEmpty());
}

TEST(DbGridSort, DraggingAColumnDoesNotSort)
{
    SortFixture f;
    QWidget *titles = f.grid.horizontalHeader()->viewport();
    const QPoint from = GridTest::TitlePoint(f.grid.horizontalHeader(), f.grid.SectionOfColumn(f.Col("NAME")), 0,
                                             false);
    const QPoint to = GridTest::TitlePoint(f.grid.horizontalHeader(), f.grid.SectionOfColumn(f.Col("DATUM")), 0,
                                           false);
    QTest::mousePress(titles, Qt::LeftButton, {}, from);
    // The drag is sent in steps of 20 pixels with the left button reported as held. Without that
    // button the header would take the moves as mere hovering and not move the column.
    for (int x = from.x(); x <= to.x(); x += 20) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, from.y()), titles->mapToGlobal(QPointF(x, from.y())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(titles, &move);
    }
    QTest::mouseRelease(titles, Qt::LeftButton, {}, to);
    // NAME started at index 1, so any other index proves that the drag really took place.
    EXPECT_NE(f.Col("NAME"), 1) << "the column moved";
    EXPECT_EQ(f.grid.SortDef()->AllFields(), QString());
    // Releasing the button after a drag must not count as a click on the title.
    EXPECT_EQ(f.sortChanges, 0);
}

TEST(DbGridSort, ColumnLayoutSurvivesReopeningAndFallsBackWhenItDoesNotFit)
{
    SortFixture f;
    // The layout is a list of field and width pairs in column order: 1 for a width left alone, -1
    // for a hidden column, otherwise the width in pixels.
    EXPECT_EQ(f.grid.ColumnLayout(), QStringLiteral("ID;1;NAME;1;BETRAG;1;DATUM;1;ZEIT;1"));
    f.grid.Column(f.Col("BETRAG"))->SetVisible(false);
    f.grid.setColumnWidth(f.grid.SectionOfColumn(f.Col("NAME")), 150);
    f.grid.MoveColumn(f.Col("ZEIT"), 0);
    // Records the order, widths and visibility, which the grid then applies when the query is
    // opened again.
    f.grid.StoreLayout();
    const QString layout = QStringLiteral("ZEIT;1;ID;1;NAME;150;BETRAG;-1;DATUM;1");
    EXPECT_EQ(f.grid.ColumnLayout(), layout);

    f.data.query.Close();
    f.data.query.Open();
    EXPECT_EQ(f.grid.ColumnLayout(), layout);
    EXPECT_EQ(f.Col("ZEIT"), 0);
    EXPECT_FALSE(f.grid.Column(f.Col("BETRAG"))->Visible());
    EXPECT_TRUE(f.grid.isColumnHidden(f.grid.SectionOfColumn(f.Col("BETRAG"))));
    EXPECT_EQ(f.grid.columnWidth(f.grid.SectionOfColumn(f.Col("NAME"))), 150);

    // Fields that the layout does not name are hidden, and the named ones move to the front in the
    // given order.
    f.grid.SetColumnLayout(QStringLiteral("DATUM;1;ID;80"));
    EXPECT_EQ(f.Col("DATUM"), 0);
    EXPECT_EQ(f.Col("ID"), 1);
    EXPECT_EQ(f.grid.columnWidth(f.grid.SectionOfColumn(f.Col("ID"))), 80);
    for (const char *hidden : {"NAME", "BETRAG", "ZEIT"})
        EXPECT_FALSE(f.grid.Column(f.Col(hidden))->Visible()) << hidden;

    // The first text names a field that does not exist and the second lacks a width. Neither is
    // applied in part: order, widths and visibility all go back to the default.
    for (const QString &misfit : {QStringLiteral("NAME;1;GONE;1"), QStringLiteral("NAME;1;ID")}) {
        SCOPED_TRACE(misfit.toStdString());
        f.grid.SetColumnLayout(misfit);
        EXPECT_EQ(f.grid.ColumnLayout(), QStringLiteral("ID;1;NAME;1;BETRAG;1;DATUM;1;ZEIT;1"));
        for (int i = 0; i < f.grid.ColumnCount(); ++i)
            EXPECT_TRUE(f.grid.Column(i)->Visible());
    }
}

TEST(DbGridSort, TitleMenuAndColumnChooser)
{
    SortFixture f;
    f.grid.SetTitleMenu(true);
    QMenu *menu = f.grid.TitleMenuWidget();
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Standardeinstellungen"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Spalten..."));

    // The chooser: untick NAME, then OK.
    QTimer::singleShot(0, [] {
        // This runs inside the dialog's own event loop. It has to be queued beforehand, because
        // trigger() does not return until the dialog is closed.
        auto *dialog = qobject_cast<TdlgSelectColumn *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Spalten"));
        ASSERT_EQ(dialog->clbColumn->count(), 5);
        // The entries follow the column order, so item 1 is NAME.
        EXPECT_EQ(dialog->clbColumn->item(1)->text(), QStringLiteral("NAME"));
        dialog->clbColumn->item(1)->setCheckState(Qt::Unchecked);
        dialog->OKBtn->click();
    });
    actions[2]->trigger();
    EXPECT_FALSE(f.grid.Column(f.Col("NAME"))->Visible());
    EXPECT_EQ(f.grid.ColumnLayout(), QStringLiteral("ID;1;NAME;-1;BETRAG;1;DATUM;1;ZEIT;1"));

    // Cancel changes nothing.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TdlgSelectColumn *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->clbColumn->item(0)->setCheckState(Qt::Unchecked);
        dialog->CancelBtn->click();
    });
    f.grid.ShowColumnChooser();
    EXPECT_TRUE(f.grid.Column(f.Col("ID"))->Visible());

    // Sorted first, so that the reset below has a mark it could lose.
    f.ClickTitle("BETRAG");
    actions[0]->trigger();
    EXPECT_TRUE(f.grid.Column(f.Col("NAME"))->Visible());
    EXPECT_EQ(f.Direction("BETRAG"), TQORSortedDBColumn::sdAscending) << "marks kept after the reset";

    f.grid.SetTitleMenu(false);
    EXPECT_EQ(f.grid.TitleMenuWidget(), nullptr);
}

TEST(DbGridSort, SearchByTyping)
{
    const QString path = GridTest::PeopleDatabase();
    {
        // The session has its own scope, so it is closed before the fixture opens the same file.
        // The commit makes the row visible to the fixture's transaction.
        DbTest::Session s(path);
        // Forty letters fill the NAME column and are longer than the 32 characters the search text
        // may have.
        s.Exec(QStringLiteral("INSERT INTO P (ID, NAME) VALUES (7, '%1')").arg(QString(40, QLatin1Char('A'))));
        s.tr.Commit();
    }
    SortFixture f(path);
    // Searching needs a read-only grid as well as the option; the end of the test shows that an
    // editable one ignores it.
    f.grid.SetReadOnly(true);
    f.grid.SetSearchByKeyPress(true);
    // The typed text is looked up in the sort field, here NAME.
    f.grid.SortDef()->SetAllFields(QStringLiteral("NAME"));
    f.grid.setFocus();
    auto currentId = [&] { return f.data.query.FieldByName(QStringLiteral("ID"))->AsInteger(); };

    // Finds "Müller", so case is ignored and the umlaut is compared like any other letter.
    Type(&f.grid, QStringLiteral("mü"));
    EXPECT_EQ(f.grid.SearchText(), QStringLiteral("mü"));
    EXPECT_EQ(currentId(), 3);
    QTest::keyClick(&f.grid, Qt::Key_X);
    EXPECT_EQ(f.grid.SearchText(), QStringLiteral("mü")) << "a character that finds nothing is not taken";
    QTest::keyClick(&f.grid, Qt::Key_Backspace);
    EXPECT_EQ(f.grid.SearchText(), QStringLiteral("m"));
    QTest::keyClick(&f.grid, Qt::Key_Backspace);
    EXPECT_EQ(f.grid.SearchText(), QString());
    // With the last character deleted the cursor is back on the first record.
    EXPECT_EQ(f.data.query.RecNo(), 1);
    Type(&f.grid, QStringLiteral("z"));
    EXPECT_EQ(currentId(), 5);
    QTest::keyClick(&f.grid, Qt::Key_Escape);
    EXPECT_EQ(f.grid.SearchText(), QString());

    // Only the added row 7 begins with 32 times the letter a.
    Type(&f.grid, QString(32, QLatin1Char('a')));
    EXPECT_EQ(f.grid.SearchText().size(), 32);
    EXPECT_EQ(currentId(), 7);
    // The x that found nothing earlier did not beep either, so the count is still 0.
    EXPECT_EQ(f.grid.Beeps, 0);
    // Row 7 would match a 33rd letter too, so the beep comes from the length limit and not from a
    // failed search.
    QTest::keyClick(&f.grid, Qt::Key_A);
    EXPECT_EQ(f.grid.Beeps, 1) << "the 33rd character beeps";
    EXPECT_EQ(f.grid.SearchText().size(), 32);

    // An editable grid does not search.
    QTest::keyClick(&f.grid, Qt::Key_Escape);
    f.grid.SetReadOnly(false);
    f.grid.SetRowSelect(false);
    f.data.query.First();
    Type(&f.grid, QStringLiteral("z"));
    EXPECT_EQ(f.grid.SearchText(), QString());
    // Ends an edit that the typed character may have started.
    f.data.query.Cancel();
}

TEST(DbGridSort, GridsOnOneSourceKeepTheirSortInStep)
{
    SortFixture f;
    TQORDBGridSort other;
    other.SetDataSource(&f.data.source);
    int otherChanges = 0;
    other.OnSortChange = [&](TQORDBGridSort *, TDataSet *, TSortDef *) { ++otherChanges; };
    // A grid whose title sort is off does not follow the others.
    other.SortOptions()->SetTitleSort(false);

    f.grid.ToggleSortFields({QStringLiteral("NAME")}, false);
    EXPECT_EQ(other.SortDef()->AllFields(), QString());
    EXPECT_EQ(otherChanges, 0);

    other.SortOptions()->SetTitleSort(true);
    f.grid.ToggleSortFields({QStringLiteral("NAME")}, false);
    EXPECT_EQ(other.SortDef()->AllFields(), QStringLiteral("NAME"));
    // The second toggle makes the first grid's sort descending. The other grid had no sort, so a
    // toggle of its own would have given ascending: it takes over the definition as it is.
    EXPECT_EQ(other.SortDef()->DescFields(), QStringLiteral("NAME"));
    EXPECT_EQ(otherChanges, 1);
    EXPECT_EQ(other.SortedColumn(other.ColumnIndexOfField(QStringLiteral("NAME")))->SortDirection(),
              TQORSortedDBColumn::sdDescending);

    // And back: the first grid takes over the other's sort without looping.
    const int before = f.sortChanges;
    other.ToggleSortFields({QStringLiteral("ID")}, false);
    EXPECT_EQ(f.grid.SortDef()->AllFields(), QStringLiteral("ID"));
    // Exactly one more change: if the grids kept handing the sort back to each other, the count
    // would be higher.
    EXPECT_EQ(f.sortChanges, before + 1);
}

TEST(DbGridSort, CellColoursFromTheEvents)
{
    SortFixture f;
    // Loads all rows, so that the third one has a valid index.
    f.data.query.FetchAll();
    // Row index 2 is the third record, which is ID 3 in the order by ID.
    const QModelIndex cell = f.grid.model()->index(2, f.grid.SectionOfColumn(f.Col("NAME")));
    ASSERT_TRUE(cell.isValid());
    f.grid.OnGetCellProps = [](TQORDBGridSort *, TField *field, QFont &font, QColor &text, QColor &background) {
        // The handler reads ID through the dataset, so during the call the dataset must give the
        // record of the cell being drawn and not that of the cursor.
        if (field->DataSet()->FieldByName(QStringLiteral("ID"))->AsInteger() == 3) {
            background = Qt::red;
            text = Qt::blue;
            font.setBold(true);
        }
    };
    QFont font;
    // The colours and the font go in as the defaults and come back as the handler left them.
    QColor text = Qt::black;
    QColor background = Qt::white;
    f.grid.CellColors(cell, font, text, background, false);
    EXPECT_EQ(background, QColor(Qt::red));
    EXPECT_EQ(text, QColor(Qt::blue));
    EXPECT_TRUE(font.bold());

    text = Qt::white;
    background = Qt::darkBlue;
    // The last argument marks the cell as highlighted. The handler from above is still set, but
    // its red and blue are not used.
    f.grid.CellColors(cell, font, text, background, true);
    EXPECT_EQ(background, QColor(Qt::darkBlue)) << "highlighted cells keep their colours";
    EXPECT_EQ(text, QColor(Qt::white));

    bool highlighted = false;
    // Unlike OnGetCellProps, this event is told about the highlight, and the colour it sets counts
    // for highlighted cells too.
    f.grid.OnGetCellParams = [&](TQORDBGridSort *, TField *, QFont &, QColor &, QColor &bg, bool highlight) {
        highlighted = highlight;
        bg = Qt::green;
    };
    f.grid.CellColors(cell, font, text, background, true);
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(background, QColor(Qt::green));
    // Painting the whole view runs both handlers through the real drawing path.
    EXPECT_FALSE(f.grid.viewport()->grab().isNull());
}
