// A clerk's first steps in a new database, keyboard only: a client and an
// accounting month, each from its main-window action.

#include "app/masterdata/tmasterdatadialog.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QLabel>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;

// Both halves work alike: an action opens its list window, Insert opens a new form, F10 saves it,
// and Return on the new row makes that row the current one. Each half then compares three results:
// the stored row, the ID kept in the settings and the label in the main window. The handling of a
// form is set up before the key that opens it, since that key press returns once the form is
// closed.
class FirstStepsTest : public MasterDataTest
{
};

TEST_F(FirstStepsTest, AClientAndAMonthByKeyboard)
{
    RunAction(main->actMandantWechseln, [&](TFormQueryDialog *window) {
        DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
            Activate(form);
            TypeEnter(QStringLiteral("1"));
            TypeEnter(QStringLiteral("Muster GmbH"));
            Press(Qt::Key_Return); // Strasse
            Press(Qt::Key_Return); // HausNr.
            TypeEnter(QStringLiteral("12345"));
            TypeEnter(QStringLiteral("Musterstadt"));
            Press(Qt::Key_Return); // Bundesland
            // Seven Enter presses lead here from the client number, three of them past fields left
            // unfilled; with another field order the employer number would be typed into the wrong
            // edit.
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtBetriebsnummer"));
            Type(QStringLiteral("12345671"));
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Return);
    });
    // 0 stands for no matching row, so the ID doubles as proof that the typed values were stored.
    const qint64 id = Value(QStringLiteral("select ID from KVR_MANDANTEN where NUMMER = 1 and NAME = 'Muster GmbH' "
                                           "and PLZ = '12345' and ORT = 'Musterstadt' and BETRIEBSNUMMER = '12345671' "
                                           "and AKTIV = 1"));
    ASSERT_NE(id, 0);
    EXPECT_EQ(main->ReadEinstellung(QStringLiteral("EINSTELLUNG"), QStringLiteral("MANDANT")), QString::number(id));
    EXPECT_EQ(main->labMandant->text(), QStringLiteral("Muster GmbH (1) - 12345 Musterstadt"));
    EXPECT_TRUE(main->actLohnartErfassen->isEnabled());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWOPT where MANDANTID = %1").arg(id)), 10);

    RunAction(main->actAbrechnungsMonatAnlegen, [&](TFormQueryDialog *window) {
        DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
            Activate(form);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cbMonat"));
            Type(QStringLiteral("März"));
            Press(Qt::Key_Return);
            Type(QStringLiteral("2024"));
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Return);
    });
    // A month is stored as its first day: März and 2024 become 2024-03-01.
    const qint64 month = Value(QStringLiteral("select ID from KVR_MONAT where ABRECHMONAT = '2024-03-01'"));
    ASSERT_NE(month, 0);
    EXPECT_EQ(main->ReadEinstellung(QStringLiteral("EINSTELLUNG"), QStringLiteral("ABRECHNUNGSMONAT")),
              QString::number(month));
    EXPECT_EQ(main->labAbrMonat->text(), QStringLiteral("Abr.-Monat: März 2024"));
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
