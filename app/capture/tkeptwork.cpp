#include "app/capture/tkeptwork.h"

#include "app/capture/tframebewdat.h"

#include "app/capture/capturerow.h"
#include "app/start/tdmdaten.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tsavemark.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tfield.h"

#include <QMetaObject>

// Work typed while the server went away: kept aside when the connection is
// renewed, put back on top of the rows as they are stored now.

using namespace CaptureRow;

namespace {

const QString DeletedMeanwhile = QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht.");

// Sets the typed values of the fields Names into the current record (all of
// them, also those the clerk did not change).
void PutTyped(TDataSet &dataSet, const TKeptWork::TTyped &typed, const QStringList &names)
{
    for (const TKeptWork::TTypedValue &value : typed.Values) {
        if (names.contains(value.Name))
            dataSet.SetFieldValue(dataSet.FieldByName(value.Name), value.Value);
    }
}

} // namespace

TKeptWork::TKeptWork(TframeBewdat &frame)
    : FFrame(frame)
{
}

bool TKeptWork::RenewConnection()
{
    // What went back after the clerk was told waits for him.
    if (FSavesHeld)
        return false;
    // Checked once for a whole save: its later steps find a server gone
    // since by their own statements.
    if (FFrame.FConnectionChecked && !KeptWaiting())
        return true;
    if (dmDaten && !dmDaten->EnsureConnection())
        return false;
    if (!KeptWaiting())
        return true;
    // A renewal whose reopening failed: the kept work goes back now.
    try {
        ReopenKept();
    } catch (const Exception &e) {
        ShowDbError(e);
        return false;
    }
    return true;
}

bool TKeptWork::KeptWaiting() const
{
    return FKeptRow.State != dsBrowse || FKeptNote.State != dsBrowse;
}

void TKeptWork::KeepTyped()
{
    // An open dataset shows what the clerk sees and types into, also one
    // that outlived a lost connection: its record being edited is the work,
    // or nothing once he left it. A copy kept at a renewal that failed
    // stays while its dataset is closed.
    if (FFrame.ibdsBewegdaten->Active()) {
        FKeptRow = TKeptRecord::Take(*FFrame.ibdsBewegdaten);
        FKeptRowSave = FFrame.ibdsBewegdaten->UncertainSave();
    }
    if (FFrame.ibdsMemo->Active()) {
        FKeptNote = TKeptRecord::Take(*FFrame.ibdsMemo);
        FKeptNoteSave = FFrame.ibdsMemo->UncertainSave();
    }
}

void TKeptWork::ReopenKept()
{
    // Typed on while the connection was away: that goes back.
    KeepTyped();
    // What is on show stays aside until the rows and note are open again
    // with what was typed on top: should the server go again meanwhile, the
    // clerk goes on seeing it, and typing into it.
    TDataSet::TShown rows = FFrame.ibdsBewegdaten->TakeShown();
    TDataSet::TShown note = FFrame.ibdsMemo->TakeShown();
    try {
        PutBackKept();
    } catch (...) {
        FFrame.ibdsBewegdaten->ShowAgain(std::move(rows));
        FFrame.ibdsMemo->ShowAgain(std::move(note));
        throw;
    }
}

void TKeptWork::PutBackKept()
{
    // Rows and note as another workstation may have changed them meanwhile,
    // with what was typed on top. What is kept goes only once it is back:
    // a failure before keeps it for the next renewal.
    if (FFrame.FSwitch.OpenPersonalNr().isEmpty() || !FFrame.FSwitch.OpenBewegdaten(FFrame.FSwitch.OpenPersonalNr())) {
        if (!FFrame.FSwitch.OpenPersonalNr().isEmpty())
            InfoDlg(QStringLiteral("Personalnummer ist nicht vorhanden."));
        FFrame.FSwitch.ShowNoPerson();
        FKeptRow = TTyped();
        FKeptNote = TTyped();
        FKeptRowSave = FKeptNoteSave = 0;
        return;
    }
    QStringList told;
    bool held = PutBack(*FFrame.ibdsBewegdaten, FKeptRow, FKeptRowSave, QStringLiteral("KVR_BEWDAT"),
                        TypedRowFields(),
                        {QStringLiteral("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits gespeichert."),
                         QStringLiteral("Ein anderer Arbeitsplatz hat ihn inzwischen geändert.")},
                        told);
    FKeptRow = TTyped();
    FKeptRowSave = 0;
    held = PutBack(*FFrame.ibdsMemo, FKeptNote, FKeptNoteSave, QStringLiteral("KVR_BENACHRICHTIGUNGEN"),
                   {QStringLiteral("NACHRICHT")},
                   {QStringLiteral("Die Notiz wurde vor der Unterbrechung der Verbindung bereits gespeichert."),
                    QStringLiteral("Ein anderer Arbeitsplatz hat sie inzwischen geändert.")},
                   told)
           || held;
    FKeptNote = TTyped();
    FKeptNoteSave = 0;
    FFrame.FLookups.ShowLookupNames();
    if (told.contains(DeletedMeanwhile))
        ErrorDlg(told.join(QStringLiteral("\r\n")));
    else if (!told.isEmpty())
        InfoDlg(told.join(QStringLiteral("\r\n")));
    if (held)
        HoldSavesUntilSeen();
}

bool TKeptWork::PutBack(TIBDataSet &dataSet, TTyped &typed, qint64 saved, const QString &table,
                           const QStringList &compared, const TKeptTexts &texts, QStringList &told)
{
    if (typed.State == dsBrowse)
        return false;
    TSaveMark::TOutcome outcome = TSaveMark::TOutcome::NotStored;
    if (saved != 0 && typed.ID != 0)
        dmDaten->Read([&](TIBSQL &sql) { outcome = dmDaten->SaveMark().Outcome(sql, table, typed.ID, saved); });
    const bool located = typed.ID != 0 && dataSet.Locate(QStringLiteral("ID"), typed.ID);
    // Gone, stored or not: the clerk's values come back as a new record,
    // to be saved only when he saves them again.
    const auto asNew = [&] {
        told << DeletedMeanwhile;
        dataSet.Append();
        if (typed.State == dsInsert)
            typed.PutInto(dataSet, false);
        else
            PutTyped(dataSet, typed, compared);
        return true;
    };
    switch (outcome) {
    case TSaveMark::TOutcome::StoredUnchanged:
    case TSaveMark::TOutcome::StoredChanged:
        told << texts.Stored;
        if (outcome == TSaveMark::TOutcome::StoredChanged)
            told << texts.ChangedMeanwhile;
        // On show as it is stored now: what another workstation saved since
        // stays, and the clerk was told.
        return false;
    case TSaveMark::TOutcome::Deleted:
        return asNew();
    case TSaveMark::TOutcome::NotStored:
        break;
    }
    if (typed.State == dsInsert) {
        // Its key may have gone to another workstation's row since (a
        // crashed server forgets keys it handed out): it draws a new one.
        dataSet.Append();
        typed.PutInto(dataSet, false);
        return false;
    }
    if (!located)
        return asNew();
    // An edited record takes only what the clerk changed: the other fields
    // keep what is stored now.
    dataSet.Edit();
    typed.PutInto(dataSet, false);
    return false;
}

void TKeptWork::HoldSavesUntilSeen()
{
    // The clerk's action goes on after the box (a Ctrl+S would save the
    // note, a renewal inside a save the row again): it saves nothing more,
    // and his next action starts from what he has seen.
    FSavesHeld = true;
    QMetaObject::invokeMethod(&FFrame, [this] { FSavesHeld = false; }, Qt::QueuedConnection);
}
