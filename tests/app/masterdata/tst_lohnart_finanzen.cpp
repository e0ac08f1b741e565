// The cost centre and cost unit of a wage type: a first wage type set up by
// keyboard from the main window with the cost centre made just before, the
// pick lists (a cancelled one keeps what the wage type had), and look-ups
// that refuse a number the client does not have.

#include "app/masterdata/tdbcodebox.h"
#include "app/masterdata/tfrmlohnart.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tqordbedit.h"
#include "platform/vcl/tfield.h"
#include "tests/app/masterdata/tst_lohnart_fixture.h"

#include <QTabWidget>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;
using msgtest::RunModal;

// Each test nests callbacks: an action opens the list window, a key in its grid opens the form,
// and each callback works its window and closes it again before the outer step goes on.
class LohnartFinanzenTest : public LohnartTest
{
protected:
    void SetUp() override
    {
        LohnartTest::SetUp();
        // Row 53 is inactive (AKTIV 0) so that the pick test can show such a row is still offered.
        // Row 64 belongs to client 6, so its number K2 exists in the table and yet must be refused
        // for client 5.
        Exec({QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                             "values (53, '110', 'Lager', 0, 5)"),
              QStringLiteral("insert into KVR_KTR (ID, KOSTENTRAEGER, BEZEICHNUNG, AKTIV, MANDANTID) "
                             "values (54, 'K1', 'Auftrag', 1, 5)"),
              QStringLiteral("insert into KVR_KTR (ID, KOSTENTRAEGER, BEZEICHNUNG, AKTIV, MANDANTID) "
                             "values (64, 'K2', 'Fremd', 1, 6)")});
        WriteEinstellung(QStringLiteral("DATEN_LOHNARTEN"), QStringLiteral("1"));
    }

    // The Finanzen page of the form, the focus in Edit.
    static void OnFinanzen(TfrmLohnart *form, QWidget *edit)
    {
        // The page comes to the front before setFocus, since Qt does not give the keyboard focus
        // to a widget on a hidden tab page.
        Activate(form);
        form->pcLohnart->setCurrentWidget(form->tsFinanzen);
        edit->setFocus();
    }
};

// One of the two pick-and-look-up edits with what the tests expect of it.
struct Kosten
{
    const char *name;
    // Pointers to members, because a form exists only while its modal runs; the tests bind them
    // there with form->*k.edit.
    TDBEditEx *TfrmLohnart::*edit;
    TQORDBEdit *TfrmLohnart::*nameEdit;
    // Used both as the column in the SQL checks and as the field in the form's query. It holds the
    // ID of the picked row, not the number the user types.
    const char *idField;
    const char *listName;
    qint64 pickedId;
    const char *pickedNummer;
    const char *pickedName;
    const char *otherClientNummer;
};

// The picked ID, number and name repeat the rows inserted in SetUp (53, 110, Lager and 54, K1,
// Auftrag), so a change there must be made here too.
const Kosten KostenKinds[] = {
    {"Kostenstelle", &TfrmLohnart::edtKostenstelle, &TfrmLohnart::edtKstBezeichnung, "KOSTENSTELLE",
     "ibdsKostenstelle", 53, "110", "Lager", "300"},
    {"Kostentraeger", &TfrmLohnart::edtKostentraeger, &TfrmLohnart::edtKtrBezeichnung, "KOSTENTRAEGER",
     "ibdsKostentraeger", 54, "K1", "Auftrag", "K2"},
};

