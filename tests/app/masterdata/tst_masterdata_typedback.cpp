// Every master-data dialog, while another workstation saves the same row:
// a field typed and typed back and F10 write nothing, so that the other's
// change of another field and of the same field stays.

#include "app/masterdata/tfrmvorlagen.h"
#include "framework/buttons/tqorbitbtn.h"
#include "app/masterdata/tmasterdatadialog.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QLineEdit>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;
using msgtest::RunModal;

// Gives every dialog of the test a row to edit: AddMusterClient brings the client, employee, wage
// type and cost centre, and SetUp adds the cost unit and the place. The IDs must match those in
// the test's case table.
class TypedBackTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        AddMusterClient();
        Exec({QStringLiteral("insert into KVR_KTR (ID, KOSTENTRAEGER, BEZEICHNUNG, AKTIV, MANDANTID) "
                             "values (61, '10', 'Auftrag', 1, 5)"),
              QStringLiteral("insert into ORTE (ID, LAND, PLZ, ORTSNAME) values (31, 'D', '54290', 'Trier')"),
              QStringLiteral("update KVR_MANDANTEN set BETRIEBSNUMMER = '12345676' where ID = 5"),
              QStringLiteral("update KVR_PERSONAL set ANREDE = 'Herr', GESCHLECHT = 'männlich' where ID = 101")});
        // Comes last, so that the main window takes up the current client and month with the rows
        // already in place.
        main->LoadCurrentSelection();
    }
};

