#include "app/capture/tcapturenote.h"

#include "app/capture/tframebewdat.h"

#include "app/capture/capturerow.h"
#include "app/masterdata/tfrmvorlagen.h"
#include "app/mainwindow/tfrmmain.h"
#include "framework/edits/tdbmemo.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tfield.h"

#include <QTextCursor>

using namespace CaptureRow;

namespace {

const QString NoteSavedElsewhere = QStringLiteral(
    "Eine Notiz dieses Monats wird gerade an einem anderen Arbeitsplatz gespeichert. Bitte speichern Sie erneut.");
// About a second in all for another workstation's note save to end.
constexpr int NoteLockAttempts = 20;
constexpr int NoteLockPause = 50;

} // namespace

TCaptureNote::TCaptureNote(TframeBewdat &frame, TfrmMain &main)
    : FFrame(frame)
    , FMain(main)
{
}

bool TCaptureNote::NotePending() const
{
    return Changed(*FFrame.ibdsMemo, *FFrame.dsMemo) || FFrame.FKept.NoteModified();
}

bool TCaptureNote::PostNote()
{
    if (FFrame.FKept.KeptWaiting() && !FFrame.RenewConnection())
        return false;
    if (!FFrame.ibdsMemo->Active() || !FFrame.ibdsMemo->Editing())
        return true;
    if (!WriteControls(*FFrame.ibdsMemo))
        return false;
    // Notes are exported and keep employee and month from being deleted:
    // an empty one is never inserted.
    const bool emptyNew = FFrame.ibdsMemo->State() == dsInsert
                          && FFrame.ibdsMemo->FieldByName(QStringLiteral("NACHRICHT"))->AsString().trimmed().isEmpty();
    if (!FFrame.ibdsMemo->Modified() || emptyNew) {
        FFrame.ibdsMemo->Cancel();
        return true;
    }
    if (!FFrame.RenewConnection())
        return false;
    if (!FFrame.ibdsMemo->Editing())
        return true;
    if (!JoinStoredNote())
        return false;
    // A refused save lets go of the month's lock before the clerk reads
    // why: no other workstation's first note waits for his answer.
    try {
        FFrame.ibdsMemo->Post();
        return true;
    } catch (const EAbort &) {
        ReleaseNoteLock();
    } catch (const Exception &e) {
        ReleaseNoteLock();
        ShowDbError(e);
    }
    return false;
}

bool TCaptureNote::JoinStoredNote()
{
    if (FFrame.ibdsMemo->State() != dsInsert)
        return true;
    const qint64 personalID = FFrame.FSwitch.GetPersonalID(FFrame.FSwitch.OpenPersonalNr());
    qint64 stored = 0;
    try {
        TIBSQL sql;
        sql.SetDatabase(FFrame.ibdsMemo->Database());
        sql.SetTransaction(FFrame.ibdsMemo->Transaction());
        LockNoteMonth(sql);
        sql.SetSQL(QStringLiteral("SELECT ID FROM KVR_BENACHRICHTIGUNGEN WHERE PERSONALID = :PERSONALID AND "
                                  "ABRECHNUNGSMONATID = :ABRECHNUNGSMONATID ORDER BY ID ROWS 1"));
        sql.ParamByName(QStringLiteral("PERSONALID")).SetAsInt64(personalID);
        sql.ParamByName(QStringLiteral("ABRECHNUNGSMONATID")).SetAsInt64(FMain.AbrMonatID());
        sql.ExecQuery();
        if (!sql.Eof())
            stored = sql.Field(0).AsInt64();
        sql.Close();
    } catch (const Exception &e) {
        // A lock conflict: another workstation is saving a first note of
        // this month right now and did not finish within the wait.
        ShowDbError(e, DbRefusalOf(e) == TDbRefusal::LockConflict ? NoteSavedElsewhere : QString());
        return false;
    }
    if (stored == 0)
        return true;
    TField *nachricht = FFrame.ibdsMemo->FieldByName(QStringLiteral("NACHRICHT"));
    const QString typed = nachricht->AsString();
    FFrame.ibdsMemo->Cancel();
    FFrame.ibdsMemo->Close();
    FFrame.ibdsMemo->Open();
    if (FFrame.ibdsMemo->Locate(QStringLiteral("ID"), stored))
        FFrame.ibdsMemo->Edit();
    else
        FFrame.ibdsMemo->Append();
    nachricht->SetAsString(typed);
    return true;
}

