// The capture frame's rows: choosing the person, carry-over into a new row,
// the required-field checks, the server's refusals, another workstation's
// lock, what a save makes visible, and imported rows.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "app/capture/tcapturegrid.h"
#include "framework/db/database/qoributils.h"
#include "framework/edits/tdbmemo.h"
#include "platform/ibx/tibsql.h"
#include "platform/vcl/tdataset.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "platform/vcl/tdatasource.h"
#include "tests/framework/db/list/tst_list_fixture.h"
#include "tests/support/runmodal.h"
#include "tests/support/testdatabase.h"

#include <vector>

namespace {

// Works the capture frame by keys and actions and compares its datasets, the messages shown and
// the rows that a connection of its own counts in the tables. A test stores rows or sets options
// first, chooses an employee, and then appends, edits, saves or discards. The dataset state tells
// how a save ended: dsBrowse after a plain success, dsInsert or dsEdit with the typed values kept
// after a refusal. Messages pile up within a test, so a check either clears them first or counts
// on from the earlier number.
TEST_F(RowsTest, AnUnknownNumberIsRefusedAndAKnownOneOpensTheRows)
{
    ChoosePerson(QStringLiteral("9999"));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Personalnummer ist nicht vorhanden."));
    EXPECT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
    EXPECT_FALSE(frame()->panelEingabe->isEnabled());

    frame()->edtPersonalNr->selectAll();
    Type(QStringLiteral("1001"));
    Press(Qt::Key_Return);
    // Still the one message from 9999: the known number adds none.
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Muster, Max"));
    EXPECT_EQ(frame()->cxGridBewDat->EmptyText(), QStringLiteral("Keine Bewegdaten vorhanden..."));
    EXPECT_TRUE(Rows()->Active());
    EXPECT_TRUE(Rows()->IsEmpty());
    EXPECT_TRUE(frame()->cxGridBewDat->isEnabled());
}

// An employee's rows are found through his number's index and his key's,
// never by walking every row of the month or the whole table in key order:
// the switch from one employee to the next stays fast in a large client.
TEST_F(RowsTest, TheRowsAreFoundByTheNumbersAndTheKeysIndex)
{
    ChoosePerson(QStringLiteral("1001"));
    QString plan;
    // The plan is taken for the frame's own SelectSQL and not for a copy, so a change to that
    // statement is checked here as well.
    RunInShortTransaction(dmDaten->dbMandant, SetReadTransactionParams, [&](TIBSQL &sql) {
        sql.SetSQL(Rows()->SelectSQL());
        plan = sql.Plan();
    });
    EXPECT_TRUE(plan.contains(QStringLiteral("KVR_PERSONAL INDEX (I_KVR_PERSONAL_PERSONALNR)"))) << plan.toStdString();
    // The closing bracket is left out on purpose, so the check still holds when the plan lists
    // more after this name.
    EXPECT_TRUE(plan.contains(QStringLiteral("B INDEX (FK_KVR_BEWDAT_PERSONAL"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QStringLiteral("ORDER PK_KVR_BEWDAT"))) << plan.toStdString();
}

TEST_F(RowsTest, ThePickedEmployeesRowsOpenWhenTheEditIsLeft)
{
    ChoosePerson(QStringLiteral("1001"));
    bool driven = false;
    // This only arms a handler for the next modal window, so it has to come before the click that
    // opens the list. Without the check of driven, a list that never came would go unnoticed here.
    PickNextFromList(QStringLiteral("1002"), &driven);
    frame()->edtPersonalNrButtonClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(driven);
    EXPECT_EQ(frame()->edtPersonalNr->text(), QStringLiteral("1002"));
    EXPECT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Beispiel, Erika"));
    // The window is activated again after the modal list, because Focused reads the application's
    // focus widget and gives an empty name when there is none.
    Activate(main.get());
    EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    frame()->actAnlegen->trigger();
    EXPECT_EQ(F("PERSONALNR")->AsString(), QStringLiteral("1002"));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RowsTest, RowAndNoteGoToTheEmployeeOnShowNotToANumberOnlyTyped)
{
    ChoosePerson(QStringLiteral("1001"));
    frame()->memoInfo->setFocus();
    Type(QStringLiteral("Krank"));
    frame()->edtPersonalNr->setFocus();
    frame()->edtPersonalNr->selectAll();
    Type(QStringLiteral("1002"));
    // A number only typed is nobody's: Ctrl+N makes a row for neither.
    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_NE(Rows()->State(), dsInsert);

    // Confirmed, it asks for the typed note, which goes to 1001.
    messages.Answer(mrYes);
    Press(Qt::Key_Return);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Daten wurden nicht gespeichert. Möchten Sie die Daten speichern?"));
    // The edit already reads 1002 when the question comes. A note stored for the number in the
    // edit would land under ID 102, and this count would be 0.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 101 and "
                                   "NACHRICHT = 'Krank'")),
              1);
    EXPECT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Beispiel, Erika"));

    messages.Clear();
    Press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(F("PERSONALNR")->AsString(), QStringLiteral("1002"));
    FillRow();
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.Messages().empty());
    // PERSONALNUMMER holds the employee's ID and not the number typed: 102 stands for 1002 and 101
    // for 1001.
    EXPECT_EQ(StoredRows(QStringLiteral("PERSONALNUMMER = 102")), 1);
    EXPECT_EQ(StoredRows(QStringLiteral("PERSONALNUMMER = 101")), 0);
}

