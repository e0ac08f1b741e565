#include "app/capture/tframebewdat.h"

#include "app/capture/capturerow.h"
#include "app/capture/tcapturegrid.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/masterdata/tfrmlohnart.h"
#include "app/start/kvreinstellung.h"
#include "app/start/tdmdaten.h"
#include "framework/core/qormodalresult.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/edits/tdbmemo.h"
#include "framework/edits/teditex.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tdatefield.h"
#include "platform/vcl/tdatetimefield.h"
#include "platform/vcl/tfield.h"
#include "platform/vcl/tfloatfield.h"
#include "platform/vcl/tlargeintfield.h"
#include "platform/vcl/tsmallintfield.h"
#include "platform/vcl/tstringfield.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QMetaObject>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <exception>

using namespace CaptureRow;

namespace {

// The server's refusals of the view's triggers and what the clerk is told.
struct TServerFehler
{
    const char *Name;
    const char *Meldung;
};

constexpr TServerFehler ServerFehler[] = {
    {"E_PERSONAL_NOT_EXIST", "Personalnummer ist nicht vorhanden"},
    {"E_KST_NOT_EXIST", "Kostenstelle ist nicht vorhanden"},
    {"E_KTR_NOT_EXIST", "Kostenträger ist nicht vorhanden"},
    {"E_LOHNART_NOT_EXIST", "Lohnart ist nicht vorhanden"},
    // A number looked up before another workstation deleted its row: the
    // trigger takes the key as given.
    {"FK_KVR_BEWDAT_PERSONAL", "Personalnummer ist nicht vorhanden"},
    {"FK_KVR_BEWDAT_KST", "Kostenstelle ist nicht vorhanden"},
    {"FK_KVR_BEWDAT_KTR", "Kostenträger ist nicht vorhanden"},
    {"FK_KVR_BEWDAT_LOHNART", "Lohnart ist nicht vorhanden"},
};

const QString AmountPattern = QStringLiteral("0.00");

// The text a required field is checked by: a date in the short date
// format (day 0 when empty), a number trimmed, an amount as shown.
QString PflichtText(const TFeld &feld, TField *field)
{
    switch (feld.Art) {
    case TFeldArt::Datum:
        return FieldFormat::FormatDate(field->IsNull() ? FieldFormat::DayZero() : field->AsDateTime().date());
    case TFeldArt::Nummer:
        // A wage-type number is stored padded with blanks: blanks alone are
        // no number.
        return field->AsString().trimmed();
    case TFeldArt::Betrag:
        return FieldFormat::FormatDecimal(static_cast<TBCDField *>(field)->AsScaled(), 2, AmountPattern);
    }
    return QString();
}

const QString BewegdatenView = QStringLiteral("VW_KVR_BEWDAT");

// The columns of the movement-data view, in its order.
const char *const ViewColumns[] = {
    "ID", "GEAENDERT", "PERSONALNUMMER", "AMONAT", "ANFANGSDATUM", "ENDDATUM", "KOSTENSTELLE", "KOSTENTRAEGER",
    "LOHNART", "ARBEITSTAGE", "ARBEITSSTUNDEN", "VERGUETUNG", "UEBERSTUNDEN", "UEBERSTUNDENZUSCHLAG", "IMPORTIERT",
    "PERSONALNR", "PERSONALNAME", "MANDANTID", "LOHNARTNUMMER", "FAKTOR", "BUCHART", "VERARBKZ", "ABRECHMONAT",
    "KSTNUMMER", "KSTBEZEICHNUNG", "KTRNUMMER", "KTRBEZEICHNUNG",
};

QString InsertStatement(const QString &table, const QStringList &columns)
{
    QStringList params;
    for (const QString &column : columns)
        params << QLatin1Char(':') + column;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")),
                                                                params.join(QStringLiteral(", ")));
}

QString UpdateStatement(const QString &table, const QStringList &columns, const QString &key)
{
    QStringList sets;
    for (const QString &column : columns) {
        if (column != QLatin1String("ID"))
            sets << QStringLiteral("%1 = :%1").arg(column);
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE ID = :%3").arg(table, sets.join(QStringLiteral(", ")), key);
}

} // namespace

