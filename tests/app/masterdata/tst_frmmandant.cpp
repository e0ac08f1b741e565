// The client dialog: the employer-number check, the findings of a bad
// client, the default capture columns of a new one, and deletes that remove
// a client whole or not at all.

#include "app/masterdata/tfrmmandant.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;

// Tests the client dialog on two levels: CheckBBNR and Quersumme are called directly on a dialog
// object, while saving and deleting go through the list window that the main window opens. The
// delete tests share CreateClientWithData, RowsOfClient8 and DeleteClient8, and compare the rows
// in the database with what the main window shows as the current client. A delete has two
// permitted outcomes: client 8 and its six rows are gone and no client is current, or everything
// is as before.
const QString NoMandant = QStringLiteral("kein Mandant ausgewählt");

// The database starts without clients here; a test that needs some calls CreateClientWithData
// itself, and the others count on the empty table.
class MandantTest : public MasterDataTest
{
protected:
    // Client 8 (inactive, the current one) with a row in each of the six
    // tables that belong to it; client 9 with a cost centre of its own.
    void CreateClientWithData()
    {
        // Rows come before those that name them: cost centre 81 and cost unit 82 before wage type
        // 83, and employee 84 before capture row 85.
        Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (8, 8, 'Alt GmbH', 0)"),
              QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (9, 9, 'Neu GmbH', 1)"),
              QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (70, '2024-01-01')"),
              QStringLiteral("insert into KVR_KST (ID, MANDANTID) values (81, 8)"),
              QStringLiteral("insert into KVR_KST (ID, MANDANTID) values (91, 9)"),
              QStringLiteral("insert into KVR_KTR (ID, MANDANTID) values (82, 8)"),
              QStringLiteral("insert into KVR_LOHNART (ID, MANDANTID, KOSTENSTELLE, KOSTENTRAEGER) values (83, 8, 81, 82)"),
              QStringLiteral("insert into KVR_PERSONAL (ID, ABRMONAT, MANDANTID) values (84, 70, 8)"),
              QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, LOHNART, MANDANTID) "
                             "values (85, 84, 70, 83, 8)"),
              QStringLiteral("insert into KVR_BEWOPT (ID, FELDNAME, FOLGE, MANDANTID) values (86, 'LOHNART', 5, 8)")});
        // LoadMandant reads the setting, so it has to be written first for client 8 to become the
        // current one.
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("8"));
        main->LoadMandant();
    }

    // Sums the six tables into one number: 6 means untouched, 0 means wholly deleted, and a value
    // between them would show a delete that stopped halfway.
    qint64 RowsOfClient8() const
    {
        qint64 rows = 0;
        for (const char *table : {"KVR_BEWDAT", "KVR_LOHNART", "KVR_PERSONAL", "KVR_KST", "KVR_KTR", "KVR_BEWOPT"})
            rows += Value(QStringLiteral("select count(*) from %1 where MANDANTID = 8").arg(QString::fromLatin1(table)));
        return rows;
    }

    // Leaves the answer to the question to the caller, who has to queue it with messages.Answer
    // before this call.
    void DeleteClient8()
    {
        RunAction(main->actMandantWechseln, [&](TFormQueryDialog *window) {
            GoTo("ibdsMandanten", 8);
            window->dsList->tbDelete->trigger();
            Key(Grid(window), Qt::Key_Escape);
        });
    }
};

TEST_F(MandantTest, EmployerNumbers)
{
    // The digits 1234567, weighted by 1 and 2 in turn with the digit sum taken of each product,
    // give 1+4+3+8+5+3+7 = 31. That fits the last digit 1; the last digit 6, five more, passes
    // too, and 2 does not. Blanks do not count towards the length. Each bad number gives one
    // finding, not a series.
    const struct
    {
        const char *number;
        const char *finding; // empty: passes
    } cases[] = {
        {"12345671", ""},
        {"12345676", ""},
        {"1234 5671", ""},
        {"12345672", "Falsche Prüfziffer in der Betriebsnummer."},
        {"10512345", "Ungültige Bereichsangabe (erste 3 Stellen) bei Betriebsnummer."},
        {"00012345", "Ungültige Bereichsangabe (erste 3 Stellen) bei Betriebsnummer."},
        {"1234567", "Betriebsnummer zu kurz."},
        {"123456712", "Betriebsnummer zu lang."},
        {"1234567A", "Ungültiges Zeichen an 8. Stelle der Betriebsnummer."},
        {"", "Keine Betriebsnummer vorhanden."},
    };
    TfrmMandant dialog(*main);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // One dialog serves every case, so its list is emptied first and the count below speaks of
        // this number alone.
        dialog.MessageList().Clear();
        const QString finding = QString::fromUtf8(c.finding);
        EXPECT_EQ(dialog.CheckBBNR(QString::fromLatin1(c.number)), finding.isEmpty());
        ASSERT_EQ(dialog.MessageList().Count(), finding.isEmpty() ? 0 : 1);
        if (!finding.isEmpty()) {
            EXPECT_EQ(dialog.MessageList().GetItem(0).Text, finding);
        }
    }
    // The digit sum of 12 is 1 + 2 = 3.
    EXPECT_EQ(TfrmMandant::Quersumme(12), 3);
    EXPECT_EQ(TfrmMandant::Quersumme(0), 0);
}

