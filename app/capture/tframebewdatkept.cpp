#include "app/capture/tframebewdat.h"

#include "app/capture/capturerow.h"
#include "app/start/tdmdaten.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tfield.h"

#include <algorithm>

// Work typed while the server went away: kept aside when the connection is
// renewed, put back on top of the rows as they are stored now.

using namespace CaptureRow;

namespace {

// Whether the current record holds every Compared field as Typed has it;
// with ChangedOnly, every one the clerk changed.
bool StoredAsTyped(const TDataSet &dataSet, const TframeBewdat::TTyped &typed, const QStringList &compared,
                   bool changedOnly)
{
    for (const TframeBewdat::TTypedValue &value : typed.Values) {
        if (!compared.contains(value.Name) || (changedOnly && value.Value == value.Read))
            continue;
        if (dataSet.GetFieldValue(dataSet.FieldByName(value.Name)) != value.Value)
            return false;
    }
    return true;
}

// Whether the clerk changed a field of Compared from what was read.
bool ChangedByClerk(const TframeBewdat::TTyped &typed, const QStringList &compared)
{
    return std::any_of(typed.Values.begin(), typed.Values.end(), [&compared](const TframeBewdat::TTypedValue &value) {
        return compared.contains(value.Name) && value.Value != value.Read;
    });
}

// The typed value of a field; null when it was not kept.
TFieldValue TypedValue(const TframeBewdat::TTyped &typed, const QString &name)
{
    for (const TframeBewdat::TTypedValue &value : typed.Values) {
        if (value.Name == name)
            return value.Value;
    }
    return {};
}

// Whether Table holds a row with the key.
bool KeyStored(const QString &table, qint64 id)
{
    bool stored = false;
    dmDaten->Read([&](TIBSQL &sql) {
        sql.SetSQL(QStringLiteral("SELECT 1 FROM %1 WHERE ID = :ID").arg(table));
        sql.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
        sql.ExecQuery();
        stored = !sql.Eof();
        sql.Close();
    });
    return stored;
}

} // namespace

bool TframeBewdat::RenewConnection()
{
    // Checked once for a whole save: its later steps find a server gone
    // since by their own statements.
    if (FConnectionChecked && !KeptWaiting())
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

bool TframeBewdat::KeptWaiting() const
{
    return FKeptRow.State != dsBrowse || FKeptNote.State != dsBrowse;
}

void TframeBewdat::KeepTyped()
{
    // An open dataset shows what the clerk sees and types into, also one
    // that outlived a lost connection: its record being edited is the work,
    // or nothing once he left it. A copy kept at a renewal that failed
    // stays while its dataset is closed.
    if (ibdsBewegdaten->Active())
        FKeptRow = TKeptRecord::Take(*ibdsBewegdaten);
    if (ibdsMemo->Active())
        FKeptNote = TKeptRecord::Take(*ibdsMemo);
}

void TframeBewdat::ReopenKept()
{
    // Typed on while the connection was away: that goes back.
    KeepTyped();
    // What is on show stays aside until the rows and note are open again
    // with what was typed on top: should the server go again meanwhile, the
    // clerk goes on seeing it, and typing into it.
    TDataSet::TShown rows = ibdsBewegdaten->TakeShown();
    TDataSet::TShown note = ibdsMemo->TakeShown();
    try {
        PutBackKept();
    } catch (...) {
        ibdsBewegdaten->ShowAgain(std::move(rows));
        ibdsMemo->ShowAgain(std::move(note));
        throw;
    }
}

void TframeBewdat::PutBackKept()
{
    // Rows and note as another workstation may have changed them meanwhile,
    // with what was typed on top. What is kept goes only once it is back:
    // a failure before keeps it for the next renewal.
    if (FOpenPersonalNr.isEmpty() || !OpenBewegdaten(FOpenPersonalNr)) {
        if (!FOpenPersonalNr.isEmpty())
            InfoDlg(QStringLiteral("Personalnummer ist nicht vorhanden."));
        ShowNoPerson();
        FKeptRow = TTyped();
        FKeptNote = TTyped();
        return;
    }
    QStringList stored;
    const auto tell = [&stored](TPutBack putBack, const QString &before, const QString &meanwhile) {
        if (putBack == TPutBack::PutBack)
            return;
        stored << before;
        if (putBack == TPutBack::StoredChangedMeanwhile)
            stored << meanwhile;
    };
    tell(PutBack(*ibdsBewegdaten, FKeptRow, QStringLiteral("KVR_BEWDAT"), TypedRowFields(), QStringLiteral("GEAENDERT")),
         QStringLiteral("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits gespeichert."),
         QStringLiteral("Ein anderer Arbeitsplatz hat ihn inzwischen geändert."));
    FKeptRow = TTyped();
    tell(PutBack(*ibdsMemo, FKeptNote, QStringLiteral("KVR_BENACHRICHTIGUNGEN"), {QStringLiteral("NACHRICHT")}, QString()),
         QStringLiteral("Die Notiz wurde vor der Unterbrechung der Verbindung bereits gespeichert."),
         QStringLiteral("Ein anderer Arbeitsplatz hat sie inzwischen geändert."));
    FKeptNote = TTyped();
    ShowLookupNames();
    if (!stored.isEmpty())
        InfoDlg(stored.join(QStringLiteral("\r\n")));
}

TframeBewdat::TPutBack TframeBewdat::PutBack(TIBDataSet &dataSet, TTyped &typed, const QString &table,
                                             const QStringList &compared, const QString &stamp)
{
    if (typed.State == dsBrowse)
        return TPutBack::PutBack;
    const bool located = typed.ID != 0 && dataSet.Locate(QStringLiteral("ID"), typed.ID);
    const bool inserting = typed.State == dsInsert;
    // The save went through and only its answer was lost. A new record's
    // key among this employee's rows is the key this workstation drew for
    // it, whatever another workstation changed in the row since.
    const bool stored = located && typed.Modified
                        && (inserting ? stamp.isEmpty()
                                            || dataSet.GetFieldValue(dataSet.FieldByName(stamp)) == TypedValue(typed, stamp)
                                      : ChangedByClerk(typed, compared) && StoredAsTyped(dataSet, typed, compared, true));
    if (stored)
        return StoredAsTyped(dataSet, typed, compared, false) ? TPutBack::Stored : TPutBack::StoredChangedMeanwhile;
    bool newKey = false;
    if (inserting) {
        // A key the crashed server forgot and handed to another row
        // meanwhile: the row gets a new one when it is saved.
        newKey = typed.ID != 0 && (located || KeyStored(table, typed.ID));
        dataSet.Append();
    } else {
        if (!located) {
            ErrorDlg(QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht."));
            return TPutBack::PutBack;
        }
        dataSet.Edit();
    }
    // An edited record takes only what the clerk changed: the other fields
    // keep what is stored now.
    typed.PutInto(dataSet, !newKey);
    return TPutBack::PutBack;
}
