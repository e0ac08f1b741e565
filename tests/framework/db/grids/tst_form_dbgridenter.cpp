// Enter in the data grid of a base form: it walks the editable cells and
// leaves the grid only when the grid cannot move on.

#include "framework/forms/basisfrm.h"
#include "framework/db/grids/tqordbgrid.h"
#include "framework/forms/tbasisform.h"
#include "tests/framework/db/grids/tst_dbgrid_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Puts a data grid above a line edit in one form, so that the edit is the next field when Enter
// takes the focus out of the grid. The test binds the grid to a query, makes one column read-only,
// and sends Return from chosen cells, then reads back the current column or the focused widget.
// The form has to be shown and active first, because focus checks hold only in an active window.
class TfrmGridEnterTest : public TBasisForm
{
    Q_OBJECT
public:
    TfrmGridEnterTest()
    {
        FormRegistryKeyPrefix = QStringLiteral("Software\\Tests\\GridEnter\\");
        auto *layout = new QVBoxLayout(this);
        grid = new TQORDBGrid(this);
        after = new QLineEdit(this);
        layout->addWidget(grid);
        layout->addWidget(after);
        resize(900, 400);
    }

    TQORDBGrid *grid;
    QLineEdit *after;
};

TEST(FormDbGridEnter, EnterWalksTheCellsAndLeavesAtTheEnd)
{
    GridTest::TPeopleData data;
    TfrmGridEnterTest form;
    form.grid->SetDataSource(&data.source);
    data.query.Open();
    data.query.FieldByName(QStringLiteral("BETRAG"))->SetReadOnly(true);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    TQORDBGrid *grid = form.grid;
    // Goes from field name to column index to section, and the section is what the model index
    // takes as its column.
    const auto section = [grid](const char *field) {
        return grid->SectionOfColumn(grid->ColumnIndexOfField(QLatin1String(field)));
    };
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, section("NAME")));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentIndex().column(), section("DATUM")) << "the read-only column is skipped";

    // Loads every row before row 5 is addressed, so that Return there meets the end of the data
    // and not rows still to be fetched.
    data.query.FetchAll();
    const int lastColumn = grid->SectionOfColumn(grid->ColumnCount() - 1);
    grid->setCurrentIndex(grid->model()->index(5, lastColumn));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus()) << "past the last cell of the last row: its first column";
    // The Return before moved the current cell, so it is put back on the last one.
    grid->setCurrentIndex(grid->model()->index(5, lastColumn));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(form.after->hasFocus()) << "the grid cannot move on: the next field";
}

} // namespace

#include "tst_form_dbgridenter.moc"
