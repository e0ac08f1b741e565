// The accounting-month dialog: duplicates refused, months in use kept, the
// current month cleared only by a delete that went through, and the list's
// own transaction leaving the capture frame's work alone.

#include "app/masterdata/tfrmabrmonat.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/forms/basisfrm.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/tregistry.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"
#include "tests/support/fixedtoday.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;

// Runs the month list through its toolbar actions and compares three things after each step: the
// messages shown, the rows in KVR_MONAT and the month the main window holds as current. SetUp
// supplies the months, Choose fills in and accepts the form inside an open list, and DeleteMonth
// opens a list of its own for one delete. A month can be refused by the dialog's own check or by a
// foreign key of the database, and the two cases show different texts.
const QString InUse = QStringLiteral("Der Abrechnungsmonat wird noch verwendet und kann nicht gelöscht werden.");
const QString Exists = QStringLiteral("Abrechnungsmonat ist bereits vorhanden.");

// The three months differ in what holds them: 71 is current but has no employee, 72 is free, and
// 73 has an employee. A test that needs 71 in use adds the referring row itself.
class AbrMonatTest : public MasterDataTest
{
protected:
    // Months 71 (März 2024, the current one), 72 (April 2024) and 73
    // (Mai 2024); an employee of client 5 in month 73.
    void SetUp() override
    {
        MasterDataTest::SetUp();
        Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (5, 5, 'Fünf')"),
              QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (71, '2024-03-01')"),
              QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (72, '2024-04-01')"),
              QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (73, '2024-05-01')"),
              QStringLiteral("insert into KVR_PERSONAL (ID, ABRMONAT, MANDANTID) values (84, 73, 5)")});
        // The setting is written once month 71 exists, and the reload then makes the main window
        // take it up; without the reload it would keep what it had read before.
        WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("71"));
        main->ReloadErfassungsmaske();
    }

    // The ID as text, such as "71"; an empty string means that no month is current.
    QString Current() const { return main->ReadEinstellung(QStringLiteral("EINSTELLUNG"), QStringLiteral("ABRECHNUNGSMONAT")); }

    // The form of Button (New or Edit), set to Month and Year, taken over.
    void Choose(QAction *button, int month, int year)
    {
        // Set up before the trigger below, which returns once the modal form is closed. Whether
        // the month was accepted is for the caller to check, by the messages and the rows.
        DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
            // The month list counts from 0, so month 3 is index 2, März.
            form->findChild<QComboBox *>(QStringLiteral("cbMonat"))->setCurrentIndex(month - 1);
            form->findChild<QSpinBox *>(QStringLiteral("sedtJahr"))->setValue(year);
            form->btnUebernehmen->click();
        });
        button->trigger();
    }

    void DeleteMonth(qint64 id)
    {
        // The answer has to be waiting before the delete is triggered, because the question comes
        // up inside that call.
        messages.Answer(mrYes);
        RunAction(main->actAbrechnungsMonatAnlegen, [&](TFormQueryDialog *window) {
            // Delete acts on the list's current row, and the list opens on the current month,
            // which need not be the one wanted.
            GoTo("ibdsAbrMonat", id);
            window->dsList->tbDelete->trigger();
            Key(Grid(window), Qt::Key_Escape);
        });
    }
};

