// Two workstations write the first note of one employee and month, each in
// the frame of its own main window on its own connection: the employee has
// one note then, with the text saved last. A save at the very moment the
// other's is under way is refused in German and keeps its text; saving it
// again puts that text into the one note. What another workstation holds of
// the employee himself never stands in a note's way.

#include "framework/edits/tdbmemo.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QTest>
#include <QTimer>

namespace {

using MultiUser::Workstation;

class OfficeNoteTest : public MultiUser::TwoWorkstationsTest
{
protected:
    void SetUp() override
    {
        MultiUser::TwoWorkstationsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (Workstation *workstation : {anna.get(), bernd.get()}) {
            const auto use = workstation->Use();
            ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
        }
    }

    // Types a first note into the workstation's memo, as the clerk does.
    static void TypeNote(Workstation &workstation, const QString &text)
    {
        const auto use = workstation.Use();
        workstation.Frame().memoInfo->setFocus();
        QTest::keyClicks(workstation.Frame().memoInfo, text);
        ASSERT_EQ(workstation.Frame().ibdsMemo->State(), dsInsert);
    }

    static void Save(Workstation &workstation)
    {
        const auto use = workstation.Use();
        Workstation::Press(workstation.Frame().actSpeichern);
    }

    QString StoredNotes() const
    {
        DbTest::Session session(database, 3, server->ConnectParams());
        TIBSQL &sql = session.sql;
        sql.SetSQL(QStringLiteral("select NACHRICHT from KVR_BENACHRICHTIGUNGEN where PERSONALID = 101 and "
                                  "ABRECHNUNGSMONATID = 72 order by ID"));
        QStringList notes;
        for (sql.ExecQuery(); !sql.Eof(); sql.Next())
            notes << sql.Field(0).AsString();
        return notes.join(QLatin1Char('|'));
    }

    ScriptedMsgDlg messages;
};

TEST_F(OfficeNoteTest, TwoFirstNotesSavedOneAfterTheOtherAreOneNoteWithTheLaterText)
{
    TypeNote(*bernd, QStringLiteral("Notiz von B"));
    TypeNote(*anna, QStringLiteral("Notiz von A"));
    Save(*bernd);
    Save(*anna);
    for (const auto &message : messages.Messages())
        ADD_FAILURE() << message.Text().toStdString() << " | " << message.Details().toStdString();
    EXPECT_EQ(StoredNotes(), QStringLiteral("Notiz von A"));
    EXPECT_EQ(anna->Frame().ibdsMemo->State(), dsBrowse);

    // Both work on that one note from now on: Bernd's next save changes it.
    {
        const auto use = bernd->Use();
        ASSERT_TRUE(bernd->ChoosePerson(QStringLiteral("1002")));
        ASSERT_TRUE(bernd->ChoosePerson(QStringLiteral("1001")));
        EXPECT_EQ(bernd->Frame().memoInfo->toPlainText(), QStringLiteral("Notiz von A"));
    }
    {
        const auto use = bernd->Use();
        TDBMemo *memo = bernd->Frame().memoInfo;
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QStringLiteral(", gelesen"));
    }
    Save(*bernd);
    EXPECT_EQ(StoredNotes(), QStringLiteral("Notiz von A, gelesen"));
}

TEST_F(OfficeNoteTest, AFirstNoteSavedWhileTheOtherIsUnderWayIsRefusedKeepsItsTextAndIsSavedIntoTheOneNote)
{
    TypeNote(*bernd, QStringLiteral("Notiz von B"));
    TypeNote(*anna, QStringLiteral("Notiz von A"));
    // Anna saves when Bernd's save has written his note and is about to
    // commit it.
    ASSERT_TRUE(bernd->DuringCommit([this] { Save(*bernd); }, [this] {
        const auto use = anna->Use();
        anna->Frame().actSpeichern->trigger();
    }));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Eine Notiz dieses Monats wird gerade an einem anderen "
                                                     "Arbeitsplatz gespeichert. Bitte speichern Sie erneut."));
    EXPECT_EQ(anna->Frame().ibdsMemo->State(), dsInsert);
    EXPECT_EQ(anna->Frame().memoInfo->toPlainText(), QStringLiteral("Notiz von A"));
    EXPECT_EQ(StoredNotes(), QStringLiteral("Notiz von B"));

    messages.Clear();
    Save(*anna);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(StoredNotes(), QStringLiteral("Notiz von A"));
}