struct TStoredRow
{
    qint64 Id;
    qint64 KostenstelleId;
};

struct TCarryOverCase
{
    const char *Name;
    std::vector<TStoredRow> Stored; // in the order they are stored
};

// Runs one test for both storing orders with the same expected values, so a result that depended
// on the order of insertion would fail in one of them.
class CarryOverTest : public RowsTest, public ::testing::WithParamInterface<TCarryOverCase>
{
};

// Cost centre 100 is ID 51, 200 is ID 52: the row with the highest ID has
// cost centre 100 in both cases, whatever the order they were stored in.
INSTANTIATE_TEST_SUITE_P(Rows, CarryOverTest,
                         ::testing::Values(TCarryOverCase{"InIdOrder", {{900, 52}, {901, 51}}},
                                           TCarryOverCase{"OutOfIdOrder", {{905, 51}, {903, 52}}}),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(CarryOverTest, ANewRowTakesTheLastRowOfThePersonAndMonth)
{
    // The amounts are not switched on here. The stored rows have 8 hours at 12.5, and the new row
    // must still start with 0 in both.
    for (const char *feld : {"ANFANGSDATUM", "ENDDATUM", "KOSTENSTELLE"})
        SetOption(feld, "UEBERNAHME", QStringLiteral("1"));
    for (const TStoredRow &row : GetParam().Stored)
        StoreRow(row.Id, row.KostenstelleId);
    ChoosePerson(QStringLiteral("1001"));
    // Shown in the order they were captured.
    ASSERT_EQ(Rows()->RecordCount(), 2);
    // In the case OutOfIdOrder row 905 is stored before 903, yet 903 has to be shown first. Equal
    // or falling IDs fail the comparison after Next.
    const qint64 first = F("ID")->AsLargeInt();
    Rows()->Next();
    EXPECT_LT(first, F("ID")->AsLargeInt());
    frame()->actAnlegen->trigger();

    ASSERT_EQ(Rows()->State(), dsInsert);
    // The new row gets the first and last day of the month, not the 3 to 7 February that StoreRow
    // writes.
    EXPECT_EQ(F("ANFANGSDATUM")->DisplayText(), QStringLiteral("01.02.2014"));
    EXPECT_EQ(F("ENDDATUM")->DisplayText(), QStringLiteral("28.02.2014"));
    EXPECT_EQ(F("KSTNUMMER")->AsString(), QStringLiteral("100"));
    // The wage type number is kept padded on the left to a width of 10, so a comparison with a
    // bare "1" would fail.
    EXPECT_EQ(F("LOHNARTNUMMER")->AsString(), PadLeft(QStringLiteral("1"), 10));
    EXPECT_TRUE(F("KTRNUMMER")->AsString().isEmpty());
    for (const char *amount : {"ARBEITSTAGE", "ARBEITSSTUNDEN", "VERGUETUNG", "UEBERSTUNDEN", "UEBERSTUNDENZUSCHLAG"}) {
        SCOPED_TRACE(amount);
        // Null is checked apart from the value, since AsFloat reads a null field as 0 and the next
        // line alone would not notice it.
        EXPECT_FALSE(F(amount)->IsNull());
        EXPECT_EQ(F(amount)->AsFloat(), 0.0);
    }
    EXPECT_EQ(F("PERSONALNR")->AsString(), QStringLiteral("1001"));
    EXPECT_EQ(F("AMONAT")->AsLargeInt(), 72);
    EXPECT_EQ(F("MANDANTID")->AsLargeInt(), 5);
}

TEST_F(RowsTest, CarriedAmountsAndNoCarryOverAtAll)
{
    StoreRow(900, 51);
    SetOption("VERGUETUNG", "UEBERNAHME", QStringLiteral("1"));
    ChoosePerson(QStringLiteral("1001"));
    frame()->actAnlegen->trigger();
    EXPECT_EQ(F("VERGUETUNG")->AsFloat(), 12.5);
    // Only VERGUETUNG was switched on, so the 8 hours of row 900 stay behind while its 12.5 is
    // carried.
    EXPECT_EQ(F("ARBEITSSTUNDEN")->AsFloat(), 0.0);
    // The appended row has to go before the next employee is chosen, or the change would stop at
    // the question about unsaved data.
    frame()->actVerwerfen->trigger();

    SetOption("VERGUETUNG", "UEBERNAHME", QStringLiteral("0"));
    SetOption("LOHNART", "UEBERNAHME", QStringLiteral("0"));
    ChoosePerson(QStringLiteral("1002"));
    frame()->actAnlegen->trigger();
    ASSERT_EQ(Rows()->State(), dsInsert);
    for (const char *empty : {"ANFANGSDATUM", "ENDDATUM", "KSTNUMMER", "KTRNUMMER", "LOHNARTNUMMER"}) {
        SCOPED_TRACE(empty);
        EXPECT_TRUE(F(empty)->AsString().isEmpty());
    }
    // An amount starts at 0 even without carry-over, whereas the dates and numbers above start
    // empty.
    EXPECT_EQ(F("VERGUETUNG")->AsFloat(), 0.0);
    EXPECT_FALSE(F("VERGUETUNG")->IsNull());
}

TEST_F(RowsTest, ChecksRunInTableOrderFocusTheFieldAndWriteNothingBeforeAllPass)
{
    for (const char *feld : {"ANFANGSDATUM", "ENDDATUM", "KOSTENSTELLE", "KOSTENTRAEGER", "ARBEITSSTUNDEN"})
        SetOption(feld, "EINGEBEN", QStringLiteral("1"));
    // With its carry-over off the wage type starts empty, which the last of the steps below needs
    // in order to be refused.
    SetOption("LOHNART", "UEBERNAHME", QStringLiteral("0"));
    ChoosePerson(QStringLiteral("1001"));
    frame()->actAnlegen->trigger();

    // One refusal and its remedy. Editor and Field are both needed because their names can differ:
    // the editor edtKOSTENSTELLE belongs to the field KSTNUMMER.
    struct TStep
    {
        const char *Message;
        const char *Editor;
        const char *Field;
        QVariant Value;
    };
    const TStep steps[] = {
        {"Anfangsdatum muss angegeben werden.", "edtANFANGSDATUM", "ANFANGSDATUM", QDate(2014, 2, 1)},
        {"Enddatum muss angegeben werden.", "edtENDDATUM", "ENDDATUM", QDate(2014, 2, 28)},
        {"Kostenstelle muss angegeben werden.", "edtKOSTENSTELLE", "KSTNUMMER", QStringLiteral("100")},
        {"Kostenträger muss angegeben werden.", "edtKOSTENTRAEGER", "KTRNUMMER", QStringLiteral("10")},
        {"Lohnart muss angegeben werden.", "edtLOHNART", "LOHNARTNUMMER", PadLeft(QStringLiteral("1"), 10)},
    };
    // Each round saves, is stopped at the first field still empty and then fills just that one, so
    // the next round must get exactly one check further. The five steps make five refused saves
    // with 0 rows stored; the sixth save, after the loop, goes through. Changing the order of the
    // steps breaks the test, as the order itself is what is checked.
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.Message);
        messages.Clear();
        frame()->actSpeichern->trigger();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QString::fromUtf8(step.Message));
        EXPECT_EQ(Focused(), QLatin1String(step.Editor));
        EXPECT_EQ(Rows()->State(), dsInsert);
        EXPECT_EQ(StoredRows(), 0);
        F(step.Field)->SetAsVariant(step.Value);
    }
    // A required amount left empty is no missing field: it is stored as 0.
    F("ARBEITSSTUNDEN")->Clear();
    messages.Clear();
    frame()->actSpeichern->trigger();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Rows()->State(), dsBrowse);
    // KOSTENTRAEGER = 61 also shows that the number 10 typed in the fourth step was stored as the
    // ID of its record.
    EXPECT_EQ(StoredRows(QStringLiteral("ARBEITSSTUNDEN = 0 and KOSTENTRAEGER = 61")), 1);
}