TEST_F(MandantTest, ABadClientGetsEveryFindingAndACancelledOneLeavesNoOptions)
{
    RunAction(main->actMandantWechseln, [&](TFormQueryDialog *window) {
        DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Mandanten bearbeiten"));
            EXPECT_FALSE(form->KeepsPlacement());
            EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("edtName"))->maxLength(), 40);
            EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("cbBundesland"))->itemText(12),
                      QStringLiteral("Nordreihn Westfalen"));
            Activate(form);
            // A typed 0 counts as no number, which gives the first of the findings; the name and
            // the employer number stay empty for the other two.
            Type(QStringLiteral("0"));
            // With findings, F10 opens their list instead of closing the form, so the key press
            // has to be paired with a handler for that window.
            PressOpening<TfrmMessagesPrn>(Qt::Key_F10, [&](TfrmMessagesPrn *list) {
                EXPECT_EQ(list->windowTitle(), QStringLiteral("Fehler beim Speichern des Mandanten"));
                EXPECT_EQ(list->GetHeader(), QStringLiteral("Folgende Fehler sind aufgetreten:"));
                list->reject();
            });
            // Closing the findings returns to the form, where the clerk can correct the entries.
            ASSERT_TRUE(form->isVisible());
            const TMessageList &findings = form->MessageList();
            // The checks do not stop at the first failure, and the findings stand in the order in
            // which they are compared here.
            ASSERT_EQ(findings.Count(), 3);
            EXPECT_EQ(findings.GetItem(0).Text, QStringLiteral("Mandanten-Nummer muss angegeben werden!"));
            EXPECT_EQ(findings.GetItem(1).Text, QStringLiteral("Mandanten-Name muss angegeben werden!"));
            EXPECT_EQ(findings.GetItem(2).Text, QStringLiteral("Keine Betriebsnummer vorhanden."));
            form->btnAbbrechen->click();
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
    // The failed save followed by a cancel must leave neither the client nor capture columns
    // without an owner.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MANDANTEN")), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWOPT")), 0);
}

