// What became of a save whose answer was lost is read from the server, never
// guessed from the values: a new row, a changed row, a first note and a
// changed note, saved
// by Ctrl+S in the shown main window through a relay that loses the commit's
// answer (the commit went through) or cuts the connection before the commit
// reaches the server (it did not), while another workstation keeps the record
// as stored, changes the field the clerk typed, or deletes it. The next
// Ctrl+S, once the connection is made anew, tells the clerk which it was,
// keeps what he typed where it is not stored, and writes nothing he has not
// confirmed after being told.

#include "framework/edits/tdbmemo.h"
#include "framework/messages/dbrefusal.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/clerkinput.h"
#include "tests/support/loopbackrelay.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QTest>

namespace {

using MultiUser::TAtCommit;
using MultiUser::Workstation;

enum TKind { NewRow, ChangedRow, FirstNote, ChangedNote };
enum TBecame {
    Unchanged,
    ChangedMeanwhile,
    DeletedMeanwhile,
    NotStored,
    // Not stored, and the key it drew went to another workstation's row
    // (a crashed server forgets keys it handed out).
    NotStoredKeyTaken,
};

struct TCase
{
    const char *name;
    TKind kind;
    TBecame became;
};

bool IsNote(TKind kind)
{
    return kind == FirstNote || kind == ChangedNote;
}

const QString Note = QStringLiteral("Krank vom 10.02. bis 12.02.");
const QString OtherNote = QStringLiteral("Krank bis 14.02.");
const QString EarlierNote = QStringLiteral("Urlaub ab 17.02.");

class OfficeSaveOutcomeTest : public MultiUser::ServerTest, public ::testing::WithParamInterface<TCase>
{
protected:
    // No rows and notes; for a changed row, row 9001 of employee 1001 with
    // 8 hours; for a changed note, his note of the month.
    void Prepare(TKind kind) const
    {
        Exec({QStringLiteral("delete from KVR_BEWDAT"), QStringLiteral("delete from KVR_BENACHRICHTIGUNGEN")});
        if (kind == ChangedRow)
            Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                                 "KOSTENSTELLE, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                                 "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT, GEAENDERT) values (9001, 101, 72, "
                                 "'2014-02-03', '2014-02-07', 51, 81, 1, 8, 12.5, 0, 0, 5, 0, '2014-02-10 08:00')")});
        if (kind == ChangedNote)
            Exec({QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, NACHRICHT) "
                                 "values (9101, 101, 72, '%1')")
                      .arg(EarlierNote)});
    }

    // The work of Kind typed for employee 1001: a new row (Ctrl+N) or a
    // change of row 9001 ("Bearbeiten") to 7.5 hours, the first note, or
    // his note of the month typed over (all of it selected by keys).
    static void TypeWork(Workstation &workstation, TKind kind)
    {
        TframeBewdat &frame = workstation.Frame();
        switch (kind) {
        case NewRow:
            clerk::Key(Qt::Key_N, Qt::ControlModifier, &workstation.Main());
            ASSERT_EQ(workstation.Rows().State(), dsInsert);
            workstation.F("ANFANGSDATUM")->SetAsVariant(QDate(2014, 2, 1));
            workstation.F("ENDDATUM")->SetAsVariant(QDate(2014, 2, 28));
            workstation.F("KSTNUMMER")->SetAsString(QStringLiteral("100"));
            workstation.F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
            workstation.F("VERGUETUNG")->SetAsFloat(12.5);
            workstation.F("ARBEITSSTUNDEN")->SetAsFloat(7.5);
            break;
        case ChangedRow:
            Workstation::Press(frame.actBearbeiten);
            workstation.Rows().Edit();
            workstation.F("ARBEITSSTUNDEN")->SetAsFloat(7.5);
            break;
        case FirstNote:
            frame.memoInfo->setFocus();
            QTest::keyClicks(frame.memoInfo, Note);
            break;
        case ChangedNote:
            ASSERT_EQ(frame.memoInfo->toPlainText(), EarlierNote);
            frame.memoInfo->setFocus();
            QTest::keyClick(frame.memoInfo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(frame.memoInfo, Note);
            ASSERT_EQ(frame.memoInfo->toPlainText(), Note);
            break;
        }
    }

    // What the other workstation does meanwhile to the record of Kind,
    // whose key is Key.
    static QString Meanwhile(TKind kind, TBecame became, qint64 key)
    {
        const bool note = IsNote(kind);
        switch (became) {
        case NotStoredKeyTaken:
            return QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                                  "KOSTENSTELLE, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                                  "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT) values (%1, 102, 72, '2014-02-03', "
                                  "'2014-02-07', 51, 81, 1, 4, 12.5, 0, 0, 5, 0)")
                .arg(key);
        case ChangedMeanwhile:
            return note ? QStringLiteral("update KVR_BENACHRICHTIGUNGEN set NACHRICHT = '%1'").arg(OtherNote)
                        : QStringLiteral("update KVR_BEWDAT set ARBEITSSTUNDEN = 9");
        case DeletedMeanwhile:
            return note ? QStringLiteral("delete from KVR_BENACHRICHTIGUNGEN") : QStringLiteral("delete from KVR_BEWDAT");
        case Unchanged:
        case NotStored:
            break;
        }
        return QString();
    }

    // The records of Kind holding what the clerk typed (Other: what the
    // other workstation wrote).
    qint64 StoredWith(TKind kind, bool other) const
    {
        if (IsNote(kind))
            return Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 101 and "
                                        "ABRECHNUNGSMONATID = 72 and NACHRICHT = '%1'")
                             .arg(other ? OtherNote : Note));
        return Value(QStringLiteral("select count(*) from KVR_BEWDAT where PERSONALNUMMER = 101 and ARBEITSSTUNDEN = %1")
                         .arg(other ? QStringLiteral("9") : QStringLiteral("7.5")));
    }

    qint64 Count(TKind kind) const
    {
        return Value(IsNote(kind) ? QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN")
                                  : QStringLiteral("select count(*) from KVR_BEWDAT"));
    }

    // What the frame shows of the record of Kind.
    static QString Shown(Workstation &workstation, TKind kind)
    {
        return IsNote(kind) ? workstation.Frame().memoInfo->toPlainText()
                            : QString::number(workstation.F("ARBEITSSTUNDEN")->AsFloat());
    }
};