// For each dialog the form is opened on a row, a letter is typed and removed, the row is changed
// from outside, and F10 is pressed. The form must close without a message and the row must be as
// the outside change left it.
TEST_F(TypedBackTest, AValueTypedBackWritesNothingAndTheOtherWorkstationsChangeStays)
{
    struct Case
    {
        const char *name;
        // Opens the dialog's list as the program does; Drive works it.
        std::function<void(const std::function<void(TFormQueryDialog *)> &)> open;
        // A negative value marks the template, which is found by its BEZEICHNUNG "Krankheit" and
        // not by an ID.
        qint64 id;
        // Object name of the line edit that is typed into; its field is also the one that the
        // outside change overwrites.
        const char *edit;
        // What the other workstation saves meanwhile: another field and the
        // typed one (and the change time, where the table keeps one).
        QString meanwhile;
        // The row as the other workstation left it.
        QString holds;
    };
    // Turns a main-window action into an opener for the table. The inner lambda copies act,
    // because it is called long after this call has returned.
    const auto action = [this](QAction *TfrmMain::*act) {
        return [this, act](const std::function<void(TFormQueryDialog *)> &drive) { RunAction(main.get()->*act, drive); };
    };
    // A fixed time in the past: a save that stamped the row anew would replace it, and the row
    // would no longer match holds.
    const QString at = QStringLiteral("GEAENDERT = '2020-01-02 03:04:05'");
    const Case cases[] = {
        {"client", action(&TfrmMain::actMandantWechseln), 5, "edtName",
         QStringLiteral("update KVR_MANDANTEN set STRASSE = 'Nebenweg', NAME = 'Muster AG', %1 where ID = 5").arg(at),
         QStringLiteral("select count(*) from KVR_MANDANTEN where ID = 5 and STRASSE = 'Nebenweg' and NAME = "
                        "'Muster AG' and %1")
             .arg(at)},
        {"employee", action(&TfrmMain::actPersonalErfassen), 101, "edtName",
         QStringLiteral("update KVR_PERSONAL set ORT = 'Konz', NAME = 'Neumann', %1 where ID = 101").arg(at),
         QStringLiteral("select count(*) from KVR_PERSONAL where ID = 101 and ORT = 'Konz' and NAME = 'Neumann' "
                        "and %1")
             .arg(at)},
        {"wage type", action(&TfrmMain::actLohnartErfassen), 81, "edtBezeichnung",
         QStringLiteral("update KVR_LOHNART set FAKTOR = 2, BEZEICHNUNG = 'Zeitlohn', %1 where ID = 81").arg(at),
         QStringLiteral("select count(*) from KVR_LOHNART where ID = 81 and FAKTOR = 2 and BEZEICHNUNG = "
                        "'Zeitlohn' and %1")
             .arg(at)},
        {"cost centre", action(&TfrmMain::actKostenstellenErfassen), 51, "edtBezeichnung",
         QStringLiteral("update KVR_KST set KOSTENSTELLE = '200', BEZEICHNUNG = 'Vertrieb', %1 where ID = 51").arg(at),
         QStringLiteral("select count(*) from KVR_KST where ID = 51 and KOSTENSTELLE = '200' and BEZEICHNUNG = "
                        "'Vertrieb' and %1")
             .arg(at)},
        {"cost unit", action(&TfrmMain::actKostentraegerErfassen), 61, "edtBezeichnung",
         QStringLiteral("update KVR_KTR set KOSTENTRAEGER = '20', BEZEICHNUNG = 'Projekt', %1 where ID = 61").arg(at),
         QStringLiteral("select count(*) from KVR_KTR where ID = 61 and KOSTENTRAEGER = '20' and BEZEICHNUNG = "
                        "'Projekt' and %1")
             .arg(at)},
        {"place", action(&TfrmMain::actOrtErfassen), 31, "edtOrtsname",
         QStringLiteral("update ORTE set VORWAHL = '0651', ORTSNAME = 'Trier-Nord', %1 where ID = 31").arg(at),
         QStringLiteral("select count(*) from ORTE where ID = 31 and VORWAHL = '0651' and ORTSNAME = 'Trier-Nord' "
                        "and %1")
             .arg(at)},
        {"template",
         [this](const std::function<void(TFormQueryDialog *)> &drive) {
             // Lives on the stack for the length of the modal run, which is enough because
             // SelectVorlage returns when the list is closed.
             TfrmVorlagen vorlagen(*main);
             RunModal<TFormQueryDialog>([&vorlagen] { return int(vorlagen.SelectVorlage()); }, drive);
         },
         -1, "edtBezeichnung",
         QStringLiteral("update VORLAGEN set VORLAGE_TEXT = 'Krank seit:', BEZEICHNUNG = 'Krank' "
                        "where BEZEICHNUNG = 'Krankheit'"),
         QStringLiteral("select count(*) from VORLAGEN where VORLAGE_TEXT = 'Krank seit:' and BEZEICHNUNG = 'Krank'")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        // Stays false if the form never opens or an assertion leaves the inner function early, so
        // the check after the run catches both.
        bool saved = false;
        c.open([&](TFormQueryDialog *window) {
            // Taken from the grid's own data source, so the same code serves all lists whatever
            // their query components are called.
            TDataSet *list = window->dsList->DataSource()->DataSet();
            if (c.id < 0)
                ASSERT_TRUE(list->Locate(QStringLiteral("BEZEICHNUNG"), QStringLiteral("Krankheit")));
            else
                ASSERT_TRUE(list->Locate(QStringLiteral("ID"), c.id));
            // Prepared here but run by the F2 below, which opens the form and returns once it is
            // closed.
            DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
                Activate(form);
                auto *edit = form->findChild<QLineEdit *>(QLatin1String(c.edit));
                ASSERT_TRUE(edit);
                QTest::mouseClick(edit, Qt::LeftButton);
                // Moves the cursor behind the last character, so that Backspace removes just the
                // typed letter: "Muster GmbH" becomes "Muster GmbHx" and then "Muster GmbH" again.
                Press(Qt::Key_End);
                Type(QStringLiteral("x"));
                Press(Qt::Key_Backspace);
                // Has to come between opening the form and F10: the form then still shows the old
                // values, and writing them back would undo this change.
                Exec({c.meanwhile});
                Press(Qt::Key_F10);
                // Read while the form still exists; a form that refused the save would still be
                // visible.
                saved = !form->isVisible();
            });
            Key(Grid(window), Qt::Key_F2);
            // Closes the list, without which the call to open would not return.
            Key(Grid(window), Qt::Key_Escape);
        });
        EXPECT_TRUE(saved);
        // No message is expected at all, so each one is reported with its text to show what the
        // dialog objected to.
        for (const auto &message : messages.Messages())
            ADD_FAILURE() << message.Text().toStdString();
        // The query counts 1 only if both fields and, where given, the change time are untouched.
        // For the client, a save that wrote the form's name would put "Muster GmbH" back over
        // "Muster AG" and the count would be 0.
        EXPECT_EQ(Value(c.holds), 1);
    }
}

} // namespace