TEST_F(MandantTest, ANewClientHasItsTenCaptureColumns)
{
    RunAction(main->actMandantWechseln, [&](TFormQueryDialog *window) {
        DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
            Activate(form);
            TypeEnter(QStringLiteral("3"));
            Type(QStringLiteral("Drei KG"));
            // Goes straight to the employer number; the address is not needed for a client that
            // can be saved.
            form->findChild<QLineEdit *>(QStringLiteral("edtBetriebsnummer"))->setFocus();
            // The ninth character does not get in.
            Type(QStringLiteral("123456769"));
            Press(Qt::Key_F10);
        });
        Key(Grid(window), Qt::Key_Insert);
        Key(Grid(window), Qt::Key_Escape);
    });
    // The first eight of the nine typed characters are stored, and 12345676 is a number that
    // passes the check.
    const qint64 id = Value(QStringLiteral("select ID from KVR_MANDANTEN where NUMMER = 3 and BETRIEBSNUMMER = '12345676'"));
    ASSERT_NE(id, 0);
    DbTest::Session session(dbPath);
    session.Exec(QStringLiteral("select FOLGE, FELDNAME, BEZEICHNUNG, EINGEBEN, EINTRAG, UEBERNAHME, BREITE, IMPORTIERT "
                                "from KVR_BEWOPT where MANDANTID = %1 order by FOLGE")
                     .arg(id));
    int folge = 0;
    // The table of defaults is the expected result: its order is the order of FOLGE, which has to
    // run from 1 without a gap.
    for (const TfrmMandant::TDefaultOption &option : TfrmMandant::DefaultOptions) {
        SCOPED_TRACE(option.Feldname);
        ASSERT_FALSE(session.sql.Eof());
        // LOHNART alone has EINGEBEN and UEBERNAHME set to 1; the other columns start with 0 in
        // both.
        const int lohnart = qstrcmp(option.Feldname, "LOHNART") == 0 ? 1 : 0;
        EXPECT_EQ(session.sql.Field(0).AsInt64(), ++folge);
        EXPECT_EQ(session.sql.Field(1).AsString(), QString::fromLatin1(option.Feldname));
        EXPECT_EQ(session.sql.Field(2).AsString(), QString::fromUtf8(option.Bezeichnung));
        EXPECT_EQ(session.sql.Field(3).AsInt64(), lohnart);
        EXPECT_EQ(session.sql.Field(4).AsInt64(), 1);
        EXPECT_EQ(session.sql.Field(5).AsInt64(), lohnart);
        EXPECT_EQ(session.sql.Field(6).AsInt64(), 60);
        EXPECT_EQ(session.sql.Field(7).AsInt64(), 0);
        session.sql.Next();
    }
    // No further row may follow, so the client has the ten defaults and nothing else.
    EXPECT_TRUE(session.sql.Eof());
    EXPECT_EQ(folge, 10);
}

TEST_F(MandantTest, AnActiveClientIsRefusedBeforeAnyQuestion)
{
    CreateClientWithData();
    RunAction(main->actMandantWechseln, [&](TFormQueryDialog *window) {
        // Client 9 is active and not the current one, so it is the active flag that stops this
        // delete.
        GoTo("ibdsMandanten", 9);
        window->dsList->tbDelete->trigger();
        Key(Grid(window), Qt::Key_Escape);
    });
    // No answer was queued, and the single message is the refusal: the clerk is not asked about a
    // delete that cannot happen.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Aktive Mandanten dürfen nicht gelöscht werden!"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MANDANTEN where ID = 9")), 1);
}

TEST_F(MandantTest, TheCurrentClientGoesWithAllItsRows)
{
    CreateClientWithData();
    // Makes sure that the rows were there, or the 0 after the delete would prove nothing.
    ASSERT_EQ(RowsOfClient8(), 6);
    messages.Answer(mrYes);
    DeleteClient8();
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Möchten Sie diesen Mandanten wirklich löschen"));
    EXPECT_EQ(RowsOfClient8(), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MANDANTEN where ID = 8")), 0);
    // The cost centre of client 9 has to survive, which shows that the rows are deleted by client
    // and not by table.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST where MANDANTID = 9")), 1);
    // With the current client gone, the setting is emptied, the label says so, and the wage-type
    // action is disabled because it needs a client.
    EXPECT_EQ(main->ReadEinstellung(QStringLiteral("EINSTELLUNG"), QStringLiteral("MANDANT")), QString());
    EXPECT_EQ(main->labMandant->text(), NoMandant);
    EXPECT_FALSE(main->IsMandantSelected());
    EXPECT_FALSE(main->actLohnartErfassen->isEnabled());
}

TEST_F(MandantTest, AClientWhoseEmployeeHasANoteStaysWhole)
{
    CreateClientWithData();
    // The note refers to employee 84 of client 8 and lies outside the six tables, so it blocks the
    // delete of that employee.
    Exec({QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, NACHRICHT) "
                         "values (87, 84, 70, 'Urlaub')")});
    // Taken before the attempt, so that the label can be compared with itself afterwards.
    const QString status = main->labMandant->text();
    messages.Answer(mrYes);
    DeleteClient8();
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Fehler beim Löschen aufgetreten!"));
    // Read by a connection of its own, as after a restart.
    EXPECT_EQ(RowsOfClient8(), 6);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MANDANTEN where ID = 8")), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN")), 1);
    // The current client may be cleared after a successful delete, not before; here client 8 has
    // to remain selected and usable.
    EXPECT_EQ(main->ReadEinstellung(QStringLiteral("EINSTELLUNG"), QStringLiteral("MANDANT")), QStringLiteral("8"));
    EXPECT_EQ(main->labMandant->text(), status);
    EXPECT_TRUE(main->actLohnartErfassen->isEnabled());
}

} // namespace
