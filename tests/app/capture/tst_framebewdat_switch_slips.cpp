// The clerk's slips around the personnel number, in the shown main window:
// a mistyped number while a row is being typed is refused where it was
// typed, with the employee, his rows and the typed row kept and nothing
// asked; and after a row was deleted the names beside the numbers are those
// of the row now shown.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "app/capture/tcapturegrid.h"
#include "framework/core/qormodalresult.h"
#include "framework/forms/tqorlabel.h"

#include <QTest>

namespace {

class SwitchSlipsTest : public RowsTest
{
protected:
    // A click into the personnel number, what it shows selected (Home,
    // Shift+End) and Number typed over it, confirmed with Enter.
    void TypeNumberOver(const QString &number) const
    {
        QTest::mouseClick(frame()->edtPersonalNr, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        Press(Qt::Key_Home);
        Press(Qt::Key_End, Qt::ShiftModifier);
        Type(number);
        Press(Qt::Key_Return);
    }

    QString CostCentreName() const
    {
        const auto *label = frame()->panelEingabe->findChild<TQORLabel *>(QStringLiteral("lbldbKOSTENSTELLE"));
        return label ? label->text() : QStringLiteral("(no label)");
    }
};

TEST_F(SwitchSlipsTest, AMistypedNumberWhileARowIsTypedIsRefusedWhereItWasTyped)
{
    StoreRow(900, 51);
    ChoosePerson(QStringLiteral("1001"));
    ASSERT_EQ(Rows()->RecordCount(), 1);
    Press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Rows()->State(), dsInsert);
    for (int tabs = 0; tabs < 12 && Focused() != QLatin1String("edtARBEITSSTUNDEN"); ++tabs)
        Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), QStringLiteral("edtARBEITSSTUNDEN"));
    Type(QStringLiteral("7,5"));
    messages.Clear();

    TypeNumberOver(QStringLiteral("9998"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Personalnummer ist nicht vorhanden.")}) << "nothing asked";
    EXPECT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
    EXPECT_EQ(frame()->edtPersonalNr->text(), QStringLiteral("9998"));
    EXPECT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Muster, Max"));
    EXPECT_EQ(Rows()->State(), dsInsert) << "the typed row stays";
    EXPECT_DOUBLE_EQ(F("ARBEITSSTUNDEN")->AsFloat(), 7.5);
    EXPECT_EQ(Rows()->RecordCount(), 2) << "his row and the typed one";
    EXPECT_EQ(StoredRows(), 1);

    // Put right, the number goes back to him and the row is typed on.
    messages.Clear();
    TypeNumberOver(QStringLiteral("1001"));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Rows()->State(), dsInsert);
    EXPECT_DOUBLE_EQ(F("ARBEITSSTUNDEN")->AsFloat(), 7.5);
    EXPECT_TRUE(frame()->panelEingabe->isEnabled());
    EXPECT_TRUE(frame()->cxGridBewDat->isEnabled());
    EXPECT_EQ(StoredRows(), 1);
}

TEST_F(SwitchSlipsTest, AfterADeleteTheNamesBesideTheNumbersAreThoseOfTheRowNowShown)
{
    StoreRow(900, 51);
    StoreRow(901, 52);
    ChoosePerson(QStringLiteral("1001"));
    ASSERT_EQ(Rows()->RecordCount(), 2);
    ASSERT_EQ(CostCentreName(), QStringLiteral("Verwaltung"));
    messages.Answer(mrYes);
    QMetaObject::invokeMethod(frame()->actLoeschen, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    ASSERT_EQ(Shown(), QStringList{QStringLiteral("Möchten Sie diesen Datensatz wirklich löschen?")});
    ASSERT_EQ(StoredRows(), 1);
    EXPECT_EQ(F("KSTNUMMER")->AsString(), QStringLiteral("200"));
    EXPECT_EQ(CostCentreName(), QStringLiteral("Vertrieb"));
}

} // namespace
