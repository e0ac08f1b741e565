#include "app/masterdata/tmasterdatadialog.h"

#include "app/mainwindow/tfrmmain.h"
#include "framework/db/list/tdbcombobox.h"
#include "app/start/tdmdaten.h"
#include "framework/core/qormodalresult.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/db/query/tqorintegerfield.h"
#include "framework/db/query/tqorsmallintfield.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "framework/buttons/tqorbitbtn.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tibupdatesql.h"
#include "platform/ibx/tsavemark.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tdatetimefield.h"
#include "platform/vcl/tlargeintfield.h"
#include "platform/vcl/tstringfield.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString Aktiv = QStringLiteral("AKTIV");
const QString Ja = QStringLiteral("ja");
const QString Nein = QStringLiteral("nein");

} // namespace

TMasterDataDialog::TMasterDataDialog(TfrmMain &main, bool keepsPlacement)
    : TBasisDialogPnl(&main), FMain(main), FTransaction(new TIBTransaction(this)), FUpdate(new TIBUpdateSQL(this)),
      FQuery(new TQORIBQueryDialog(this)), FDataSource(new TDataSource(this))
{
    SetKeepsPlacement(keepsPlacement);
    SetWriteTransactionParams(*FTransaction);
    FTransaction->SetDefaultDatabase(dmDaten->dbMandant);
    FQuery->SetDatabase(dmDaten->dbMandant);
    FQuery->SetTransaction(FTransaction);
    FQuery->SetUpdateObject(FUpdate);
    FQuery->SetGeneratorField({QStringLiteral("ID"), QStringLiteral("NEXTID")});
    // What another workstation saved of the row since it was read stays.
    FQuery->SetWritesChangedOnly(true);
    FDataSource->SetDataSet(FQuery);

    FQuery->DlgAnlegen = [this](QObject *) { DlgAnlegen(); };
    FQuery->DlgBearbeiten = [this](QObject *) { DlgBearbeiten(); };
    FQuery->DlgLoeschen = [this](QObject *) { DlgLoeschen(); };
    FQuery->DlgUebernehmen = [this](QObject *) { DlgUebernehmen(); };
    FQuery->OnNewRecord = [this](TDataSet *dataSet) { NewRecord(*dataSet); };
    FQuery->CheckImportedRecord = [this] { CheckImportedRecord(); };
    FModule = dmDaten;
    FModule->SetConnectionUser(this, {[this] { KeepEditedRow(); }, [this] { ReopenEditedRow(); }});
    FQuery->WithinPost = [this] {
        if (FSaving)
            FinishSave();
    };
    FQuery->BeforePost = [this](TDataSet *dataSet) {
        // A save that changed no value writes nothing, not even its time.
        TField *changed = dataSet->FindField(QStringLiteral("GEAENDERT"));
        if (changed && FQuery->ValuesChanged({changed->FieldName()}))
            changed->SetAsDateTime(QDateTime::currentDateTime());
    };
}

TMasterDataDialog::~TMasterDataDialog()
{
    if (FModule)
        FModule->RemoveConnectionUser(this);
    // The list goes before its transaction, so that an open cursor never
    // outlives it; an active transaction then rolls back (there is nothing
    // uncommitted by then but reads).
    delete FQuery;
}

void TMasterDataDialog::SetTable(const QString &table, const QString &title, const QString &insertSQL,
                                 const QString &modifySQL, const QString &deleteSQL)
{
    FQuery->SetTableName(table);
    FWriteTable = table;
    FQuery->SetTitle(title);
    FUpdate->SetInsertSQL(insertSQL);
    FUpdate->SetModifySQL(modifySQL);
    FUpdate->SetDeleteSQL(deleteSQL);
}