TEST_F(AbrMonatTest, TheListShowsMonthNamesAndYearsAndANewMonthStartsToday)
{
    // Holds today's date at 15 July 2026 until the test ends, so the new form must propose Juli
    // 2026 whatever day the test runs.
    const FixedToday today(QDate(2026, 7, 15));
    RunAction(main->actAbrechnungsMonatAnlegen, [&](TFormQueryDialog *window) {
        TQORIBQueryDialog *list = List("ibdsAbrMonat");
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Abrechnungsmonat bearbeiten und auswählen"));
        EXPECT_EQ(list->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 71);
        EXPECT_EQ(list->FieldByName(QStringLiteral("MONAT"))->DisplayText(), QStringLiteral("März"));
        EXPECT_EQ(list->FieldByName(QStringLiteral("JAHR"))->DisplayText(), QStringLiteral("2024"));
        DriveNextModal<TMasterDataDialog>([](TMasterDataDialog *form) {
            EXPECT_TRUE(form->KeepsPlacement());
            EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("cbMonat"))->currentText(), QStringLiteral("Juli"));
            EXPECT_EQ(form->findChild<QSpinBox *>(QStringLiteral("sedtJahr"))->value(), 2026);
            EXPECT_EQ(form->findChild<QSpinBox *>(QStringLiteral("sedtJahr"))->maximum(), 9999);
            form->btnAbbrechen->click();
        });
        window->dsList->tbNew->trigger();
        Key(Grid(window), Qt::Key_Escape);
    });
    // The form was cancelled, so the three months of SetUp are still the whole table.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT")), 3);
    // The name has to match exactly: "März" gives "03", while the spelling "Maerz" and the month
    // number 13 give an empty string instead of an error.
    EXPECT_EQ(TfrmAbrMonat::MonatNummer(QStringLiteral("März")), QStringLiteral("03"));
    EXPECT_EQ(TfrmAbrMonat::MonatNummer(QStringLiteral("Maerz")), QString());
    EXPECT_EQ(TfrmAbrMonat::MonatName(13), QString());
}

TEST_F(AbrMonatTest, DuplicatesAreRefusedAndAFreeMonthChanges)
{
    RunAction(main->actAbrechnungsMonatAnlegen, [&](TFormQueryDialog *window) {
        // March 2024 is already month 71, so a new row with it is a duplicate.
        Choose(window->dsList->tbNew, 3, 2024);
        EXPECT_EQ(messages.Last().Text(), Exists);
        GoTo("ibdsAbrMonat", 72);
        // The same check holds for an edit: month 72 may not take over the date of month 71.
        Choose(window->dsList->tbEdit, 3, 2024);
        EXPECT_EQ(messages.Last().Text(), Exists);
        EXPECT_EQ(messages.Messages().size(), 2u);

        GoTo("ibdsAbrMonat", 72);
        // Nothing refers to month 72, so it may move to June 2025. The list stays on the changed
        // row, under its old ID.
        Choose(window->dsList->tbEdit, 6, 2025);
        EXPECT_EQ(List("ibdsAbrMonat")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 72);
        Choose(window->dsList->tbNew, 8, 2024);
        EXPECT_EQ(List("ibdsAbrMonat")->FieldByName(QStringLiteral("ABRECHMONAT"))->AsDateTime().date(),
                  QDate(2024, 8, 1));
        Key(Grid(window), Qt::Key_Escape);
    });
    // Still the two refusals from above: the accepted edit and the accepted new month raised no
    // message.
    EXPECT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ABRECHMONAT = '2024-03-01'")), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ID = 72 and ABRECHMONAT = '2025-06-01'")), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ABRECHMONAT = '2024-08-01'")), 1);
}

TEST_F(AbrMonatTest, AMonthInUseIsKeptAndSoIsTheCurrentMonth)
{
    // This one capture row is what puts month 71 in use. Editing and deleting are then both
    // refused, each with its own text.
    Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID) values (85, 84, 71, 5)")});
    RunAction(main->actAbrechnungsMonatAnlegen, [&](TFormQueryDialog *window) {
        GoTo("ibdsAbrMonat", 71);
        Choose(window->dsList->tbEdit, 9, 2024);
        EXPECT_EQ(messages.Last().Text(),
                  QStringLiteral("Abrechnungsmonat kann nicht bearbeitet werden, da dieser noch verwendet wird"));
        Key(Grid(window), Qt::Key_Escape);
    });
    DeleteMonth(71);
    EXPECT_EQ(messages.Last().Text(), InUse);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ID = 71 and ABRECHMONAT = '2024-03-01'")), 1);
    EXPECT_EQ(Current(), QStringLiteral("71"));
    EXPECT_EQ(main->labAbrMonat->text(), QStringLiteral("Abr.-Monat: März 2024"));
}