// --- datasets

void TframeBewdat::CreateDatasets()
{
    TQORIbDb *database = dmDaten ? dmDaten->dbMandant : nullptr;
    TIBTransaction *write = dmDaten ? dmDaten->ibtrWrite : nullptr;

    ibdsBewegdaten = new TIBDataSet(this);
    ibdsBewegdaten->setObjectName(QStringLiteral("ibdsBewegdaten"));
    ibdsBewegdaten->SetDatabase(database);
    ibdsBewegdaten->SetTransaction(write);
    ibdsBewegdaten->SetSelectSQL(QStringLiteral("SELECT * FROM VW_KVR_BEWDAT WHERE PERSONALNR = :PERSONALNR AND "
                                                "AMONAT = :AMONAT AND MANDANTID = :MANDANTID ORDER BY ID"));
    QStringList columns;
    for (const char *column : ViewColumns)
        columns << QString::fromLatin1(column);
    ibdsBewegdaten->SetInsertSQL(InsertStatement(BewegdatenView, columns));
    ibdsBewegdaten->SetModifySQL(UpdateStatement(BewegdatenView, columns, QStringLiteral("ID")));
    // The view's rows are the table's: a delete needs no trigger.
    ibdsBewegdaten->SetDeleteSQL(QStringLiteral("DELETE FROM KVR_BEWDAT WHERE ID = :OLD_ID"));
    ibdsBewegdaten->SetRefreshSQL(QStringLiteral("SELECT * FROM VW_KVR_BEWDAT WHERE ID = :ID"));
    ibdsBewegdaten->SetGeneratorField({QStringLiteral("ID"), QStringLiteral("NEXTID")});
    // A saved row or delete is committed at once, and one whose commit fails
    // stays as typed (or stays in the grid), to be saved again.
    ibdsBewegdaten->SetAutoCommit(true);
    // A change writes only what the clerk changed: what another workstation
    // saved of the row meanwhile stays.
    ibdsBewegdaten->SetWritesChangedOnly(true);
    // The rows and the row being typed stay on show, and editable, while the
    // connection is made anew, also when that fails.
    ibdsBewegdaten->SetKeepsRowsWhenLost(true);
    // What became of a save whose answer was lost is read from its mark.
    if (dmDaten)
        ibdsBewegdaten->SetSaveMark(&dmDaten->SaveMark());
    CreateBewegdatenFields();

    ibdsBewegdaten->OnNewRecord = [this](TDataSet *) { FNewRow.ibdsBewegdatenNewRecord(); };
    ibdsBewegdaten->BeforePost = [this](TDataSet *) { ibdsBewegdatenBeforePost(); };
    ibdsBewegdaten->OnCalcFields = [this](TDataSet *) { ibdsBewegdatenCalcFields(); };
    ibdsBewegdaten->OnPostError = [this](TDataSet *, const Exception &error, TDataAction &action) {
        ibdsBewegdatenPostError(error, action);
    };

    dsBewegdaten = new TDataSource(this);
    dsBewegdaten->setObjectName(QStringLiteral("dsBewegdaten"));
    dsBewegdaten->SetDataSet(ibdsBewegdaten);
    dsBewegdaten->OnStateChange = [this](TDataSource *) { UpdateActions(); };
    cxGridBewDatModel->SetDataSource(dsBewegdaten);
    cxGridBewDat->SetModel(cxGridBewDatModel);
    connect(cxGridBewDatModel, &TDataSetTableModel::CurrentRowChanged, this,
            [this] { cxGridBewDatdbTV1FocusedRecordChanged(); });
    cxGridBewDatModel->OnLeaveRow = [this] { return LeaveRow(NewRowRule::TWay::GridMove); };

    CreateMemo();

    ibtrWriteBewdat = new TIBTransaction(this);
    ibtrWriteBewdat->setObjectName(QStringLiteral("ibtrWriteBewdat"));
    SetWriteTransactionParams(*ibtrWriteBewdat);
    ibtrWriteBewdat->SetDefaultDatabase(database);
    ibSQL = new TIBSQL(this);
    ibSQL->setObjectName(QStringLiteral("ibSQL"));
    ibSQL->SetDatabase(database);
    ibSQL->SetTransaction(ibtrWriteBewdat);
}