// A record to remove behind the frame's back, and the message that the following save must show
// for it.
struct TRefusalCase
{
    const char *Name;
    const char *Statement; // run and committed by another connection before the save
    const char *Message;
};

class RefusalTest : public RowsTest, public ::testing::WithParamInterface<TRefusalCase>
{
};

// The IDs are those behind the values in the row: employee 1001 is 101, cost centre 100 is 51,
// KTRNUMMER 10 is 61 and wage type 1 is 81. If the typed values change, these statements have to
// follow, or the save no longer meets a missing record.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusalTest,
    ::testing::Values(TRefusalCase{"Personal", "delete from KVR_PERSONAL where ID = 101",
                                   "Personalnummer ist nicht vorhanden"},
                      TRefusalCase{"Kostenstelle", "delete from KVR_KST where ID = 51",
                                   "Kostenstelle ist nicht vorhanden"},
                      TRefusalCase{"Kostentraeger", "delete from KVR_KTR where ID = 61",
                                   "Kostenträger ist nicht vorhanden"},
                      TRefusalCase{"Lohnart", "delete from KVR_LOHNART where ID = 81", "Lohnart ist nicht vorhanden"}),
    [](const auto &param) { return std::string(param.param.Name); });

TEST_P(RefusalTest, TheServersRefusalIsNamedAndTheRowStays)
{
    NewFilledRow();
    // FillRow leaves this field empty. Without a value here the row would not refer to record 61,
    // and its removal would not hinder the save.
    F("KTRNUMMER")->SetAsString(QStringLiteral("10"));
    // The record is removed only after the row is filled, so the numbers still exist while they
    // are entered and the refusal falls on the save.
    Exec({QString::fromLatin1(GetParam().Statement)});
    frame()->actSpeichern->trigger();

    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QString::fromUtf8(GetParam().Message));
    // After the refusal the row is still being inserted with its values, so the user can correct
    // it and save again.
    EXPECT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(F("ARBEITSSTUNDEN")->AsFloat(), 8.0);
    EXPECT_EQ(F("KSTNUMMER")->AsString(), QStringLiteral("100"));
    EXPECT_EQ(StoredRows(), 0);
}