TEST_F(OfficeNoteTest, AFirstNoteIsStoredWhileAnotherWorkstationHoldsAnUncommittedChangeOfTheEmployee)
{
    // The workstation has changed employee 1001 and not committed yet, as a
    // master-data save under way or an import waiting at its question.
    const auto holdEmployee = [](Workstation &workstation, const QString &change) {
        workstation.WriteUncommitted(QStringLiteral("update KVR_PERSONAL set %1 where ID = 101").arg(change));
    };
    holdEmployee(*bernd, QStringLiteral("NAME = 'Neumann'"));
    TypeNote(*anna, QStringLiteral("Notiz von A"));
    Save(*anna);
    for (const auto &message : messages.Messages())
        ADD_FAILURE() << message.Text().toStdString() << " | " << message.Details().toStdString();
    EXPECT_EQ(anna->Frame().ibdsMemo->State(), dsBrowse);
    EXPECT_EQ(StoredNotes(), QStringLiteral("Notiz von A"));
    // And the other's change goes through as well.
    bernd->Module()->ibtrWrite->CommitRetaining();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_PERSONAL where ID = 101 and NAME = 'Neumann'")), 1);

    // Bernd's first note, typed before Anna's was stored, joins it while
    // Anna holds the employee in turn.
    holdEmployee(*anna, QStringLiteral("VORNAME = 'Moritz'"));
    TypeNote(*bernd, QStringLiteral("Notiz von B"));
    Save(*bernd);
    for (const auto &message : messages.Messages())
        ADD_FAILURE() << message.Text().toStdString() << " | " << message.Details().toStdString();
    EXPECT_EQ(StoredNotes(), QStringLiteral("Notiz von B"));
    anna->Module()->ibtrWrite->CommitRetaining();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_PERSONAL where ID = 101 and VORNAME = 'Moritz'")), 1);
}

TEST_F(OfficeNoteTest, AFirstNoteWaitsForAMomentaryHoldOfTheMonthWhileTheWindowGoesOn)
{
    TypeNote(*anna, QStringLiteral("Notiz von A"));
    // Bernd's workstation holds the month's row for a moment, as his own
    // first-note save does; it lets go only when Anna's window works on
    // while her save waits.
    bernd->WriteUncommitted(QStringLiteral("update KVR_MONAT set ABRECHMONAT = ABRECHMONAT where ID = 72"));
    QTimer::singleShot(100, bernd->Module(), [this] { bernd->Module()->ibtrWrite->CommitRetaining(); });
    {
        const auto use = anna->Use();
        anna->Frame().actSpeichern->trigger();
    }
    for (const auto &message : messages.Messages())
        ADD_FAILURE() << message.Text().toStdString() << " | " << message.Details().toStdString();
    EXPECT_EQ(anna->Frame().ibdsMemo->State(), dsBrowse);
    EXPECT_EQ(StoredNotes(), QStringLiteral("Notiz von A"));
}

TEST_F(OfficeNoteTest, WhileARefusedFirstNoteIsToldAnotherWorkstationsFirstNoteOfTheMonthIsStored)
{
    {
        const auto use = bernd->Use();
        ASSERT_TRUE(bernd->ChoosePerson(QStringLiteral("1002")));
    }
    TypeNote(*bernd, QStringLiteral("Notiz von B"));
    TypeNote(*anna, QStringLiteral("Notiz von A"));
    // Anna's employee is deleted meanwhile: her save is refused, and Bernd
    // saves while she reads why.
    Exec({QStringLiteral("delete from KVR_PERSONAL where ID = 101")});
    bool berndSaved = false;
    messages.WhileShown = [&](const ScriptedMsgDlg::Message &) {
        if (std::exchange(berndSaved, true))
            return;
        Save(*bernd);
    };
    Save(*anna);
    messages.WhileShown = nullptr;
    ASSERT_EQ(messages.Messages().size(), 1u) << messages.Last().Text().toStdString();
    EXPECT_EQ(messages.Messages().front().Text(), QStringLiteral("Personalnummer ist nicht vorhanden"));
    EXPECT_EQ(anna->Frame().ibdsMemo->State(), dsInsert);
    EXPECT_EQ(bernd->Frame().ibdsMemo->State(), dsBrowse);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 102 and "
                                   "NACHRICHT = 'Notiz von B'")),
              1);
}

} // namespace