TEST_F(LohnartFinanzenTest, AFirstWageTypeByKeyboardWithTheCostCentreMadeJustBefore)
{
    RunAction(main->actKostenstellenErfassen, [&](TFormQueryDialog *window) {
        // Set up before the Insert key below, because that key opens the dialog and a modal dialog
        // keeps control until it is closed.
        DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
            Activate(form);
            TypeEnter(QStringLiteral("100"));
            Type(QStringLiteral("Verwaltung"));
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
    // The ID is read back because the test did not choose it. The wage type stores this ID, so the
    // last check needs it.
    const qint64 kst = Value(QStringLiteral("select ID from KVR_KST where KOSTENSTELLE = '100' and MANDANTID = 5"));
    ASSERT_NE(kst, 0);

    RunLohnart([&](TFormQueryDialog *window) {
        DriveNextModal<TfrmLohnart>([&](TfrmLohnart *form) {
            Activate(form);
            TypeEnter(QStringLiteral("1"));
            TypeEnter(QStringLiteral("Stundenlohn"));
            TypeEnter(QStringLiteral("Brutto"));
            // A failed ASSERT inside a lambda leaves only that lambda; the outer steps still run.
            ASSERT_EQ(QApplication::focusWidget(), form->cbVerarbKZ);
            // Return alone passes the box without a choice, which is why VERARBKZ is expected to
            // be null below.
            Press(Qt::Key_Return);
            // The whole entry is typed, but only the code before the colon, STD, ends up in
            // BUCHART.
            Type(QStringLiteral("STD: Stunden-Vergütung"));
            EXPECT_EQ(form->cbBuchart->currentText(), QStringLiteral("STD: Stunden-Vergütung"));
            Press(Qt::Key_PageDown, Qt::ControlModifier);
            ASSERT_EQ(QApplication::focusWidget(), form->edtKostenstelle);
            // Enter completes the number and triggers the look-up that fills in the name beside
            // it.
            TypeEnter(QStringLiteral("100"));
            EXPECT_EQ(form->edtKstBezeichnung->text(), QStringLiteral("Verwaltung"));
            Press(Qt::Key_F10);
            EXPECT_FALSE(form->isVisible());
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
    // LOHNART is stored right-aligned in ten characters, so the typed 1 becomes nine blanks and a
    // 1. KOSTENSTELLE is compared with the ID, not with the typed 100.
    EXPECT_EQ(Count(QStringLiteral("LOHNART = '         1' and BEZEICHNUNG = 'Stundenlohn' and BEZUGSART = 'Brutto' "
                                   "and BUCHART = 'STD' and VERARBKZ is null and KOSTENSTELLE = %1 and "
                                   "KOSTENTRAEGER is null and MANDANTID = 5 and IMPORTIERT = 0")
                      .arg(kst)),
              1);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LohnartFinanzenTest, APickTakesARowAndACancelledOneKeepsWhatWasThere)
{
    for (const Kosten &k : KostenKinds) {
        SCOPED_TRACE(k.name);
        const QString idField = QLatin1String(k.idField);
        // Null becomes 0 here, so that a wage type without an entry can be compared with
        // AsLargeInt after the cancelled pick.
        const qint64 before = Value(QStringLiteral("select coalesce(%1, 0) from KVR_LOHNART where ID = 71").arg(idField));
        RunLohnart([&](TFormQueryDialog *window) {
            EditRow(window, 71, [&](TfrmLohnart *form) {
                TDBEditEx *edit = form->*k.edit;
                OnFinanzen(form, edit);
                const QString shown = edit->text();
                // Kept as a callable because the same click opens the list twice, first to cancel
                // and then to take a row.
                const auto button = [edit] {
                    edit->DoButtonClick();
                    return 0;
                };
                // Left without a take-over: nothing changes.
                RunModal<TFormQueryDialog>(button, [&](TFormQueryDialog *list) { Key(Grid(list), Qt::Key_Escape); });
                EXPECT_EQ(edit->text(), shown);
                EXPECT_EQ(form->Query()->FieldByName(QLatin1String(k.idField))->AsLargeInt(), before);
                // Taken over: the wage type gets the row, its number and name;
                // the pick offers inactive cost centres too.
                RunModal<TFormQueryDialog>(button, [&](TFormQueryDialog *list) {
                    GoTo(k.listName, k.pickedId);
                    Key(Grid(list), Qt::Key_Return);
                });
                EXPECT_EQ(edit->text(), QString::fromLatin1(k.pickedNummer));
                EXPECT_EQ((form->*k.nameEdit)->text(), QString::fromLatin1(k.pickedName));
                form->btnUebernehmen->click();
                EXPECT_FALSE(form->isVisible());
            });
            Key(Grid(window), Qt::Key_Escape);
        });
        // Checked in the table after the windows have closed, so it proves the pick was saved and
        // not merely shown.
        EXPECT_EQ(Count(QStringLiteral("ID = 71 and %1 = %2").arg(QLatin1String(k.idField)).arg(k.pickedId)), 1);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LohnartFinanzenTest, ALookUpTakesOnlyANumberOfTheClient)
{
    for (const Kosten &k : KostenKinds) {
        // Three refusals for each kind: a number of another client, one that is unknown, and an
        // empty entry.
        for (const char *refused : {k.otherClientNummer, "999", ""}) {
            SCOPED_TRACE(std::string(k.name) + " " + refused);
            // The run before left its refusal message behind, and the check below expects exactly
            // one.
            messages.Clear();
            RunLohnart([&](TFormQueryDialog *window) {
                EditRow(window, 72, [&](TfrmLohnart *form) {
                    TDBEditEx *edit = form->*k.edit;
                    OnFinanzen(form, edit);
                    // A valid number goes in first, so that the refusal has something to keep.
                    TypeEnter(QString::fromLatin1(k.pickedNummer));
                    EXPECT_EQ((form->*k.nameEdit)->text(), QString::fromLatin1(k.pickedName));
                    // Emptied first so that the refused text replaces the number instead of
                    // joining it. In the empty case nothing more is typed and Enter confirms the
                    // blank edit.
                    edit->selectAll();
                    Press(Qt::Key_Delete);
                    TypeEnter(QString::fromLatin1(refused));
                    ASSERT_EQ(messages.Messages().size(), 1u);
                    EXPECT_EQ(messages.Last().Text(),
                              QStringLiteral("Die Eingabe \"%1\" ist nicht korrekt.").arg(QLatin1String(refused)));
                    EXPECT_EQ(QApplication::focusWidget(), edit);
                    // After 999 is refused for a cost centre, the field still holds 53 and the
                    // name still reads Lager: a refusal neither clears nor changes the last
                    // accepted row.
                    TField *id = form->Query()->FieldByName(QLatin1String(k.idField));
                    EXPECT_EQ(id->AsLargeInt(), k.pickedId);
                    EXPECT_EQ((form->*k.nameEdit)->text(), QString::fromLatin1(k.pickedName));
                    // Cancelling drops the accepted number too, so the next run starts from the
                    // same row 72.
                    form->btnAbbrechen->click();
                });
                Key(Grid(window), Qt::Key_Escape);
            });
        }
    }
    // After all runs both columns are still null, so nothing entered in a cancelled form reached
    // the table.
    EXPECT_EQ(Count(QStringLiteral("ID = 72 and KOSTENSTELLE is null and KOSTENTRAEGER is null")), 1);
}

} // namespace