TEST_F(RowsTest, AnotherConnectionsLockIsShownAndTheRetrySavesAfterItCommits)
{
    StoreRow(900, 51);
    ChoosePerson(QStringLiteral("1001"));
    DbTest::Session other(dbPath);
    // The update is left uncommitted, which keeps row 900 locked for everyone else until the
    // commit further down.
    other.Exec(QStringLiteral("update KVR_BEWDAT set UEBERSTUNDEN = 1 where ID = 900"));

    Rows()->Edit();
    F("ARBEITSSTUNDEN")->SetAsFloat(7.5);
    frame()->actSpeichern->trigger();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Der Datensatz wird gerade an einem anderen Arbeitsplatz "
                                                     "geändert. Bitte versuchen Sie es erneut."));
    // The message itself is in plain German, while the server's own wording about the lock has to
    // stay readable in the details.
    EXPECT_TRUE(messages.Last().Details().contains(QStringLiteral("lock"), Qt::CaseInsensitive))
        << messages.Last().Details().toStdString();
    EXPECT_EQ(Rows()->State(), dsEdit);
    EXPECT_EQ(F("ARBEITSSTUNDEN")->AsFloat(), 7.5);

    // The commit releases the lock. The frame's row is still in dsEdit with 7.5 hours, so the same
    // action saves it without anything being typed again.
    other.tr.Commit();
    frame()->actSpeichern->trigger();
    // The count stays at 1 because the successful retry adds no message to the one from the first
    // attempt.
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Rows()->State(), dsBrowse);
    EXPECT_EQ(StoredRows(QStringLiteral("ID = 900 and ARBEITSSTUNDEN = 7.5")), 1);
}

