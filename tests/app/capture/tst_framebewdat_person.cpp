// The employee whose rows are open is the one "Personalnr." names: a number
// not found, one still being typed and one that two employees share leave
// no other employee's rows open for input.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "app/capture/tcapturegrid.h"

namespace {

class PersonTest : public RowsTest
{
protected:
    // Nothing of an employee is open for input.
    void ExpectNobodyOpen() const
    {
        EXPECT_FALSE(frame()->panelEingabe->isEnabled());
        EXPECT_FALSE(frame()->cxGridBewDat->isEnabled());
        EXPECT_FALSE(frame()->actAnlegen->isEnabled());
        EXPECT_FALSE(frame()->actBearbeiten->isEnabled());
        EXPECT_FALSE(frame()->actLoeschen->isEnabled());
    }

    void TypeOver(const QString &number) const
    {
        frame()->edtPersonalNr->setFocus();
        frame()->edtPersonalNr->selectAll();
        Type(number);
    }
};

TEST_F(PersonTest, ANumberNotFoundClosesThePreviousEmployee)
{
    StoreRow(900, 51);
    ChoosePerson(QStringLiteral("1001"));
    ASSERT_EQ(Rows()->RecordCount(), 1);
    ChoosePerson(QStringLiteral("9999"));
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Personalnummer ist nicht vorhanden."));
    ExpectNobodyOpen();
    EXPECT_EQ(frame()->edtPersonalName->text(), QString());
    EXPECT_EQ(Rows()->RecordCount(), 0);
    EXPECT_EQ(frame()->GridColumns().size(), 11) << "the columns stay";
    EXPECT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_NE(Rows()->State(), dsInsert);
    EXPECT_EQ(StoredRows(), 1);
}

TEST_F(PersonTest, ANumberBeingTypedIsNobodysUntilItIsConfirmed)
{
    StoreRow(900, 51);
    ChoosePerson(QStringLiteral("1001"));
    TypeOver(QStringLiteral("1002"));
    // The panel and the rows of 1001 stay on show as they were, but
    // nothing is begun, edited or deleted for him while another number
    // stands in the edit.
    EXPECT_TRUE(frame()->panelEingabe->isEnabled());
    EXPECT_TRUE(frame()->cxGridBewDat->isEnabled());
    EXPECT_FALSE(frame()->actAnlegen->isEnabled());
    EXPECT_FALSE(frame()->actBearbeiten->isEnabled());
    EXPECT_FALSE(frame()->actLoeschen->isEnabled());
    Press(Qt::Key_F2);
    EXPECT_EQ(Rows()->State(), dsBrowse);
    EXPECT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_NE(Rows()->State(), dsInsert);
    Press(Qt::Key_Return);
    EXPECT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Beispiel, Erika"));
    EXPECT_TRUE(frame()->panelEingabe->isEnabled());
    EXPECT_TRUE(frame()->actAnlegen->isEnabled());
    EXPECT_EQ(Rows()->RecordCount(), 0);
}

TEST_F(PersonTest, ANumberOfTwoEmployeesIsRefusedInGerman)
{
    Exec({Person(107, "1002", "Doppelt", "Dora", 5)});
    ChoosePerson(QStringLiteral("1001"));
    messages.Clear();
    ChoosePerson(QStringLiteral("1002"));
    EXPECT_EQ(Shown(), QStringList({QStringLiteral(
                         "Die Personalnummer 1002 ist in diesem Mandanten und Abrechnungsmonat mehrfach vergeben.")}));
    ExpectNobodyOpen();
    EXPECT_EQ(frame()->edtPersonalName->text(), QString());
    EXPECT_EQ(Rows()->RecordCount(), 0);
    EXPECT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
}

} // namespace