void TframeBewdat::CreateBewegdatenFields()
{
    TIBDataSet *ds = ibdsBewegdaten;
    const auto hidden = [](TField *field) { field->SetVisible(false); };
    for (const char *name : {"ID", "PERSONALNUMMER", "AMONAT", "KOSTENSTELLE", "KOSTENTRAEGER", "LOHNART", "MANDANTID"})
        hidden(new TLargeintField(ds, QString::fromLatin1(name)));
    hidden(new TDateTimeField(ds, QStringLiteral("GEAENDERT")));
    new TDateField(ds, QStringLiteral("ANFANGSDATUM"));
    new TDateField(ds, QStringLiteral("ENDDATUM"));
    hidden(new TDateField(ds, QStringLiteral("ABRECHMONAT")));
    for (const char *name : {"ARBEITSTAGE", "ARBEITSSTUNDEN", "VERGUETUNG", "UEBERSTUNDEN", "UEBERSTUNDENZUSCHLAG"}) {
        auto *amount = new TBCDField(ds, QString::fromLatin1(name), 2);
        amount->SetDisplayFormat(QStringLiteral("0.00"));
    }
    auto *faktor = new TBCDField(ds, QStringLiteral("FAKTOR"), 2);
    faktor->SetDisplayFormat(QStringLiteral("0.00"));
    hidden(faktor);
    hidden(new TSmallintField(ds, QStringLiteral("IMPORTIERT")));
    hidden(new TStringField(ds, QStringLiteral("PERSONALNR"), 10));

    auto *lohnart = new TStringField(ds, QStringLiteral("LOHNARTNUMMER"), 10);
    lohnart->OnChange = [this](TField *) { ibdsBewegdatenLohnartChange(); };
    lohnart->OnGetText = [](TField *, QString &text, bool) { text = text.trimmed(); };
    lohnart->OnSetText = [](TField *field, const QString &text) {
        const QString stored = TfrmLohnart::StoredNummer(text);
        if (stored.isEmpty())
            field->Clear();
        else
            field->SetAsString(stored);
    };
    new TStringField(ds, QStringLiteral("KSTNUMMER"), 10);
    new TStringField(ds, QStringLiteral("KTRNUMMER"), 10);
    hidden(new TStringField(ds, QStringLiteral("BUCHART"), 4));
    hidden(new TStringField(ds, QStringLiteral("VERARBKZ"), 5));
    hidden(new TStringField(ds, QStringLiteral("KSTBEZEICHNUNG"), 30));
    hidden(new TStringField(ds, QStringLiteral("KTRBEZEICHNUNG"), 30));
    auto *name = new TStringField(ds, QStringLiteral("PERSONALNAME"), 62);
    name->SetReadOnly(true);
    hidden(name);

    auto *lohn = new TFloatField(ds, QStringLiteral("LOHN"));
    lohn->SetFieldKind(fkCalculated);
    lohn->SetDisplayFormat(QStringLiteral("0.00"));
}