void TMasterDataDialog::SetCapturedTable(const QString &listTable, const QString &title, const QString &writeTable,
                                         const QStringList &columns)
{
    QStringList params;
    QStringList sets;
    for (const QString &column : columns) {
        params << QLatin1Char(':') + column;
        sets << column + QStringLiteral(" = :") + column;
    }
    SetTable(listTable, title,
             QStringLiteral("insert into %1 (%2, IMPORTIERT) values (%3, 0)")
                 .arg(writeTable, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
             QStringLiteral("update %1 set %2, IMPORTIERT = 0 where ID = :OLD_ID")
                 .arg(writeTable, sets.join(QStringLiteral(", "))),
             QStringLiteral("delete from %1 where ID = :OLD_ID").arg(writeTable));
    FWriteTable = writeTable;
}

void TMasterDataDialog::SetInUse(const QStringList &constraintNames, const QString &message)
{
    FInUseConstraints = constraintNames;
    FInUseMessage = message;
    FQuery->OnDeleteError = [this](TDataSet *, const Exception &error, TDataAction &action) {
        DeleteError(error);
        action = daAbort;
    };
}

void TMasterDataDialog::SetClientBound()
{
    FClientBound = true;
    FQuery->OnFilterRecord = [this](TDataSet *dataSet, bool &accept) {
        accept = dataSet->FieldByName(QStringLiteral("MANDANTID"))->AsLargeInt() == FMain.MandantID();
    };
    FQuery->SetFiltered(true);
}

// --- fields and controls

TField *TMasterDataDialog::Configure(TField *field, const QString &label)
{
    if (label.isEmpty())
        field->SetVisible(false);
    else
        field->SetDisplayLabel(label);
    return field;
}

TField *TMasterDataDialog::AddStringField(const QString &name, int size, const QString &label)
{
    return Configure(new TStringField(FQuery, name, size), label);
}

TField *TMasterDataDialog::AddIntegerField(const QString &name, const QString &label)
{
    return Configure(new TqorIntegerField(FQuery, name), label);
}

TField *TMasterDataDialog::AddLargeIntField(const QString &name, const QString &label)
{
    return Configure(new TLargeintField(FQuery, name), label);
}

TField *TMasterDataDialog::AddDateTimeField(const QString &name)
{
    return Configure(new TDateTimeField(FQuery, name), QString());
}

TField *TMasterDataDialog::AddFlagField(const QString &name, const QString &label)
{
    return Configure(new TqorSmallIntField(FQuery, name), label);
}

TField *TMasterDataDialog::AddAktivField(const QString &label)
{
    TField *field = AddFlagField(Aktiv, label);
    field->OnGetText = [](TField *f, QString &text, bool) { text = AktivText(*f); };
    field->OnSetText = [](TField *f, const QString &text) { SetAktivText(*f, text); };
    return field;
}

QString TMasterDataDialog::AktivText(const TField &field)
{
    if (field.IsNull())
        return Ja;
    switch (field.AsInteger()) {
    case 0: return Nein;
    case 1: return Ja;
    default: return QString();
    }
}

void TMasterDataDialog::SetAktivText(TField &field, const QString &text)
{
    if (text == Ja)
        field.SetAsInteger(1);
    else if (text == Nein)
        field.SetAsInteger(0);
}

TQORDBEdit *TMasterDataDialog::NewEdit(const char *objectName, const QString &field)
{
    return NewBound<TQORDBEdit>(objectName, field);
}

void TMasterDataDialog::PaintMandatory(QWidget *control)
{
    static const QColor mandatory(0xff, 0xff, 0xe1);
    // The data edits keep their own colour apart from read-only and required.
    if (auto *edit = qobject_cast<TQORDBEdit *>(control)) {
        edit->SetColor(mandatory);
        return;
    }
    if (auto *edit = qobject_cast<TDBEditEx *>(control)) {
        edit->SetColor(mandatory);
        return;
    }
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, mandatory);
    control->setPalette(palette);
}

TDBComboBox *TMasterDataDialog::NewComboBox(const char *objectName, const QString &field, const QStringList &items)
{
    auto *box = NewBound<TDBComboBox>(objectName, field);
    box->addItems(items);
    return box;
}

QHBoxLayout *TMasterDataDialog::AddRow(const QString &label, std::initializer_list<QWidget *> controls)
{
    auto *row = new QHBoxLayout();
    auto *caption = new QLabel(label, this);
    caption->setMinimumWidth(110);
    row->addWidget(caption);
    for (QWidget *control : controls)
        row->addWidget(control, 1);
    if (controls.size() > 0)
        caption->setBuddy(*controls.begin());
    ClientLayout()->addLayout(row);
    return row;
}

