// The work kept over a lost connection going back into its dataset, opened
// again, without a frame: on a real client database, a note typed while the
// server was away and whose save reached no commit, while another
// workstation changed or deleted the stored note meanwhile.

#include "app/capture/tkeptwork.h"
#include "platform/ibx/tibdataset.h"
#include "platform/vcl/tfield.h"
#include "tests/app/start/tst_schema_database.h"
#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>

namespace {

// Checks how typed but unsaved work is taken out of a dataset and put back after the dataset was
// closed and opened again. Each case builds its own database, types into the dataset and takes the
// work with TKeptRecord::Take. The stored row is then changed by a separate statement, the dataset
// is reopened in a new transaction, and TKeptWork::PutBack returns the work to it. The results
// compared are PutBack's return value, the texts it adds, the dataset's state and the two fields
// that matter: the typed NACHRICHT and the untouched ART.
const QString Table = QStringLiteral("KVR_BENACHRICHTIGUNGEN");

class KeptWorkTest : public ::testing::Test
{
protected:
    // A database of its own: employee 101 of client 5 in month 72 with
    // notes 1 and 2.
    void NewDatabase()
    {
        // A fatal assertion leaves only this method, so the test calls it through
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(SchemaTest::NewClientDatabase(path));
        DbTest::Session session(path);
        for (const char *row : {
                 "insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (5, 5, 'Muster GmbH', 1)",
                 "insert into KVR_MONAT (ID, ABRECHMONAT) values (72, '2014-02-01')",
                 "insert into KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID, AKTIV, IMPORTIERT) "
                 "values (101, '1001', 'Muster', 'Max', 72, 5, 1, 0)",
                 "insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, NACHRICHT) "
                 "values (1, 101, 72, 'Aufgabe', 'erste')",
                 "insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, NACHRICHT) "
                 "values (2, 101, 72, 'Aufgabe', 'zweite')",
             })
            session.Exec(QString::fromUtf8(row));
        // Without the commit the test's own session, on another transaction, would not find the
        // rows.
        session.tr.Commit();
    }

    QString path;
};

// The notes of the employee on Session's connection.
void OpenNotes(TIBDataSet &notes, DbTest::Session &session)
{
    // The dataset keeps working on the session's connection and transaction, so the session must
    // outlive it. The test declares the session first, and it is therefore destroyed last.
    notes.SetDatabase(&session.db);
    notes.SetTransaction(&session.tr);
    notes.SetSelectSQL(QStringLiteral("SELECT * FROM KVR_BENACHRICHTIGUNGEN WHERE PERSONALID = 101 ORDER BY ID"));
    notes.SetInsertSQL(QStringLiteral("INSERT INTO KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, "
                                      "NACHRICHT) VALUES (:ID, :PERSONALID, :ABRECHNUNGSMONATID, :ART, :NACHRICHT)"));
    // The update writes ART along with NACHRICHT. A record put back with the old ART would undo
    // the other workstation's change on saving, which is why the test looks at ART too.
    notes.SetModifySQL(QStringLiteral("UPDATE KVR_BENACHRICHTIGUNGEN SET ART = :ART, NACHRICHT = :NACHRICHT WHERE "
                                      "ID = :OLD_ID"));
    notes.SetDeleteSQL(QStringLiteral("DELETE FROM KVR_BENACHRICHTIGUNGEN WHERE ID = :OLD_ID"));
    notes.Open();
}

TEST_F(KeptWorkTest, TypedWorkGoesBackOnTopOfWhatIsStoredNow)
{
    const QString deleted = QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht.");
    enum class TTyping { Nothing, EditFirst, EditSecond, New };
    const struct
    {
        const char *Case;
        TTyping Typing;
        // What another workstation did meanwhile.
        const char *Meanwhile;
        // The expected result of PutBack: true only where the edited note is gone and the work
        // stands in a new record instead.
        bool Held;
        TDataSetState State;
        // For the note deleted meanwhile ART is empty: the clerk typed only NACHRICHT, so the new
        // record gets nothing else from the deleted one.
        const char *Art;
        QStringList Told;
    } cases[] = {
        {"nothing typed", TTyping::Nothing, "update KVR_BENACHRICHTIGUNGEN set ART = 'Info' where ID = 1", false,
         dsBrowse, "Info", {}},
        {"an edit of a note changed meanwhile", TTyping::EditFirst,
         "update KVR_BENACHRICHTIGUNGEN set ART = 'Info' where ID = 1", false, dsEdit, "Info", {}},
        {"an edit of a note deleted meanwhile", TTyping::EditSecond,
         "delete from KVR_BENACHRICHTIGUNGEN where ID = 2", true, dsInsert, "", {deleted}},
        {"a new note", TTyping::New, "delete from KVR_BENACHRICHTIGUNGEN where ID = 2", false, dsInsert, "Aufgabe",
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        ASSERT_NO_FATAL_FAILURE(NewDatabase());
        DbTest::Session session(path);
        TIBDataSet notes;
        OpenNotes(notes, session);
        // Fetched once and read again after Close and Open, so the test relies on the dataset
        // keeping its field objects.
        TField *nachricht = notes.FieldByName(QStringLiteral("NACHRICHT"));
        switch (c.Typing) {
        case TTyping::Nothing:
            break;
        case TTyping::EditFirst:
        case TTyping::EditSecond:
            ASSERT_TRUE(notes.Locate(QStringLiteral("ID"), c.Typing == TTyping::EditFirst ? 1 : 2));
            notes.Edit();
            nachricht->SetAsString(QStringLiteral("getippt"));
            break;
        case TTyping::New:
            notes.Append();
            notes.FieldByName(QStringLiteral("ART"))->SetAsString(QStringLiteral("Aufgabe"));
            nachricht->SetAsString(QStringLiteral("getippt"));
            break;
        }
        // Has to come before Cancel, which throws away the typed values and leaves the dataset
        // browsing.
        TKeptWork::TTyped typed = TKeptRecord::Take(notes);
        notes.Cancel();
        notes.Close();
        DbTest::Exec(path, QString::fromUtf8(c.Meanwhile));
        // Ending the transaction and starting another lets the reopened query see what the
        // statement above committed. In the old transaction it could still read the earlier state.
        session.tr.Commit();
        session.tr.StartTransaction();
        notes.Open();

        QStringList told;
        const bool held = TKeptWork::PutBack(notes, typed, 0, Table, {QStringLiteral("NACHRICHT")},
                                             {QStringLiteral("gespeichert"), QStringLiteral("geändert")}, told);
        EXPECT_EQ(held, c.Held);
        EXPECT_EQ(told, c.Told);
        EXPECT_EQ(notes.State(), c.State);
        // With nothing typed no record is being edited, so the test goes to note 1 itself: its
        // text is still "erste", its ART the "Info" stored meanwhile. In the other cases the
        // record put back is already the current one.
        if (c.Typing == TTyping::Nothing) {
            ASSERT_TRUE(notes.Locate(QStringLiteral("ID"), 1));
            EXPECT_EQ(nachricht->AsString(), QStringLiteral("erste"));
        } else {
            EXPECT_EQ(nachricht->AsString(), QStringLiteral("getippt"));
        }
        // What another workstation changed in a field the clerk did not type
        // stays as it stores it.
        EXPECT_EQ(notes.FieldByName(QStringLiteral("ART"))->AsString(), QString::fromUtf8(c.Art));
        // Drops the record put back, which is still being edited or inserted, so that closing has
        // nothing pending.
        notes.Cancel();
        notes.Close();
    }
}

} // namespace