void TframeBewdat::CreateMemo()
{
    ibdsMemo = new TIBDataSet(this);
    ibdsMemo->setObjectName(QStringLiteral("ibdsMemo"));
    ibdsMemo->SetDatabase(dmDaten ? dmDaten->dbMandant : nullptr);
    ibdsMemo->SetTransaction(dmDaten ? dmDaten->ibtrWrite : nullptr);
    ibdsMemo->SetSelectSQL(QStringLiteral("SELECT * FROM KVR_BENACHRICHTIGUNGEN WHERE PERSONALID = :PERSONALID AND "
                                          "ABRECHNUNGSMONATID = :ABRECHNUNGSMONATID"));
    const QStringList columns = {QStringLiteral("ID"), QStringLiteral("PERSONALID"),
                                 QStringLiteral("ABRECHNUNGSMONATID"), QStringLiteral("ART"),
                                 QStringLiteral("NACHRICHT")};
    const QString table = QStringLiteral("KVR_BENACHRICHTIGUNGEN");
    ibdsMemo->SetInsertSQL(InsertStatement(table, columns));
    ibdsMemo->SetModifySQL(UpdateStatement(table, columns, QStringLiteral("OLD_ID")));
    ibdsMemo->SetDeleteSQL(QStringLiteral("DELETE FROM KVR_BENACHRICHTIGUNGEN WHERE ID = :OLD_ID"));
    ibdsMemo->SetRefreshSQL(QStringLiteral("SELECT * FROM KVR_BENACHRICHTIGUNGEN WHERE ID = :ID"));
    ibdsMemo->SetGeneratorField({QStringLiteral("ID"), QStringLiteral("NEXTID")});
    ibdsMemo->SetAutoCommit(true);
    ibdsMemo->SetWritesChangedOnly(true);
    ibdsMemo->SetKeepsRowsWhenLost(true);
    if (dmDaten)
        ibdsMemo->SetSaveMark(&dmDaten->SaveMark());
    new TLargeintField(ibdsMemo, QStringLiteral("ID"));
    for (const char *name : {"PERSONALID", "ABRECHNUNGSMONATID"})
        (new TLargeintField(ibdsMemo, QString::fromLatin1(name)))->SetRequired(true);
    new TStringField(ibdsMemo, QStringLiteral("ART"), 20);
    new TStringField(ibdsMemo, QStringLiteral("NACHRICHT"), 1024);
    ibdsMemo->BeforePost = [this](TDataSet *) { FNote.ibdsMemoBeforePost(); };

    dsMemo = new TDataSource(this);
    dsMemo->setObjectName(QStringLiteral("dsMemo"));
    dsMemo->SetDataSet(ibdsMemo);
    dsMemo->OnStateChange = [this](TDataSource *) { UpdateActions(); };
    memoInfo->SetDataSource(dsMemo);
    memoInfo->SetDataField(QStringLiteral("NACHRICHT"));
}

// --- checks

bool TframeBewdat::ValidateBewegdaten()
{
    for (const TFeld &feld : Felder) {
        TField *field = ibdsBewegdaten->FieldByName(QLatin1String(feld.DataField));
        if (!CheckPflichtfeld(QLatin1String(feld.FeldName), PflichtText(feld, field)))
            return false;
    }
    return true;
}

bool TframeBewdat::CheckPflichtfeld(const QString &FieldName, const QString &Text)
{
    if (!FOptions.Required(FieldName))
        return true;
    const TFeld *feld = FindFeld(FieldName);
    if (feld && feld->Art == TFeldArt::Betrag) {
        // An amount is never empty: a required one left empty is stored as 0.
        if (Text == FieldFormat::FormatDecimal(0, 2, AmountPattern))
            ibdsBewegdaten->FieldByName(QLatin1String(feld->DataField))->SetAsInteger(0);
        return true;
    }
    if (!Text.isEmpty() && Text != FieldFormat::FormatDate(FieldFormat::DayZero()))
        return true;
    if (feld)
        InfoDlg(QString::fromUtf8(feld->Meldung));
    if (Editor(FieldName))
        FocusEditor(FieldName);
    return false;
}

QString TframeBewdat::GetAbrMonatFirstDay()
{
    const QDate first = AbrMonatFirstDate();
    return first.isValid() ? FieldFormat::FormatDate(first) : QString();
}

