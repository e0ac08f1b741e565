// The server goes away after a save has written its row or note and before
// the commit: the clerk is told, what he typed stays in the frame in the
// state it had, and once the server is back, saving again (which connects
// anew) stores it, once; the key the lost save drew is never handed to
// another row. When the commit went through and only its answer was lost,
// the clerk is told the work is stored, and it is not stored twice. A second
// failure while the save connects anew keeps what was typed as well.

#include "framework/edits/tdbmemo.h"
#include "framework/messages/dbrefusal.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/loopbackrelay.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QTest>

namespace {

using MultiUser::TAtCommit;
using MultiUser::Workstation;

enum TKind { NewRow, ChangedRow, NewNote };

const QString Note = QStringLiteral("Krank vom 10.02. bis 12.02.");

class OfficeCommitLostTest : public MultiUser::ServerTest
{
protected:
    // No rows and notes; for a changed row, row 9001 of employee 1001 with
    // 8 hours.
    void Prepare(TKind kind) const
    {
        Exec({QStringLiteral("delete from KVR_BEWDAT"), QStringLiteral("delete from KVR_BENACHRICHTIGUNGEN")});
        if (kind == ChangedRow)
            Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                                 "KOSTENSTELLE, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                                 "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT, GEAENDERT) values (9001, 101, 72, "
                                 "'2014-02-03', '2014-02-07', 51, 81, 1, 8, 12.5, 0, 0, 5, 0, '2014-02-10 08:00')")});
    }

    // Employee 1001 chosen and the work of Kind typed: a new row or a
    // change of row 9001 to 7.5 hours, or the first note.
    static void TypeWork(Workstation &workstation, TKind kind)
    {
        TframeBewdat &frame = workstation.Frame();
        switch (kind) {
        case NewRow:
            Workstation::Press(frame.actAnlegen);
            ASSERT_EQ(workstation.Rows().State(), dsInsert);
            workstation.F("ANFANGSDATUM")->SetAsVariant(QDate(2014, 2, 1));
            workstation.F("ENDDATUM")->SetAsVariant(QDate(2014, 2, 28));
            workstation.F("KSTNUMMER")->SetAsString(QStringLiteral("100"));
            workstation.F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
            workstation.F("VERGUETUNG")->SetAsFloat(12.5);
            workstation.F("ARBEITSSTUNDEN")->SetAsFloat(7.5);
            break;
        case ChangedRow:
            workstation.Rows().Edit();
            workstation.F("ARBEITSSTUNDEN")->SetAsFloat(7.5);
            break;
        case NewNote:
            frame.memoInfo->setFocus();
            QTest::keyClicks(frame.memoInfo, Note);
            break;
        }
    }

    // A workstation with employee 1001 chosen and the work of Kind typed;
    // connected through Relay when given.
    std::unique_ptr<Workstation> WorkTyped(TKind kind, const LoopbackRelay *relay = nullptr) const
    {
        Prepare(kind);
        auto workstation =
            relay ? NewWorkstation(QStringLiteral("clerk"), *relay) : NewWorkstation(QStringLiteral("clerk"));
        const auto use = workstation->Use();
        EXPECT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
        TypeWork(*workstation, kind);
        return workstation;
    }

    // What the work of Kind stores, as the server holds it.
    qint64 Stored(TKind kind) const
    {
        return kind == NewNote ? Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = "
                                                      "101 and ABRECHNUNGSMONATID = 72 and NACHRICHT = '%1'")
                                           .arg(Note))
                               : Value(QStringLiteral("select count(*) from KVR_BEWDAT where PERSONALNUMMER = 101 and "
                                                      "ARBEITSSTUNDEN = 7.5 and VERGUETUNG = 12.5"));
    }

    // The number of notes, or of rows.
    qint64 Count(TKind kind) const
    {
        return Value(kind == NewNote ? QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN")
                                     : QStringLiteral("select count(*) from KVR_BEWDAT"));
    }

    // The next new row is saved without a word, under a key of its own.
    void NextRowIsSaved(Workstation &workstation, ScriptedMsgDlg &messages) const
    {
        const qint64 before = Value(QStringLiteral("select count(*) from KVR_BEWDAT"));
        EXPECT_TRUE(workstation.CaptureRow(3));
        NoMessages(messages);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), before + 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT where ARBEITSSTUNDEN = 3")), 1);
    }

    static void NoMessages(ScriptedMsgDlg &messages)
    {
        for (const auto &message : messages.Messages())
            ADD_FAILURE() << message.Text().toStdString() << " | " << message.Details().toStdString();
        messages.Clear();
    }

    static QString Lost() { return DbRefusalText(TDbRefusal::ConnectionLost); }
};