TEST_F(RowsTest, ASavedRowIsSeenAtOnceByAnotherConnection)
{
    NewFilledRow();
    frame()->actSpeichern->trigger();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Rows()->State(), dsBrowse);
    // The count comes from another connection, so a row that was posted but not committed would
    // not be found.
    EXPECT_EQ(StoredRows(QStringLiteral("PERSONALNUMMER = 101 and AMONAT = 72 and KOSTENSTELLE = 51 and LOHNART = 81 "
                                        "and ARBEITSSTUNDEN = 8 and VERGUETUNG = 12.5 and IMPORTIERT = 0")),
              1);
    // FillRow sets no ID, so a value above 0 means that the frame's own row has received one by
    // the end of the save.
    EXPECT_GT(F("ID")->AsLargeInt(), 0);
    EXPECT_EQ(StoredNotes(), 0);
}

TEST_F(RowsTest, AutomaticSaveAppendsTheNextRowWhenSetAndStoresNoEmptyNote)
{
    WriteEinstellung(QStringLiteral("BEWDAT_AUTODATENSATZ"), QStringLiteral("1"));
    NewFilledRow();
    frame()->AutoSpeichern();
    EXPECT_EQ(StoredRows(), 1);
    // With the setting on, the save ends in dsInsert and not in dsBrowse, because the next row is
    // already begun.
    ASSERT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(F("LOHNARTNUMMER")->AsString(), PadLeft(QStringLiteral("1"), 10));
    EXPECT_EQ(StoredNotes(), 0);

    // The next row left untouched: a new row is saved, an untouched note is
    // not.
    FillRow();
    // Edit puts the note into editing without changing its text. The dataset state alone therefore
    // must not decide whether a note is stored.
    Note()->Edit();
    frame()->AutoSpeichern();
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_EQ(StoredNotes(), 0);
}

TEST_F(RowsTest, ATypedNoteIsSavedForThePersonAndMonth)
{
    ChoosePerson(QStringLiteral("1001"));
    frame()->memoInfo->setFocus();
    Type(QStringLiteral("Krank"));
    // No row is being edited here, only the note, and the save action has to store it all the
    // same.
    frame()->actSpeichern->trigger();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 101 and "
                                   "ABRECHNUNGSMONATID = 72 and ART = 'Aufgabe' and NACHRICHT = 'Krank'")),
              1);
    EXPECT_FALSE(Note()->Editing());
}

TEST_F(RowsTest, ImportedRowsAreProtectedUnlessTheSettingAllowsEditing)
{
    WriteEinstellung(QStringLiteral("DATEN_BEWEGDATEN"), QStringLiteral("0"));
    // The mask is reloaded after each change of this setting, so that the editors checked
    // afterwards follow the new value.
    frame()->ReloadErfassungsmaske();
    // Row 900 is imported and 901 is not. Rows are shown by rising ID, so First reaches the
    // imported one and Next the other.
    StoreRow(900, 51, 1);
    StoreRow(901, 51, 0);
    ChoosePerson(QStringLiteral("1001"));
    const char *const editors[] = {"ANFANGSDATUM", "ENDDATUM", "KOSTENSTELLE", "KOSTENTRAEGER", "LOHNART",
                                   "ARBEITSMENGE", "ARBEITSSTUNDEN", "VERGUETUNG", "UEBERSTUNDEN",
                                   "UEBERSTUNDENZUSCHLAG"};
    // ASSERT_NE leaves only this lambda when an editor is missing, and the test itself goes on.
    // The trace names the field that failed.
    const auto editorsEnabled = [&](bool enabled) {
        for (const char *feld : editors) {
            SCOPED_TRACE(feld);
            ASSERT_NE(frame()->Editor(QLatin1String(feld)), nullptr);
            EXPECT_EQ(frame()->Editor(QLatin1String(feld))->isEnabled(), enabled);
        }
    };

    Rows()->First();
    editorsEnabled(false);
    EXPECT_EQ(frame()->FieldsEnabled, 0);
    // The protection covers the row's editors but not the note: saving is off at first and becomes
    // possible as soon as something is typed into the memo.
    EXPECT_TRUE(frame()->memoInfo->isEnabled());
    EXPECT_FALSE(frame()->actSpeichern->isEnabled());
    frame()->memoInfo->setFocus();
    Type(QStringLiteral("x"));
    EXPECT_TRUE(frame()->actSpeichern->isEnabled());
    // The typed note is discarded before moving on, so it is not left unsaved for the steps that
    // follow.
    frame()->actVerwerfen->trigger();
    Rows()->Next();
    editorsEnabled(true);
    EXPECT_EQ(frame()->FieldsEnabled, 1);

    WriteEinstellung(QStringLiteral("DATEN_BEWEGDATEN"), QStringLiteral("1"));
    frame()->ReloadErfassungsmaske();
    Rows()->First();
    editorsEnabled(true);

    // Passed through without a change: not written, still imported.
    Rows()->Edit();
    frame()->AutoSpeichern();
    // GEAENDERT still has the time that StoreRow wrote, which shows that the unchanged row was not
    // stamped anew.
    EXPECT_EQ(StoredRows(QStringLiteral("ID = 900 and IMPORTIERT = 1 and GEAENDERT = '2014-02-10 08:00'")), 1);
    EXPECT_EQ(StoredNotes(), 0);

    // Changed: saved as captured here.
    Rows()->First();
    // The same steps as before, but now with a changed value: IMPORTIERT drops from 1 to 0 along
    // with the new hours.
    Rows()->Edit();
    F("ARBEITSSTUNDEN")->SetAsFloat(6);
    frame()->AutoSpeichern();
    EXPECT_EQ(StoredRows(QStringLiteral("ID = 900 and IMPORTIERT = 0 and ARBEITSSTUNDEN = 6")), 1);
}