QDate TframeBewdat::AbrMonatFirstDate()
{
    QDate first;
    ReadFrameRow(
        QStringLiteral("SELECT ABRECHMONAT FROM KVR_MONAT WHERE ID = :ID"),
        [this](TIBSQL &sql) { sql.ParamByName(QStringLiteral("ID")).SetAsInt64(FMain.AbrMonatID()); },
        [&first](TIBSQL &sql) {
            const QDate month = sql.Field(0).AsDate();
            if (month.isValid())
                first = QDate(month.year(), month.month(), 1);
        });
    return first;
}

void TframeBewdat::ReadFrameRow(const QString &Query, const std::function<void(TIBSQL &)> &Bind,
                                const std::function<void(TIBSQL &)> &Read)
{
    StartFrameTransaction();
    // A statement of its own for each query, prepared once: the month and
    // the carry-over of every new row would otherwise prepare each other's
    // text again, a round trip to the server each time.
    std::unique_ptr<TIBSQL> &sql = FFrameReads[Query];
    if (!sql) {
        sql = std::make_unique<TIBSQL>();
        sql->SetDatabase(ibSQL->Database());
        sql->SetTransaction(ibtrWriteBewdat);
        sql->SetSQL(Query);
    }
    Bind(*sql);
    sql->ExecQuery();
    if (!sql->Eof())
        Read(*sql);
    sql->Close();
}

// --- saving

bool TframeBewdat::RowPending() const
{
    // A new row counts only once the clerk changed it: the values it was
    // created with (carry-over and defaults) are nobody's input, and the
    // automatic next row would otherwise be asked about and stored as a
    // row of nothing.
    return (ibdsBewegdaten->Active() && Changed(*ibdsBewegdaten, *dsBewegdaten)) || FKept.RowModified();
}

bool TframeBewdat::TryPost(TIBDataSet &dataSet)
{
    try {
        dataSet.Post();
    } catch (const EAbort &) {
        return false;
    } catch (const Exception &e) {
        if (!HoldRowFirstError([](const Exception &error) { ShowDbError(error); }))
            ShowDbError(e);
        return false;
    }
    return true;
}

bool TframeBewdat::RowGoesFirst() const
{
    return ibdsBewegdaten->Editing() && !FNote.NotePending() && !FKept.KeptWaiting() && dmDaten
           && dmDaten->dbMandant->Connected() && !ibdsBewegdaten->AttachmentLost();
}

bool TframeBewdat::LeaveRowFirst(NewRowRule::TWay way)
{
    const QScopedValueRollback<bool> checked(FConnectionChecked, true);
    std::function<void()> held;
    {
        const QScopedValueRollback<bool> first(FRowFirst, true);
        const QScopedValueRollback<bool> committing(FRowCommitting, false);
        const QMetaObject::Connection commit =
            connect(ibdsBewegdaten->Transaction(), &TIBTransaction::Committing, this, [this] { FRowCommitting = true; });
        const auto disconnectCommit = qScopeGuard([&commit] { QObject::disconnect(commit); });
        if (LeaveRow(way))
            return true;
        held = std::exchange(FRowFirstError, nullptr);
    }
    // Refused by the row's checks: the clerk was told.
    if (!held)
        return false;
    // A connection that failed once refuses every later call with an error
    // of its own: whether it is lost, the check tells.
    if (dmDaten->ConnectionWorks()) {
        held();
        return false;
    }
    {
        const QScopedValueRollback<bool> unchecked(FConnectionChecked, false);
        if (!RenewConnection())
            return false;
    }
    return LeaveRow(way);
}

bool TframeBewdat::HoldRowFirstError(const std::function<void(const Exception &)> &tell)
{
    if (!FRowFirst || FRowCommitting)
        return false;
    FRowFirstError = [tell, error = std::current_exception()] {
        try {
            std::rethrow_exception(error);
        } catch (const Exception &e) {
            tell(e);
        }
    };
    return true;
}