// --- validation and saving

void TMasterDataDialog::Checks(TMessageList &) {}

bool TMasterDataDialog::CheckEingaben()
{
    FMessageList.Clear();
    Checks(FMessageList);
    if (FMessageList.Count() == 0)
        return true;
    TfrmMessagesPrn::ShowFindings(&FMain, FErrorCaption, &FMessageList);
    return false;
}

void TMasterDataDialog::CheckImportedRecord()
{
    FMessageList.Clear();
    Checks(FMessageList);
    if (FMessageList.Count() == 0)
        return;
    QStringList findings;
    for (int i = 0; i < FMessageList.Count(); ++i)
        findings << FMessageList.GetItem(i).GetDisplayText();
    throw Exception(findings.join(QStringLiteral("\r\n")));
}

void TMasterDataDialog::SaveRow()
{
    // Saving an imported row makes it one captured here, even when nothing
    // else changed: the statements store IMPORTIERT = 0, and so does the list.
    TField *imported = FImportKind ? FQuery->FindField(QStringLiteral("IMPORTIERT")) : nullptr;
    if (imported && imported->AsInteger() != 0) {
        if (!FQuery->Editing())
            FQuery->Edit();
        imported->SetAsInteger(0);
    }
    if (FQuery->Editing())
        FQuery->Post();
}

bool TMasterDataDialog::WritesSomething() const
{
    if (FQuery->State() == dsInsert)
        return true;
    const TField *imported = FImportKind ? FQuery->FindField(QStringLiteral("IMPORTIERT")) : nullptr;
    if (FQuery->Active() && imported && imported->AsInteger() != 0)
        return true;
    return FQuery->Editing() && FQuery->ValuesChanged();
}

bool TMasterDataDialog::MaySave() const
{
    if (!FImportKind)
        return true;
    const TField *imported = FQuery->FindField(QStringLiteral("IMPORTIERT"));
    if (!FQuery->Active() || !imported || imported->AsInteger() != 1)
        return true;
    TIBValueList store(dmDaten->dbMandant);
    return KvrEinstellung::ReadFlag(store, *FImportKind);
}

void TMasterDataDialog::btnUebernehmenClick()
{
    // This press comes after whatever a renewal told: it is the clerk's
    // answer to it.
    FHeldForClerk = false;
    try {
        if (FQuery->Editing())
            FQuery->UpdateRecord();
    } catch (const EAbort &) {
        return;
    } catch (const Exception &e) {
        ShowErrorBox(e.Message());
        return;
    }
    // Values typed back, or none typed: nothing to check against the
    // database and nothing to write or commit, so not even the server is
    // asked whether it is there.
    if (!WritesSomething() && FUncertainSave == 0) {
        CloseUnchanged();
        return;
    }
    // A connection whose server went away and is back is made anew first,
    // with the row as typed; without the server the clerk is told and the
    // form stays as it is. A save whose answer was lost is then put back by
    // what became of it, and one the clerk is told of waits for him.
    if (FModule && !FModule->EnsureConnection())
        return;
    if (std::exchange(FHeldForClerk, false))
        return;
    if (!WritesSomething()) {
        CloseUnchanged();
        return;
    }
    try {
        // The checks read the database: a server gone meanwhile is told as
        // at the save, and the form stays as typed.
        if (!MaySave() || !CheckEingaben())
            return;
    } catch (const EAbort &) {
        return;
    } catch (const Exception &e) {
        ShowDbError(e);
        return;
    }
    try {
        FSaving = true;
        const auto saved = qScopeGuard([this] { FSaving = false; });
        SaveRow();
    } catch (const EAbort &) {
        UndoSave();
        return;
    } catch (const Exception &e) {
        // The post failed with its commit: the row stays as typed, and
        // saving again writes it anew.
        UndoSave();
        ShowDbError(e);
        return;
    }
    done(mrOk);
}

void TMasterDataDialog::CloseUnchanged()
{
    if (FQuery->Editing())
        FQuery->Cancel();
    done(mrOk);
}

