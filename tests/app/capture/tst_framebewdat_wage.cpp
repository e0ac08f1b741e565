// The wage ("Lohn") of a row being typed is computed as for a stored row,
// from the kind, code and factor of the wage type its number names: what the
// grid shows while the clerk types is what it shows once the row is saved.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "app/capture/tcapturegrid.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "tests/support/clerkinput.h"

#include <QTableView>

namespace {

class WageTest : public RowsTest
{
protected:
    void SetUp() override
    {
        RowsTest::SetUp();
        Exec({QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, "
                             "MANDANTID) values (83, '         3', 'Akkord', 'Brutto', 'MEN', 0, 5)"),
              QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, "
                             "MANDANTID) values (85, '         5', 'Nachtzuschlag', 'Brutto', 'ZUS', 25, 5)"),
              QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, "
                             "MANDANTID) values (86, '         6', 'Mengenzuschlag', 'Brutto', 'ZUM', 50, 5)")});
        // The overtime premium comes over from the row before.
        SetOption("UEBERSTUNDENZUSCHLAG", "UEBERNAHME", QStringLiteral("1"));
        StoreRow(900, 51);
        Exec({QStringLiteral("update KVR_BEWDAT set UEBERSTUNDENZUSCHLAG = 25 where ID = 900")});
        // The window opens with the focus in the number, as the clerk finds it.
        EXPECT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        clerk::Type(QStringLiteral("1001"), main.get());
        clerk::Key(Qt::Key_Return);
    }

    TDataSetTableModel *Model() const { return frame()->cxGridBewDatModel; }
    // The wage as the grid shows it in Row.
    QString Lohn(int row) const
    {
        return Model()->data(Model()->index(row, Model()->FieldColumn(F("LOHN")))).toString();
    }
    // Tab to the editor of Feld and type Text over its value.
    void Enter(const char *feld, const QString &text) const
    {
        const QString name = QStringLiteral("edt") + QLatin1String(feld);
        clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [&name] { return Focused() == name; });
        ASSERT_EQ(Focused(), name);
        clerk::Type(text);
    }
};

TEST_F(WageTest, ANewRowsWageAsTypedIsTheStoredRowsWage)
{
    const struct
    {
        const char *Lohnart;
        const char *M;
        const char *H;
        const char *V;
        const char *U;
        const char *Lohn;
    } cases[] = {
        {"1", "0", "8", "12,5", "2", "106,25"}, // hours and overtime at the premium carried over
        {"2", "0", "0", "1500", "0", "1500,00"},
        {"3", "3", "0", "20", "0", "60,00"},
        {"5", "0", "3", "12,34", "0", "9,27"},
        {"6", "2", "0", "10", "0", "10,00"},
    };
    int row = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Lohnart);
        clerk::Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(Rows()->State(), dsInsert);
        Enter("LOHNART", QString::fromLatin1(c.Lohnart));
        Enter("ARBEITSMENGE", QString::fromLatin1(c.M));
        Enter("ARBEITSSTUNDEN", QString::fromLatin1(c.H));
        Enter("VERGUETUNG", QString::fromLatin1(c.V));
        Enter("UEBERSTUNDEN", QString::fromLatin1(c.U));
        // Back to the rate: the overtime is in the row, which is not saved.
        clerk::Key(Qt::Key_Backtab);
        ASSERT_EQ(Focused(), QStringLiteral("edtVERGUETUNG"));
        EXPECT_EQ(Lohn(row), QString::fromLatin1(c.Lohn)) << "as typed";
        clerk::Key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(Rows()->State(), dsBrowse);
        ASSERT_EQ(StoredRows(), row + 1);
        EXPECT_EQ(Lohn(row), QString::fromLatin1(c.Lohn)) << "stored";
        ++row;
    }
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
}

// Every value carried over: the new row shows its wage before anyone typed.
TEST_F(WageTest, ARowOfCarriedValuesShowsItsWage)
{
    Exec({QStringLiteral("update KVR_BEWOPT set UEBERNAHME = 1 where MANDANTID = 5"),
          QStringLiteral("update KVR_BEWDAT set UEBERSTUNDENZUSCHLAG = 0 where ID = 900")});
    frame()->ReloadErfassungsmaske();
    ASSERT_EQ(Lohn(0), QStringLiteral("100,00"));
    clerk::Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(Lohn(1), QStringLiteral("100,00"));
    clerk::Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_EQ(Lohn(1), QStringLiteral("100,00"));
}

} // namespace
