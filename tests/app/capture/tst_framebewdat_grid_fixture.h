#pragma once
// The capture grid in the shown main window as the clerk reaches it: the
// grid, its navigator and "Löschen", and a row left open in one of the ways
// a clerk leaves one before he chooses another row.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "app/capture/tcapturegrid.h"
#include "app/mainwindow/tfrmmain.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "tests/support/clerkinput.h"

#include <QTableView>
#include <QToolBar>
#include <QToolButton>

// How the row before the choice was left open.
enum TOpen { opUntouchedNew, opAutoNext, opChangedNew, opEdited };

class GridFixture : public RowsTest
{
protected:
    QTableView *View() const { return frame()->cxGridBewDat->View(); }
    TDataSetTableModel *Model() const { return frame()->cxGridBewDatModel; }
    QLineEdit *HoursEditor() const
    {
        return qobject_cast<QLineEdit *>(frame()->Editor(QStringLiteral("ARBEITSSTUNDEN")));
    }

    // Count rows of an employee from ID First on: hours 1, 2, ..., cost
    // centre 100 "Verwaltung" on odd hours, 200 "Vertrieb" on even ones.
    void StoreRows(qint64 personal, qint64 first, int count) const
    {
        QStringList rows;
        for (int i = 0; i < count; ++i) {
            rows << QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                                   "KOSTENSTELLE, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                                   "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT, GEAENDERT) values (%1, %2, 72, "
                                   "'2014-02-%3', '2014-02-%3', %4, 81, 0, %5, 10, 0, 0, 5, 0, '2014-02-10 08:00')")
                        .arg(first + i)
                        .arg(personal)
                        .arg(i + 1, 2, 10, QLatin1Char('0'))
                        .arg(i % 2 == 0 ? 51 : 52)
                        .arg(i + 1);
        }
        Exec(rows);
    }

    // Tab from the focused control until Name has the focus.
    void TabTo(const char *name) const
    {
        const int presses = clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12,
                                            [name] { return Focused() == QLatin1String(name); });
        ASSERT_EQ(Focused(), QLatin1String(name)) << "after " << presses << " Tabs";
    }

    // Shift+Tab until the grid has the focus; the current row stays.
    void BacktabToGrid() const
    {
        clerk::KeyUntil(Qt::Key_Backtab, Qt::NoModifier, 12,
                        [this] { return QApplication::focusWidget() == View(); });
        ASSERT_EQ(QApplication::focusWidget(), View());
    }

    void ClickNavigator(const char *name) const
    {
        for (QToolButton *button : frame()->cxGridBewDat->NavigatorButtons()) {
            if (button->objectName() == QLatin1String(name)) {
                ASSERT_TRUE(button->isEnabled()) << name;
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no navigator button " << name;
    }

    void ClickLoeschen() const
    {
        QWidget *button = main->Bewegdaten->widgetForAction(frame()->actLoeschen);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // A new row after a click on row 1; the automatic next row after F2 on
    // row 0 and Enter through its fields; a new row with 9 hours typed; row
    // 2 with 7 hours typed.
    void LeaveOpen(TOpen open)
    {
        switch (open) {
        case opUntouchedNew:
            clerk::ClickRow(View(), 1);
            clerk::Key(Qt::Key_N, Qt::ControlModifier);
            break;
        case opAutoNext:
            WriteEinstellung(QStringLiteral("BEWDAT_AUTODATENSATZ"), QStringLiteral("1"));
            clerk::ClickRow(View(), 0);
            clerk::Key(Qt::Key_F2);
            clerk::KeyUntil(Qt::Key_Return, Qt::NoModifier, 20, [this] { return Rows()->State() == dsInsert; });
            break;
        case opChangedNew:
            clerk::Key(Qt::Key_N, Qt::ControlModifier);
            TabTo("edtARBEITSSTUNDEN");
            clerk::Type(QStringLiteral("9"));
            break;
        case opEdited:
            clerk::ClickRow(View(), 2);
            clerk::Key(Qt::Key_F2);
            TabTo("edtARBEITSSTUNDEN");
            clerk::Type(QStringLiteral("7"));
            break;
        }
        ASSERT_EQ(Rows()->State(), open == opEdited ? dsEdit : dsInsert);
    }
};
