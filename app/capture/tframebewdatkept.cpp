#include "app/capture/tframebewdat.h"

#include "app/capture/capturerow.h"
#include "app/start/tdmdaten.h"
#include "framework/db/database/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tfield.h"

// Work typed while the server went away: kept aside when the connection is
// renewed, put back on top of the rows as they are stored now.

using namespace CaptureRow;

namespace {

// What a row or note in edit or insert state holds, field by field.
TframeBewdat::TTyped TakeTyped(const TDataSet &dataSet)
{
    TframeBewdat::TTyped typed;
    if (!dataSet.Active() || !dataSet.Editing())
        return typed;
    typed.State = dataSet.State();
    typed.ID = dataSet.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    typed.Modified = dataSet.Modified();
    for (TField *field : dataSet.Fields()) {
        if (!field->Calculated() && !field->ReadOnly())
            typed.Values.emplace_back(field->FieldName(), dataSet.GetFieldValue(field));
    }
    return typed;
}

// Whether the current record holds every Compared field as Typed has it.
bool StoredAsTyped(const TDataSet &dataSet, const TframeBewdat::TTyped &typed, const QStringList &compared)
{
    for (const auto &[name, value] : typed.Values) {
        if (compared.contains(name) && dataSet.GetFieldValue(dataSet.FieldByName(name)) != value)
            return false;
    }
    return true;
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
    const auto keep = [](TIBDataSet &dataSet, TTyped &kept) {
        // A copy kept at a renewal that failed stays while its dataset is
        // closed.
        if (!dataSet.Active() || !dataSet.Editing())
            return;
        try {
            dataSet.UpdateRecord();
        } catch (const Exception &) {
            // What a control refused is not in its field: the field's value
            // is kept.
        }
        kept = TakeTyped(dataSet);
    };
    keep(*ibdsBewegdaten, FKeptRow);
    keep(*ibdsMemo, FKeptNote);
}

void TframeBewdat::ReopenKept()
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
    if (PutBack(*ibdsBewegdaten, FKeptRow, QStringLiteral("KVR_BEWDAT"), TypedRowFields()))
        stored << QStringLiteral("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits gespeichert.");
    FKeptRow = TTyped();
    if (PutBack(*ibdsMemo, FKeptNote, QStringLiteral("KVR_BENACHRICHTIGUNGEN"), {QStringLiteral("NACHRICHT")}))
        stored << QStringLiteral("Die Notiz wurde vor der Unterbrechung der Verbindung bereits gespeichert.");
    FKeptNote = TTyped();
    ShowLookupNames();
    if (!stored.isEmpty())
        InfoDlg(stored.join(QStringLiteral("\r\n")));
}

bool TframeBewdat::PutBack(TIBDataSet &dataSet, TTyped &typed, const QString &table, const QStringList &compared)
{
    if (typed.State == dsBrowse)
        return false;
    const bool located = typed.ID != 0 && dataSet.Locate(QStringLiteral("ID"), typed.ID);
    // The save went through and only its answer was lost.
    if (located && typed.Modified && StoredAsTyped(dataSet, typed, compared))
        return true;
    bool newKey = false;
    if (typed.State == dsInsert) {
        // A key the crashed server forgot and handed to another row
        // meanwhile: the row gets a new one when it is saved.
        newKey = typed.ID != 0 && KeyStored(table, typed.ID);
        dataSet.Append();
    } else {
        if (!located) {
            ErrorDlg(QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht."));
            return false;
        }
        dataSet.Edit();
    }
    for (const auto &[name, value] : typed.Values) {
        if (!newKey || name != QLatin1String("ID"))
            dataSet.SetFieldValue(dataSet.FieldByName(name), value);
    }
    return false;
}