TEST_F(RowsTest, ActionsFollowTheRowsAndRestDuringALongOperation)
{
    // Before an employee is chosen there is nobody to append a row for.
    EXPECT_FALSE(frame()->actAnlegen->isEnabled());
    StoreRow(900, 51);
    ChoosePerson(QStringLiteral("1001"));
    EXPECT_TRUE(frame()->actAnlegen->isEnabled());
    EXPECT_TRUE(frame()->actBearbeiten->isEnabled());
    EXPECT_TRUE(frame()->actLoeschen->isEnabled());
    EXPECT_TRUE(frame()->actVorlage->isEnabled());
    EXPECT_FALSE(frame()->actSpeichern->isEnabled());
    Rows()->Edit();
    EXPECT_TRUE(frame()->actSpeichern->isEnabled());
    EXPECT_TRUE(frame()->actVerwerfen->isEnabled());
    {
        // The operation lasts as long as this object. Inside the braces all the listed actions
        // rest, even saving with a row in edit; once it is destroyed, saving is possible again
        // because the row is still being edited.
        TfrmMain::TLongOperation operation(*main);
        for (QAction *action : {frame()->actSpeichern, frame()->actVerwerfen, frame()->actAnlegen,
                                frame()->actBearbeiten, frame()->actLoeschen, frame()->actVorlage}) {
            SCOPED_TRACE(action->objectName().toStdString());
            EXPECT_FALSE(action->isEnabled());
        }
    }
    EXPECT_TRUE(frame()->actSpeichern->isEnabled());
}

TEST_F(RowsTest, LohnBoxesWaitForTheEventLoopAndComeOncePerPerson)
{
    ChoosePerson(QStringLiteral("1001"));
    const TLohnReporter &reporter = frame()->LohnReporter();
    // Two equal texts and a different one are reported, and only two boxes may come of them, in
    // the order of their first report.
    reporter.ErrorBox(QStringLiteral("Zahl kann nicht gerundet werden."));
    reporter.ErrorBox(QStringLiteral("Zahl kann nicht gerundet werden."));
    reporter.Message(QStringLiteral("Bereich"));
    EXPECT_TRUE(messages.Messages().empty()) << "no box inside the computation";
    // The boxes wait for this call. Without it the list of messages would still be empty.
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages().at(0).Text(), QStringLiteral("Zahl kann nicht gerundet werden."));
    EXPECT_EQ(messages.Messages().at(1).Text(), QStringLiteral("Bereich"));

    // The same text stays silent even after its box has been shown, so the count remains 2.
    reporter.ErrorBox(QStringLiteral("Zahl kann nicht gerundet werden."));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.Messages().size(), 2u);

    // Opening the rows again, even for the same employee, lets a text be shown once more: the
    // count goes from 2 to 3.
    frame()->OpenBewegdaten(QStringLiteral("1001"));
    reporter.ErrorBox(QStringLiteral("Zahl kann nicht gerundet werden."));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.Messages().size(), 3u);
}

} // namespace