TEST_F(AbrMonatTest, AMonthWithOnlyANoteShowsTheDatabasesMessage)
{
    // The dialog's own check does not stop this delete; the foreign key of the note does. The
    // clerk therefore sees the general database text, and the name of the constraint appears in
    // the details.
    Exec({QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID) values (86, 84, 71)")});
    // The capture frame's unsaved work in the data module's transaction.
    // The frame's empty grid may hold it open already.
    if (!dmDaten->ibtrWrite->InTransaction())
        dmDaten->ibtrWrite->StartTransaction();
    // An uncommitted row stands for the unsaved work. If the list deleted in this transaction,
    // undoing the failed delete would take row 99 away as well.
    TIBSQL pending;
    pending.SetDatabase(dmDaten->dbMandant);
    pending.SetTransaction(dmDaten->ibtrWrite);
    pending.SetSQL(QStringLiteral("insert into KVR_KST (ID, MANDANTID) values (99, 5)"));
    pending.ExecQuery();

    DeleteMonth(71);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Der Datensatz verweist auf Daten, die inzwischen gelöscht "
                                                     "wurden, oder wird noch von anderen Daten verwendet."));
    EXPECT_TRUE(messages.Last().Details().contains(QStringLiteral("FK_KVR_NACHRICHT_ABRMONAT")));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ID = 71")), 1);
    EXPECT_EQ(Current(), QStringLiteral("71"));

    // The transaction must still be open, and row 99 is read inside it because it was not
    // committed.
    ASSERT_TRUE(dmDaten->ibtrWrite->Active());
    pending.SetSQL(QStringLiteral("select count(*) from KVR_KST where ID = 99"));
    pending.ExecQuery();
    EXPECT_EQ(pending.Field(0).AsInt64(), 1);
    pending.Close();
    // Ends the test's own transaction, so row 99 does not reach the database.
    dmDaten->ibtrWrite->Rollback();
}

TEST_F(AbrMonatTest, DeletingTheCurrentMonthClearsItOnceGone)
{
    DeleteMonth(71);
    // The question is the last message, so no refusal followed it.
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Möchten Sie den Abrechnungsmonat wirklich löschen"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ID = 71")), 0);
    // The stored setting, the ID in memory and the label have to be cleared together, or the main
    // window would go on working with a month that is gone.
    EXPECT_EQ(Current(), QString());
    EXPECT_EQ(main->AbrMonatID(), 0);
    EXPECT_EQ(main->labAbrMonat->text(), QStringLiteral("Abr.-Monat: kein Abrechnungsmonat"));

}

// Employees refer to their month without a foreign key: the dialog refuses
// the month they belong to as in use, and the employee stays reachable.
TEST_F(AbrMonatTest, AMonthWithEmployeesIsInUse)
{
    DeleteMonth(73);
    // One message is the question, the other the refusal: the check comes after the clerk has said
    // yes.
    EXPECT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Last().Text(), InUse);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ID = 73")), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_PERSONAL where ABRMONAT = 73")), 1);
    EXPECT_EQ(Current(), QStringLiteral("71"));

    // Once he is gone, so can the month go.
    Exec({QStringLiteral("delete from KVR_PERSONAL where ID = 84")});
    // Leaves just the messages of the second attempt to look at.
    messages.Clear();
    DeleteMonth(73);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Möchten Sie den Abrechnungsmonat wirklich löschen"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ID = 73")), 0);
}

TEST_F(AbrMonatTest, OnlyTheMonthFormRemembersItsPlacement)
{
    // The client form is the counterpart. Both forms are opened and cancelled in the same way, so
    // a stored placement does not depend on saving a row.
    for (QAction *action : {main->actMandantWechseln, main->actAbrechnungsMonatAnlegen}) {
        RunAction(action, [&](TFormQueryDialog *window) {
            DriveNextModal<TMasterDataDialog>([](TMasterDataDialog *form) { form->btnAbbrechen->click(); });
            window->dsList->tbNew->trigger();
            Key(Grid(window), Qt::Key_Escape);
        });
    }
    TRegistry registry;
    // The placement is kept under the class name of the form, so the existence of that key shows
    // whether one was written.
    EXPECT_TRUE(registry.OpenKeyReadOnly(FormRegistryKeyPrefix + QStringLiteral("TfrmAbrMonat")));
    registry.CloseKey();
    EXPECT_FALSE(registry.OpenKeyReadOnly(FormRegistryKeyPrefix + QStringLiteral("TfrmMandant")));
}

} // namespace