bool TframeBewdat::LeaveRow(NewRowRule::TWay way)
{
    const NewRowRule::TUntouched untouched = NewRowRule::Untouched(way);
    if (!RowPending()) {
        if (untouched == NewRowRule::TUntouched::Keep)
            return true;
        // Nothing typed is lost: this goes without the server.
        if (untouched == NewRowRule::TUntouched::Drop) {
            if (ibdsBewegdaten->Active())
                ibdsBewegdaten->Cancel();
            FKept.DropRow();
            return true;
        }
    }
    if (FKept.KeptWaiting() && !RenewConnection())
        return false;
    if (!ibdsBewegdaten->Active() || !ibdsBewegdaten->Editing())
        return true;
    if (!WriteControls(*ibdsBewegdaten))
        return false;
    if (!RowPending() && ibdsBewegdaten->State() != dsInsert) {
        ibdsBewegdaten->Cancel();
        return true;
    }
    // A renewed connection may have found the row stored already.
    return RenewConnection() && (!ibdsBewegdaten->Editing() || TryPost(*ibdsBewegdaten));
}

bool TframeBewdat::PostPending(NewRowRule::TWay way, const QString &question)
{
    if (!RowPending() && !FNote.NotePending()) {
        const bool left = LeaveRow(way);
        if (left)
            DiscardPending();
        return left;
    }
    if (ConfirmDlg(question, false) != mrYes) {
        DiscardPending();
        CommitWrite();
        return true;
    }
    if (!LeaveRow(way) || !FNote.PostNote())
        return false;
    CommitWrite();
    return true;
}

void TframeBewdat::DiscardPending()
{
    FKept.DropRow();
    FKept.DropNote();
    if (ibdsBewegdaten->Active())
        ibdsBewegdaten->Cancel();
    if (ibdsMemo->Active())
        ibdsMemo->Cancel();
}

void TframeBewdat::CommitWrite()
{
    TIBTransaction *transaction = ibdsBewegdaten->Transaction();
    if (transaction && transaction->InTransaction())
        transaction->CommitRetaining();
}

bool TframeBewdat::PostBeforeReload()
{
    // The reload closes the note as well: a note being typed is asked for
    // with the row.
    return PostPending(NewRowRule::TWay::Reload,
                       QStringLiteral("Erfassungsmaske wird neu geladen, möchten Sie den Datensatz speichern?"));
}

bool TframeBewdat::CanCloseFrame()
{
    if (!RowPending() && !FNote.NotePending()) {
        const bool left = LeaveRow(NewRowRule::TWay::Close);
        if (left)
            DiscardPending();
        return left;
    }
    if (ConfirmDlg(QStringLiteral("Datensätze wurden noch nicht gespeichert. Sollen diese jetzt gespeichert werden?"),
                   false)
        == mrYes)
        return LeaveRow(NewRowRule::TWay::Close) && FNote.PostNote();
    DiscardPending();
    TIBTransaction *transaction = ibdsBewegdaten->Transaction();
    if (transaction && transaction->InTransaction()) {
        try {
            transaction->RollbackRetaining();
        } catch (const Exception &) {
            // The connection is lost (the server went away), and with it the
            // work to discard: the window may close.
        }
    }
    return true;
}

// --- imported rows

void TframeBewdat::UpdateActions()
{
    if (FSwitch.HoldActions())
        return;
    const bool idle = !FMain.IsLongOperationRunning();
    const bool rowsOpen = ibdsBewegdaten->Active();
    const bool rowsEditing = rowsOpen && ibdsBewegdaten->Editing();
    const bool noteEditing = ibdsMemo->Active() && ibdsMemo->Editing();
    const bool hasRows = rowsOpen && !ibdsBewegdaten->IsEmpty();
    const bool imported = EditImported != 1 && hasRows
                          && ibdsBewegdaten->FieldByName(QStringLiteral("IMPORTIERT"))->AsInteger() == 1;
    FieldsEnabled = imported ? 0 : 1;
    for (const TFeld &feld : Felder)
        EnableEditor(QLatin1String(feld.FeldName), !imported);
    // Work kept over a failed renewal of the connection is saved or
    // discarded as if it were on show.
    const bool saveCancel = (imported ? noteEditing : rowsEditing || noteEditing) || FKept.KeptWaiting();
    actSpeichern->setEnabled(idle && saveCancel);
    actVerwerfen->setEnabled(idle && saveCancel);
    // New rows, editing and deleting are for the employee the edit names.
    const bool named = !FSwitch.OpenPersonalNr().isEmpty() && edtPersonalNr->text() == FSwitch.OpenPersonalNr();
    const bool person = (hasRows && !ibdsBewegdaten->FieldByName(QStringLiteral("PERSONALNUMMER"))->IsNull())
                        || !edtPersonalName->text().isEmpty();
    actAnlegen->setEnabled(idle && named && person);
    actBearbeiten->setEnabled(idle && named && hasRows);
    actLoeschen->setEnabled(idle && named && hasRows);
    actVorlage->setEnabled(idle && ibdsMemo->Active());
}

