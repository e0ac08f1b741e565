// The server goes away after a save has written its row or note and before
// the commit: the clerk is told, what he typed stays in the frame in the
// state it had, and once the server is back, saving again (which connects
// anew) stores it, once.

#include "framework/edits/tdbmemo.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QTest>

namespace {

using MultiUser::Workstation;

class OfficeCommitLostTest : public MultiUser::ServerTest
{
protected:
    // Kills the server when the workstation's write transaction is about to
    // commit, once, while it lives.
    class TKillAtCommit
    {
    public:
        TKillAtCommit(Workstation &workstation, TestServer::Instance &server)
        {
            FConnection = QObject::connect(workstation.Module()->ibtrWrite, &TIBTransaction::Committing, [this, &server] {
                if (!Killed)
                    Killed = server.Kill();
            });
        }
        ~TKillAtCommit() { QObject::disconnect(FConnection); }
        TKillAtCommit(const TKillAtCommit &) = delete;
        TKillAtCommit &operator=(const TKillAtCommit &) = delete;

        bool Killed = false;

    private:
        QMetaObject::Connection FConnection;
    };
};

TEST_F(OfficeCommitLostTest, WhatWasTypedStaysWhenTheCommitFailsAndIsStoredOnceTheServerIsBack)
{
    enum TKind { NewRow, ChangedRow, NewNote };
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
    const QString note = QStringLiteral("Krank vom 10.02. bis 12.02.");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Exec({QStringLiteral("delete from KVR_BEWDAT"), QStringLiteral("delete from KVR_BENACHRICHTIGUNGEN")});
        if (c.kind == ChangedRow)
            Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                                 "KOSTENSTELLE, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                                 "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT, GEAENDERT) values (9001, 101, 72, "
                                 "'2014-02-03', '2014-02-07', 51, 81, 1, 8, 12.5, 0, 0, 5, 0, '2014-02-10 08:00')")});
        ScriptedMsgDlg messages;
        const auto workstation = NewWorkstation(QStringLiteral("clerk"));
        const auto use = workstation->Use();
        TframeBewdat &frame = workstation->Frame();
        ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
        TIBDataSet &typed = c.kind == NewNote ? *frame.ibdsMemo : workstation->Rows();
        switch (c.kind) {
        case NewRow:
            Workstation::Press(frame.actAnlegen);
            ASSERT_EQ(workstation->Rows().State(), dsInsert);
            workstation->F("ANFANGSDATUM")->SetAsVariant(QDate(2014, 2, 1));
            workstation->F("ENDDATUM")->SetAsVariant(QDate(2014, 2, 28));
            workstation->F("KSTNUMMER")->SetAsString(QStringLiteral("100"));
            workstation->F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
            workstation->F("VERGUETUNG")->SetAsFloat(12.5);
            break;
        case ChangedRow:
            workstation->Rows().Edit();
            break;
        case NewNote:
            frame.memoInfo->setFocus();
            QTest::keyClicks(frame.memoInfo, note);
            break;
        }
        if (c.kind != NewNote)
            workstation->F("ARBEITSSTUNDEN")->SetAsFloat(7.5);

        {
            TKillAtCommit kill(*workstation, *server);
            Workstation::Press(frame.actSpeichern);
            ASSERT_TRUE(kill.Killed);
        }
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_EQ(messages.Messages().front().Text(), QStringLiteral("Es ist ein Fehler aufgetreten."));
        EXPECT_EQ(typed.State(), c.typedState);
        if (c.kind == NewNote)
            EXPECT_EQ(typed.FieldByName(QStringLiteral("NACHRICHT"))->AsString(), note);
        else
            EXPECT_EQ(workstation->F("ARBEITSSTUNDEN")->AsFloat(), 7.5);

        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
        messages.Clear();
        Workstation::Press(frame.actSpeichern);
        for (const auto &message : messages.Messages())
            ADD_FAILURE() << message.Text().toStdString() << " | " << message.Details().toStdString();
        EXPECT_EQ(typed.State(), dsBrowse);
        if (c.kind == NewNote) {
            EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 101 and "
                                           "ABRECHNUNGSMONATID = 72 and NACHRICHT = '%1'")
                                .arg(note)),
                      1);
            EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN")), 1);
        } else {
            EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT where PERSONALNUMMER = 101 and "
                                           "ARBEITSSTUNDEN = 7.5 and VERGUETUNG = 12.5")),
                      1);
            EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), 1);
        }
        // The grid shows what is stored, the row once.
        EXPECT_EQ(workstation->Rows().RecordCount(), c.kind == NewNote ? 0 : 1);
    }
}

} // namespace