TEST_F(OfficeCommitLostTest, WhatWasTypedStaysWhenTheCommitFailsAndIsStoredOnceTheServerIsBack)
{
    struct Case
    {
        const char *name;
        TKind kind;
        TDataSetState typedState; // of the row or the note
    };
    const Case cases[] = {
        {"a new row", NewRow, dsInsert},
        {"a changed row", ChangedRow, dsEdit},
        {"a first note", NewNote, dsInsert},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMsgDlg messages;
        const auto workstation = WorkTyped(c.kind);
        const auto use = workstation->Use();
        TframeBewdat &frame = workstation->Frame();
        TIBDataSet &typed = c.kind == NewNote ? *frame.ibdsMemo : workstation->Rows();

        {
            TAtCommit kill(*workstation, [this] { ASSERT_TRUE(server->Kill()); });
            Workstation::Press(frame.actSpeichern);
            ASSERT_TRUE(kill.Done);
        }
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_EQ(messages.Messages().front().Text(), Lost());
        EXPECT_EQ(typed.State(), c.typedState);
        if (c.kind == NewNote)
            EXPECT_EQ(typed.FieldByName(QStringLiteral("NACHRICHT"))->AsString(), Note);
        else
            EXPECT_EQ(workstation->F("ARBEITSSTUNDEN")->AsFloat(), 7.5);

        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
        messages.Clear();
        Workstation::Press(frame.actSpeichern);
        NoMessages(messages);
        EXPECT_EQ(typed.State(), dsBrowse);
        EXPECT_EQ(Stored(c.kind), 1);
        EXPECT_EQ(Count(c.kind), 1);
        // The grid shows what is stored, the row once.
        EXPECT_EQ(workstation->Rows().RecordCount(), c.kind == NewNote ? 0 : 1);

        // The server forgot the generator's steps that no commit followed.
        NextRowIsSaved(*workstation, messages);
    }
}