void TCaptureNote::LockNoteMonth(TIBSQL &sql)
{
    // The month's row is taken by the first-note saves alone (the month
    // dialog changes it in a moment and nothing holds it longer), so a save
    // waits only for another one under way, never for a clerk who keeps an
    // employee open in his dialog or an import that waits at its question.
    // The write transaction does not wait for locks: a short wait here.
    sql.SetSQL(QStringLiteral("SELECT ID FROM KVR_MONAT WHERE ID = :ID WITH LOCK"));
    RetryWhileLocked(
        [&] {
            try {
                sql.ParamByName(QStringLiteral("ID")).SetAsInt64(FMain.AbrMonatID());
                sql.ExecQuery();
                sql.Close();
            } catch (const Exception &) {
                sql.Close();
                throw;
            }
        },
        NoteLockAttempts, NoteLockPause);
}

bool TCaptureNote::ReleaseNoteLock()
{
    TIBTransaction *transaction = FFrame.ibdsMemo->Transaction();
    if (transaction->InTransaction()) {
        try {
            transaction->RollbackRetaining();
        } catch (const Exception &) {
            // The connection is lost, and the server lets go of its locks.
        }
    }
    return false;
}

void TCaptureNote::actVorlageExecute()
{
    if (!FFrame.RenewConnection() || !FFrame.ibdsMemo->Active())
        return;
    // The template goes after what the memo shows, typed text included.
    if (FFrame.ibdsMemo->Editing() && !WriteControls(*FFrame.ibdsMemo))
        return;
    TField *nachricht = FFrame.ibdsMemo->FieldByName(QStringLiteral("NACHRICHT"));
    const QString note = nachricht->AsString();
    TfrmVorlagen vorlagen(FMain);
    if (!vorlagen.SelectVorlage())
        return;
    const QString name = vorlagen.SelectedBezeichnung();
    const QString text = vorlagen.SelectedText();
    if (name.isEmpty() || text.isEmpty())
        return;
    const QString crlf = QStringLiteral("\r\n");
    QString neu = name + crlf + crlf + text;
    if (!note.isEmpty())
        neu = note + crlf + QString(39, QLatin1Char('-')) + crlf + neu;
    if (!FFrame.ibdsMemo->Editing())
        FFrame.ibdsMemo->Edit();
    nachricht->SetAsString(neu.left(1024));
    QTextCursor cursor = FFrame.memoInfo->textCursor();
    cursor.movePosition(QTextCursor::End);
    FFrame.memoInfo->setTextCursor(cursor);
    if (FFrame.memoInfo->isVisible())
        FFrame.memoInfo->setFocus(Qt::OtherFocusReason);
}

void TCaptureNote::ibdsMemoBeforePost()
{
    const qint64 personalID = FFrame.FSwitch.GetPersonalID(FFrame.FSwitch.OpenPersonalNr());
    // Another workstation deleted the employee meanwhile: the note stays
    // typed, as a row of his does.
    if (personalID == 0) {
        // No other workstation's first note waits while the box does.
        ReleaseNoteLock();
        ErrorDlg(QStringLiteral("Personalnummer ist nicht vorhanden"));
        Abort();
    }
    FFrame.ibdsMemo->FieldByName(QStringLiteral("PERSONALID"))->SetAsLargeInt(personalID);
    FFrame.ibdsMemo->FieldByName(QStringLiteral("ABRECHNUNGSMONATID"))->SetAsLargeInt(FMain.AbrMonatID());
    FFrame.ibdsMemo->FieldByName(QStringLiteral("ART"))->SetAsString(QStringLiteral("Aufgabe"));
}