// --- actions

void TframeBewdat::actSpeichernExecute()
{
    // One check of the connection for both: without the server the clerk
    // is told once.
    const bool check = ibdsBewegdaten->Editing() || ibdsMemo->Editing() || FKept.KeptWaiting();
    const bool rowFirst = check && RowGoesFirst();
    if (check && !rowFirst && !RenewConnection())
        return;
    const QScopedValueRollback<bool> checked(FConnectionChecked, FConnectionChecked || check);
    // The note is saved whatever the row's checks say: it does not depend
    // on the row.
    const bool rowSaved = rowFirst ? LeaveRowFirst(NewRowRule::TWay::Save) : LeaveRow(NewRowRule::TWay::Save);
    const bool noteSaved = FNote.PostNote();
    if (!rowSaved || !noteSaved)
        return;
    if (FieldsEnabled == 1)
        FocusEingabeFeld(FirstField);
}

void TframeBewdat::actVerwerfenExecute()
{
    DiscardPending();
    FLookups.ShowLookupNames();
}

void TframeBewdat::actBearbeitenExecute()
{
    FocusEingabeFeld(FirstField);
}

void TframeBewdat::actLoeschenExecute()
{
    if (!RenewConnection() || !ibdsBewegdaten->Active() || ibdsBewegdaten->IsEmpty())
        return;
    if (ConfirmDlg(QStringLiteral("Möchten Sie diesen Datensatz wirklich löschen?"), false) != mrYes)
        return;
    try {
        ibdsBewegdaten->Delete();
    } catch (const EAbort &) {
        return;
    } catch (const Exception &e) {
        ShowDbError(e);
        return;
    }
    // The names beside the numbers are those of the row now shown.
    FLookups.ShowLookupNames();
}

// --- dataset events

void TframeBewdat::ibdsBewegdatenBeforePost()
{
    if (!ValidateBewegdaten())
        Abort();
    TField *importiert = ibdsBewegdaten->FieldByName(QStringLiteral("IMPORTIERT"));
    // A saved imported row counts as captured here from then on.
    if (importiert->AsInteger() == 1)
        importiert->SetAsInteger(0);
}

void TframeBewdat::ibdsBewegdatenCalcFields()
{
    TIBDataSet &rows = *ibdsBewegdaten;
    const auto value = [&rows](const char *name) { return rows.FieldByName(QLatin1String(name))->AsFloat(); };
    rows.FieldByName(QStringLiteral("LOHN"))
        ->SetAsFloat(CalcLohn(rows.FieldByName(QStringLiteral("BUCHART"))->AsString(),
                              rows.FieldByName(QStringLiteral("VERARBKZ"))->AsString(), value("ARBEITSTAGE"),
                              value("ARBEITSSTUNDEN"), value("VERGUETUNG"), value("FAKTOR"), value("UEBERSTUNDEN"),
                              value("UEBERSTUNDENZUSCHLAG"), FLohnReporter));
}