void TMasterDataDialog::SaveWithRow(bool) {}

void TMasterDataDialog::FinishSave()
{
    FUncertainSave = 0;
    SaveWithRow(FQuery->State() == dsInsert);
    // The mark goes into the save's transaction: should the answer to the
    // commit be lost, it tells whether the commit went through.
    qint64 savedBy = 0;
    if (FModule) {
        const std::unique_ptr<TIBSQL> mark =
            Statement(QStringLiteral("EXECUTE BLOCK RETURNS (SAVED_BY BIGINT) AS BEGIN %1; "
                                     "SAVED_BY = CURRENT_TRANSACTION; SUSPEND; END")
                          .arg(FModule->SaveMark().WriteStatement()));
        mark->ExecQuery();
        savedBy = mark->Field(0).AsInt64();
        mark->Close();
    }
    try {
        FTransaction->CommitRetaining();
    } catch (const Exception &e) {
        // Only a lost answer leaves the commit in doubt; any other failure
        // is the server's refusal of it.
        if (DbRefusalOf(e) == TDbRefusal::ConnectionLost) {
            FUncertainSave = savedBy;
            FUncertainID = CurrentId();
        }
        throw;
    }
}

void TMasterDataDialog::UndoSave()
{
    try {
        RollbackWork();
    } catch (const Exception &e) {
        // The server discards the work of a connection it lost.
        if (DbRefusalOf(e) != TDbRefusal::ConnectionLost)
            throw;
    }
}

void TMasterDataDialog::NewRecord(TDataSet &dataSet)
{
    if (TField *aktiv = dataSet.FindField(Aktiv))
        aktiv->SetAsInteger(1);
    // Captured here, whatever the insert statement writes.
    if (TField *imported = dataSet.FindField(QStringLiteral("IMPORTIERT")))
        imported->SetAsInteger(0);
    if (FClientBound)
        dataSet.FieldByName(QStringLiteral("MANDANTID"))->SetAsLargeInt(FMain.MandantID());
}

void TMasterDataDialog::showEvent(QShowEvent *event)
{
    btnUebernehmen->setEnabled(MaySave());
    TBasisDialogPnl::showEvent(event);
}

// --- a renewed connection

void TMasterDataDialog::KeepEditedRow()
{
    FKeptListOpen = FQuery->Active();
    const TField *id = FKeptListOpen ? FQuery->FindField(QStringLiteral("ID")) : nullptr;
    FKeptListID = id ? id->AsLargeInt() : 0;
    FKept = TKeptRecord::Take(*FQuery);
    // A save in doubt belongs to the row the form still shows.
    FKeptSave = FKept.State != dsBrowse && FKept.ID == FUncertainID ? FUncertainSave : 0;
    FUncertainSave = 0;
}

void TMasterDataDialog::ReopenEditedRow()
{
    if (!std::exchange(FKeptListOpen, false))
        return;
    if (!FTransaction->Active())
        FTransaction->StartTransaction();
    FQuery->Open();
    const qint64 rowId = FKept.State != dsBrowse && FKept.ID != 0 ? FKept.ID : FKeptListID;
    const bool located = rowId != 0 && FQuery->Locate(QStringLiteral("ID"), rowId);
    const TKeptRecord kept = std::exchange(FKept, TKeptRecord());
    const qint64 saved = std::exchange(FKeptSave, 0);
    if (kept.State != dsBrowse && PutBackKept(kept, saved, located))
        FHeldForClerk = true;
}