TEST_P(OfficeSaveOutcomeTest, TheClerkIsToldWhatBecameOfASaveWhoseAnswerWasLost)
{
    const TCase &c = GetParam();
    const bool note = IsNote(c.kind);
    const QString stored = note ? QStringLiteral("Die Notiz wurde vor der Unterbrechung der Verbindung bereits gespeichert.")
                                : QStringLiteral("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits "
                                                 "gespeichert.");
    const QString changed = note ? QStringLiteral("Ein anderer Arbeitsplatz hat sie inzwischen geändert.")
                                 : QStringLiteral("Ein anderer Arbeitsplatz hat ihn inzwischen geändert.");
    const QString deleted = QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht.");
    const QString typed = note ? Note : QStringLiteral("7.5");
    const QString other = note ? OtherNote : QStringLiteral("9");

    Prepare(c.kind);
    ScriptedMsgDlg messages;
    LoopbackRelay relay(server->Port());
    ASSERT_NE(relay.Port(), 0);
    const auto workstation = NewWorkstation(QStringLiteral("clerk"), relay);
    const auto use = workstation->Use();
    TfrmMain &main = workstation->Main();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const auto ctrlS = [&main] { clerk::Key(Qt::Key_S, Qt::ControlModifier, &main); };
    ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
    ASSERT_NO_FATAL_FAILURE(TypeWork(*workstation, c.kind));
    TIBDataSet &record = note ? *workstation->Frame().ibdsMemo : workstation->Rows();
    const TDataSetState typedState = record.State();

    // The commit's answer is lost after the server stored the work, or the
    // commit never reaches the server.
    {
        TAtCommit failing(*workstation, [&] {
            if (c.became == NotStored || c.became == NotStoredKeyTaken)
                relay.CutAtFirstBurstOver(0, {});
            else
                relay.LoseNextAnswer();
        });
        ctrlS();
        ASSERT_TRUE(failing.Done);
    }
    ASSERT_TRUE(relay.Failed());
    const QStringList lost = messages.TakeTexts();
    ASSERT_FALSE(lost.isEmpty());
    EXPECT_EQ(lost.front(), DbRefusalText(TDbRefusal::ConnectionLost));
    EXPECT_EQ(record.State(), typedState);
    const bool notStored = c.became == NotStored || c.became == NotStoredKeyTaken;
    EXPECT_EQ(StoredWith(c.kind, false), notStored ? 0 : 1);
    const qint64 key = record.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    if (c.became == NotStoredKeyTaken) {
        ASSERT_NE(key, 0) << "the key was drawn before the commit";
    }
    if (const QString meanwhile = Meanwhile(c.kind, c.became, key); !meanwhile.isEmpty())
        Exec({meanwhile});

    ctrlS();
    const QStringList told = messages.TakeTexts();
    switch (c.became) {
    case Unchanged:
        EXPECT_EQ(told, QStringList{stored});
        EXPECT_EQ(record.State(), dsBrowse);
        EXPECT_EQ(Shown(*workstation, c.kind), typed);
        EXPECT_EQ(StoredWith(c.kind, false), 1);
        EXPECT_EQ(Count(c.kind), 1);
        break;
    case ChangedMeanwhile:
        // Told, and nothing written over the other clerk's value.
        EXPECT_EQ(told, QStringList{stored + QStringLiteral("\r\n") + changed});
        EXPECT_EQ(record.State(), dsBrowse);
        EXPECT_EQ(Shown(*workstation, c.kind), other);
        EXPECT_EQ(StoredWith(c.kind, true), 1);
        EXPECT_EQ(StoredWith(c.kind, false), 0);
        EXPECT_EQ(Count(c.kind), 1);
        break;
    case DeletedMeanwhile:
        // Told; what he typed stays on show as new, stored only when he
        // saves it again.
        EXPECT_EQ(told, QStringList{deleted});
        EXPECT_EQ(record.State(), dsInsert);
        EXPECT_EQ(Shown(*workstation, c.kind), typed);
        EXPECT_EQ(Count(c.kind), 0);
        ctrlS();
        EXPECT_EQ(messages.TakeTexts(), QStringList());
        EXPECT_EQ(record.State(), dsBrowse);
        EXPECT_EQ(StoredWith(c.kind, false), 1);
        EXPECT_EQ(Count(c.kind), 1);
        break;
    case NotStored:
    case NotStoredKeyTaken:
        // The clerk's Ctrl+S stores it now, once, under a key of its own.
        EXPECT_EQ(told, QStringList());
        EXPECT_EQ(record.State(), dsBrowse);
        EXPECT_EQ(Shown(*workstation, c.kind), typed);
        EXPECT_EQ(StoredWith(c.kind, false), 1);
        EXPECT_EQ(Count(c.kind), c.became == NotStoredKeyTaken ? 2 : 1);
        break;
    }

    // The next row goes as any other.
    const qint64 rows = Value(QStringLiteral("select count(*) from KVR_BEWDAT"));
    EXPECT_TRUE(workstation->CaptureRow(3, {}, ctrlS));
    EXPECT_EQ(messages.TakeTexts(), QStringList());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), rows + 1);
}