void TframeBewdat::ibdsBewegdatenLohnartChange()
{
    TIBDataSet &rows = *ibdsBewegdaten;
    if (!rows.Editing())
        return;
    const QString number = rows.FieldByName(QStringLiteral("LOHNARTNUMMER"))->AsString();
    TField *buchart = rows.FieldByName(QStringLiteral("BUCHART"));
    TField *verarbkz = rows.FieldByName(QStringLiteral("VERARBKZ"));
    auto *faktor = static_cast<TBCDField *>(rows.FieldByName(QStringLiteral("FAKTOR")));
    bool found = false;
    const TNewRowRead *newRow = FNewRow.NewRowRead();
    if (number.trimmed().isEmpty()) {
        // No wage type: nothing to look up.
    } else if (newRow && newRow->LastRow && newRow->Texts.value(QStringLiteral("LOHNARTNUMMER")) == number) {
        // The wage type the new row carries over, also typed again: the new
        // row's read looked it up.
        found = newRow->LohnartFound;
        if (found) {
            buchart->SetAsString(newRow->Buchart);
            verarbkz->SetAsString(newRow->Verarbkz);
            faktor->SetAsScaled(newRow->Faktor);
        }
    } else if (const TCaptureLookup::TRow *typed = FLookups.FoundLookup(); typed && typed->Nummer == number) {
        // A typed wage type being stored: its look-up read these already.
        found = true;
        buchart->SetAsString(typed->Buchart);
        verarbkz->SetAsString(typed->Verarbkz);
        faktor->SetAsScaled(typed->Faktor);
    } else {
        dmDaten->Read(QStringLiteral("SELECT BUCHART, VERARBKZ, FAKTOR FROM KVR_LOHNART WHERE LOHNART = :LOHNART AND "
                                     "MANDANTID = :MANDANTID"),
                      [&](TIBSQL &sql) {
                          sql.ParamByName(QStringLiteral("LOHNART")).SetAsString(number);
                          sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
                          sql.ExecQuery();
                          if (sql.Eof())
                              return;
                          found = true;
                          buchart->SetAsString(sql.Field(0).AsString());
                          verarbkz->SetAsString(sql.Field(1).AsString());
                          faktor->SetAsScaled(sql.Field(2).AsNumeric(2).Value);
                      });
    }
    if (!found) {
        buchart->Clear();
        verarbkz->Clear();
        faktor->Clear();
    }
}

void TframeBewdat::ibdsBewegdatenPostError(const Exception &error, TDataAction &action)
{
    action = daAbort;
    if (!HoldRowFirstError([this](const Exception &held) { ShowPostError(held); }))
        ShowPostError(error);
}

void TframeBewdat::ShowPostError(const Exception &error)
{
    const QString &message = error.Message();
    bool known = false;
    for (const TServerFehler &fehler : ServerFehler) {
        if (message.contains(QLatin1String(fehler.Name))) {
            ErrorDlg(QString::fromUtf8(fehler.Meldung));
            known = true;
        }
    }
    // Anything else (another workstation holds the row) is shown too: the
    // clerk must know the row was not saved.
    if (!known)
        ShowDbError(error);
}

// --- wage boxes

TLohnReporter TframeBewdat::MakeLohnReporter()
{
    return TLohnReporter{[this](const QString &message) { QueueLohnBox(message, &ShowErrorBox); },
                         [this](const QString &message) { QueueLohnBox(message, &ShowMessage); }};
}

void TframeBewdat::QueueLohnBox(const QString &message, void (*box)(const QString &))
{
    if (FLohnTexts.contains(message))
        return;
    FLohnTexts.append(message);
    QMetaObject::invokeMethod(this, [message, box] { box(message); }, Qt::QueuedConnection);
}

// --- grid events

void TframeBewdat::cxGridBewDatdbTV1FocusedRecordChanged()
{
    // The names only show the row now current: a read that fails on a lost
    // connection (which the clerk is told of when it is first found) leaves
    // them empty and must not stop what moved the row, a discard or the
    // window closing among them.
    try {
        if (const TNewRowRead *newRow = FNewRow.NewRowRead())
            FLookups.ShowNewRowNames(*newRow);
        else
            FLookups.ShowLookupNames();
    } catch (const Exception &) {
        FLookups.ClearLookupNames();
    }
    UpdateActions();
}