bool TMasterDataDialog::PutBackKept(const TKeptRecord &kept, qint64 saved, bool located)
{
    TSaveMark::TOutcome outcome = TSaveMark::TOutcome::NotStored;
    if (saved != 0 && FModule) {
        const std::unique_ptr<TIBSQL> sql = Statement(QString());
        outcome = FModule->SaveMark().Outcome(*sql, FWriteTable, kept.ID, saved);
    }
    const QString stored = QStringLiteral("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits gespeichert.");
    // Gone, stored before or not: the clerk's values come back as a new
    // record, stored only when he saves them again.
    const auto asNew = [&] {
        ErrorDlg(QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht."));
        FQuery->Append();
        TKeptRecord all = kept;
        all.State = dsInsert;
        all.PutInto(*FQuery, false);
        return true;
    };
    switch (outcome) {
    case TSaveMark::TOutcome::StoredUnchanged:
    case TSaveMark::TOutcome::StoredChanged: {
        InfoDlg(outcome == TSaveMark::TOutcome::StoredChanged
                    ? stored + QStringLiteral("\r\nEin anderer Arbeitsplatz hat ihn inzwischen geändert.")
                    : stored);
        if (!located)
            return false;
        // What another workstation stored since stays on show unless the
        // clerk typed something else there; his change time is no value
        // of his.
        FQuery->Edit();
        for (const TKeptRecord::TValue &value : kept.Values) {
            TField *field = FQuery->FieldByName(value.Name);
            if (value.Value != value.Read && value.Name.compare(QLatin1String("GEAENDERT"), Qt::CaseInsensitive) != 0
                && FQuery->GetFieldValue(field) != value.Value)
                FQuery->SetFieldValue(field, value.Value);
        }
        if (FQuery->ValuesChanged({QStringLiteral("GEAENDERT")}))
            return true;
        FQuery->Cancel();
        return false;
    }
    case TSaveMark::TOutcome::Deleted:
        return asNew();
    case TSaveMark::TOutcome::NotStored:
        break;
    }
    if (kept.State == dsInsert) {
        FQuery->Append();
        kept.PutInto(*FQuery, false);
        return false;
    }
    if (!located)
        return asNew();
    // An edited row takes only what the clerk changed: the other fields
    // keep what is stored now.
    FQuery->Edit();
    kept.PutInto(*FQuery, false);
    return false;
}

// --- statements

std::unique_ptr<TIBSQL> TMasterDataDialog::Statement(const QString &sql)
{
    if (!FTransaction->Active())
        FTransaction->StartTransaction();
    auto statement = std::make_unique<TIBSQL>();
    statement->SetDatabase(dmDaten->dbMandant);
    statement->SetTransaction(FTransaction);
    statement->SetSQL(sql);
    return statement;
}

bool TMasterDataDialog::LookUp(const QString &sql, const std::function<void(TIBSQL &)> &bind,
                               const std::function<void(TIBSQL &)> &read)
{
    bool found = false;
    // A transaction started for the look-up alone ends with it; one the
    // list keeps goes on.
    const bool ownTransaction = !FTransaction->Active();
    {
        const std::unique_ptr<TIBSQL> statement = Statement(sql);
        try {
            bind(*statement);
            statement->ExecQuery();
            found = !statement->Eof();
            if (found)
                read(*statement);
        } catch (const Exception &) {
            statement->Close();
            try {
                if (ownTransaction)
                    FTransaction->Rollback();
                else
                    RollbackWork();
            } catch (const Exception &again) {
                // The server discards the work of a connection it lost;
                // the look-up's own error is the news.
                if (DbRefusalOf(again) != TDbRefusal::ConnectionLost)
                    throw;
            }
            throw;
        }
        statement->Close();
    }
    // A transaction that was active goes on as it was: during a text import
    // it holds the records imported so far under the import's savepoint.
    if (ownTransaction)
        FTransaction->Commit();
    return found;
}

bool TMasterDataDialog::NumberTaken(const QString &table, const QString &column, const QString &value, bool inMonth)
{
    QString sql = QStringLiteral("select first 1 1 from %1 where %2 = :NUMMER and MANDANTID = :MANDANTID "
                                 "and ID is distinct from :ID")
                      .arg(table, column);
    if (inMonth)
        sql += QStringLiteral(" and ABRMONAT = :ABRMONAT");
    const std::unique_ptr<TIBSQL> statement = Statement(sql);
    statement->ParamByName(QStringLiteral("NUMMER")).SetAsString(value);
    statement->ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
    const TField *id = FQuery->FindField(QStringLiteral("ID"));
    if (id && !id->IsNull())
        statement->ParamByName(QStringLiteral("ID")).SetAsInt64(id->AsLargeInt());
    else
        statement->ParamByName(QStringLiteral("ID")).Clear();
    if (inMonth)
        statement->ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(FMain.AbrMonatID());
    statement->ExecQuery();
    const bool taken = !statement->Eof();
    statement->Close();
    return taken;
}

// --- transactions

void TMasterDataDialog::CommitWork()
{
    if (FTransaction->Active())
        FTransaction->CommitRetaining();
}

void TMasterDataDialog::RollbackWork()
{
    if (FTransaction->Active())
        FTransaction->RollbackRetaining();
}

void TMasterDataDialog::CancelRow()
{
    // The clerk leaves his row: a save of it in doubt is his no more, and
    // the list shows what is stored once it is read again.
    FUncertainSave = 0;
    if (FQuery->Editing())
        FQuery->Cancel();
    UndoSave();
}

// --- list handlers

int TMasterDataDialog::ShowEditForm()
{
    // Every New and Edit starts in the first field, wherever the last use
    // of the form left the focus: a form without a focus widget opens in
    // its first control.
    if (QWidget *widget = focusWidget())
        widget->clearFocus();
    return exec();
}

void TMasterDataDialog::DlgAnlegen()
{
    FQuery->Append();
    if (ShowEditForm() != mrOk)
        CancelRow();
}

void TMasterDataDialog::DlgBearbeiten()
{
    if (FQuery->IsEmpty())
        return;
    if (ShowEditForm() != mrOk)
        CancelRow();
}

void TMasterDataDialog::DlgLoeschen()
{
    if (!FQuery->IsEmpty() && ConfirmDelete(FDeleteQuestion))
        DeleteCurrentRow();
}

bool TMasterDataDialog::ConfirmDelete(const QString &question)
{
    const TFormQueryDialog *list = FQuery->ListWindow();
    return (list && list->DeletingAll()) || ConfirmDlg(question, false) == mrYes;
}

bool TMasterDataDialog::DeleteCurrentRow()
{
    try {
        FQuery->Delete();
        CommitWork();
        return true;
    } catch (const EAbort &) {
        // The delete-error handler has told the user.
        RollbackWork();
    } catch (const Exception &e) {
        RollbackWork();
        ShowDbError(e);
    }
    return false;
}

void TMasterDataDialog::DlgUebernehmen() {}

void TMasterDataDialog::DeleteError(const Exception &error)
{
    for (const QString &name : FInUseConstraints) {
        if (error.Message().contains(name, Qt::CaseInsensitive)) {
            ErrorDlg(FInUseMessage);
            return;
        }
    }
    ShowDbError(error);
}

// --- settings

qint64 TMasterDataDialog::CurrentId() const
{
    return FQuery->FieldByName(QStringLiteral("ID"))->AsLargeInt();
}

void TMasterDataDialog::TakeOverCurrentId(KvrEinstellung::Key key)
{
    TIBValueList store(dmDaten->dbMandant);
    KvrEinstellung::WriteId(store, key, CurrentId());
}

bool TMasterDataDialog::ClearSettingNaming(KvrEinstellung::Key key, qint64 id)
{
    TIBValueList store(dmDaten->dbMandant);
    if (KvrEinstellung::ReadString(store, key) != QString::number(id))
        return false;
    KvrEinstellung::WriteString(store, key, QString());
    return true;
}

// --- entry points

bool TMasterDataDialog::ExecuteSelect(const QVariant &locateId)
{
    FQuery->SetSelectButtons();
    FQuery->SetLocateField(QStringLiteral("ID"));
    FQuery->SetLocateValue(locateId);
    return FQuery->Execute();
}

bool TMasterDataDialog::ExecutePick(const QString &resultFields, QVariantList &values)
{
    FSelectedID = 0;
    values.clear();
    FQuery->SetSelectButtons();
    QVariant taken;
    const QString fields = resultFields.isEmpty() ? QStringLiteral("ID") : QStringLiteral("ID,") + resultFields;
    if (!FQuery->ExecuteWithValues(fields, taken))
        return false;
    values = taken.toList();
    FSelectedID = values.isEmpty() ? 0 : values.takeFirst().toLongLong();
    return true;
}