const TCase Cases[] = {
    {"NewRowUnchanged", NewRow, Unchanged},
    {"NewRowChangedByAnother", NewRow, ChangedMeanwhile},
    {"NewRowDeletedByAnother", NewRow, DeletedMeanwhile},
    {"NewRowNotStored", NewRow, NotStored},
    {"NewRowNotStoredItsKeyTakenByAnother", NewRow, NotStoredKeyTaken},
    {"ChangedRowUnchanged", ChangedRow, Unchanged},
    {"ChangedRowChangedByAnother", ChangedRow, ChangedMeanwhile},
    {"ChangedRowDeletedByAnother", ChangedRow, DeletedMeanwhile},
    {"ChangedRowNotStored", ChangedRow, NotStored},
    {"NoteUnchanged", FirstNote, Unchanged},
    {"NoteChangedByAnother", FirstNote, ChangedMeanwhile},
    {"NoteDeletedByAnother", FirstNote, DeletedMeanwhile},
    {"NoteNotStored", FirstNote, NotStored},
    {"ChangedNoteUnchanged", ChangedNote, Unchanged},
    {"ChangedNoteChangedByAnother", ChangedNote, ChangedMeanwhile},
    {"ChangedNoteDeletedByAnother", ChangedNote, DeletedMeanwhile},
    {"ChangedNoteNotStored", ChangedNote, NotStored},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, OfficeSaveOutcomeTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase> &param) { return std::string(param.param.name); });

} // namespace