TEST_F(OfficeCommitLostTest, ASaveWhoseCommitWentThroughButWhoseAnswerWasLostIsToldStoredAndNotStoredTwice)
{
    struct Case
    {
        const char *name;
        TKind kind;
        // What another workstation changes of it before the clerk saves
        // again; empty for nothing.
        QString meanwhile;
        QString told;
        // What the server then holds: one row or note, as stored meanwhile.
        QString holds;
    };
    const QString rowStored =
        QStringLiteral("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits gespeichert.");
    const QString rowChanged = rowStored + QStringLiteral("\r\nEin anderer Arbeitsplatz hat ihn inzwischen geändert.");
    const QString noteStored =
        QStringLiteral("Die Notiz wurde vor der Unterbrechung der Verbindung bereits gespeichert.");
    const QString vergutung99 = QStringLiteral("update KVR_BEWDAT set VERGUETUNG = 99");
    const QString rowAsTyped = QStringLiteral("select count(*) from KVR_BEWDAT where ARBEITSSTUNDEN = 7.5 and "
                                              "VERGUETUNG = 12.5");
    const QString rowWith99 = QStringLiteral("select count(*) from KVR_BEWDAT where ARBEITSSTUNDEN = 7.5 and "
                                             "VERGUETUNG = 99");
    const Case cases[] = {
        {"a new row", NewRow, QString(), rowStored, rowAsTyped},
        {"a changed row", ChangedRow, QString(), rowStored, rowAsTyped},
        {"a first note", NewNote, QString(), noteStored,
         QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where NACHRICHT = '%1'").arg(Note)},
        {"a new row changed by another workstation", NewRow, vergutung99, rowChanged, rowWith99},
        {"a changed row changed by another workstation", ChangedRow, vergutung99, rowChanged, rowWith99},
        {"a first note changed by another workstation", NewNote,
         QStringLiteral("update KVR_BENACHRICHTIGUNGEN set NACHRICHT = 'Krank bis 14.02.'"),
         noteStored + QStringLiteral("\r\nEin anderer Arbeitsplatz hat sie inzwischen geändert."),
         QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where NACHRICHT = 'Krank bis 14.02.'")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMsgDlg messages;
        LoopbackRelay relay(server->Port());
        ASSERT_NE(relay.Port(), 0);
        const auto workstation = WorkTyped(c.kind, &relay);
        const auto use = workstation->Use();
        TframeBewdat &frame = workstation->Frame();
        TIBDataSet &typed = c.kind == NewNote ? *frame.ibdsMemo : workstation->Rows();

        // The commit reaches the server, which stores the work; its answer
        // never reaches the workstation, whose connection is cut.
        {
            TAtCommit lost(*workstation, [&relay] { relay.LoseNextAnswer(); });
            Workstation::Press(frame.actSpeichern);
            ASSERT_TRUE(lost.Done);
        }
        ASSERT_TRUE(relay.Failed());
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_EQ(messages.Messages().front().Text(), Lost());
        messages.Clear();
        EXPECT_EQ(Stored(c.kind), 1) << "the commit went through";
        if (!c.meanwhile.isEmpty())
            Exec({c.meanwhile});

        Workstation::Press(frame.actSpeichern);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), c.told);
        messages.Clear();
        EXPECT_EQ(typed.State(), dsBrowse);
        EXPECT_EQ(Value(c.holds), 1);
        EXPECT_EQ(Count(c.kind), 1);

        NextRowIsSaved(*workstation, messages);
    }
}

TEST_F(OfficeCommitLostTest, ASecondFailureWhileTheSaveConnectsAnewKeepsTheTypedRowAndNote)
{
    ScriptedMsgDlg messages;
    const auto workstation = WorkTyped(NewRow);
    const auto use = workstation->Use();
    TframeBewdat &frame = workstation->Frame();
    ASSERT_NO_FATAL_FAILURE(TypeWork(*workstation, NewNote));

    ASSERT_TRUE(server->Kill());
    Workstation::Press(frame.actSpeichern);
    ASSERT_FALSE(messages.Messages().empty());
    // One Ctrl+S for the row and the note, one box.
    EXPECT_EQ(messages.Messages().size(), 1u);
    for (const auto &message : messages.Messages())
        EXPECT_EQ(message.Text(), Lost());
    messages.Clear();

    // Back, and gone again at the first commit of the next save, while it
    // connects anew.
    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
    {
        TAtCommit kill(*workstation, [this] { ASSERT_TRUE(server->Kill()); });
        Workstation::Press(frame.actSpeichern);
        ASSERT_TRUE(kill.Done);
    }
    ASSERT_FALSE(messages.Messages().empty());
    for (const auto &message : messages.Messages())
        EXPECT_EQ(message.Text(), Lost()) << message.Details().toStdString();
    messages.Clear();
    EXPECT_TRUE(frame.actSpeichern->isEnabled());

    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
    Workstation::Press(frame.actSpeichern);
    NoMessages(messages);
    EXPECT_EQ(workstation->Rows().State(), dsBrowse);
    EXPECT_EQ(frame.ibdsMemo->State(), dsBrowse);
    EXPECT_EQ(Stored(NewRow), 1);
    EXPECT_EQ(Count(NewRow), 1);
    EXPECT_EQ(Stored(NewNote), 1);
    EXPECT_EQ(Count(NewNote), 1);
    EXPECT_EQ(frame.memoInfo->toPlainText(), Note);
}

} // namespace
