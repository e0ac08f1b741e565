#include "app/masterdata/tfrmabrmonat.h"

#include "app/mainwindow/tfrmmain.h"
#include "app/start/tdmdaten.h"
#include "framework/core/qorformatsettings.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tibxsqlvar.h"
#include "platform/ibx/tsavemark.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tdatefield.h"
#include "platform/vcl/tintegerfield.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <utility>

namespace {

const QString AbrechMonat = QStringLiteral("ABRECHMONAT");
const QString InUse = QStringLiteral("Der Abrechnungsmonat wird noch verwendet und kann nicht gelöscht werden.");
const QString MonatGeaendert =
    QStringLiteral("Der Abrechnungsmonat wurde inzwischen an einem anderen Arbeitsplatz geändert.");
const QString Geloescht = QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht.");

TField *CalculatedColumn(TDataSet *dataSet, const QString &name, const QString &label)
{
    auto *field = new TIntegerField(dataSet, name);
    field->SetFieldKind(fkCalculated);
    field->SetDisplayLabel(label);
    return field;
}

} // namespace

TfrmAbrMonat::TfrmAbrMonat(TfrmMain &main)
    : TMasterDataDialog(main, true)
{
    setObjectName(QStringLiteral("frmAbrMonat"));
    setWindowTitle(QStringLiteral("Abrechnungsmonat"));
    Query()->setObjectName(QStringLiteral("ibdsAbrMonat"));
    SetTable(QStringLiteral("KVR_MONAT"), QStringLiteral("Abrechnungsmonat bearbeiten und auswählen"), QString(),
             QString(), QStringLiteral("delete from KVR_MONAT where ID = :OLD_ID"));
    Query()->SetOrderBy(AbrechMonat);
    SetDeleteQuestion(QStringLiteral("Möchten Sie den Abrechnungsmonat wirklich löschen"));
    SetInUse({QStringLiteral("FK_KVR_BEWDAT_MONAT")}, InUse);

    AddLargeIntField(QStringLiteral("ID"));
    AddDateTimeField(QStringLiteral("GEAENDERT"));
    new TDateField(Query(), AbrechMonat);
    Query()->FieldByName(AbrechMonat)->SetVisible(false);
    CalculatedColumn(Query(), QStringLiteral("MONAT"), QStringLiteral("Monat"))->OnGetText =
        [](TField *field, QString &text, bool) { text = field->IsNull() ? QString() : MonatName(field->AsInteger()); };
    CalculatedColumn(Query(), QStringLiteral("JAHR"), QStringLiteral("Jahr"));
    Query()->OnCalcFields = [this](TDataSet *dataSet) { ibdsAbrMonatCalcFields(*dataSet); };

    cbMonat = new QComboBox(this);
    cbMonat->setObjectName(QStringLiteral("cbMonat"));
    for (int month = 1; month <= 12; ++month)
        cbMonat->addItem(MonatName(month));
    sedtJahr = new QSpinBox(this);
    sedtJahr->setObjectName(QStringLiteral("sedtJahr"));
    // Four digits; the database knows no year 0.
    sedtJahr->setRange(1, 9999);
    sedtJahr->setValue(2010);
    AddRow(QStringLiteral("Abrechnungsmonat:"), {cbMonat, sedtJahr});
    resize(347, 62 + pnlDialogButtons->sizeHint().height());
}

bool TfrmAbrMonat::Execute()
{
    TIBValueList store(dmDaten->dbMandant);
    const QString current = KvrEinstellung::ReadString(store, KvrEinstellung::Abrechnungsmonat);
    return ExecuteSelect(current);
}

void TfrmAbrMonat::ibdsAbrMonatCalcFields(TDataSet &dataSet)
{
    const QDate month = dataSet.FieldByName(AbrechMonat)->AsDateTime().date();
    if (!month.isValid())
        return;
    dataSet.FieldByName(QStringLiteral("MONAT"))->SetAsInteger(month.month());
    dataSet.FieldByName(QStringLiteral("JAHR"))->SetAsInteger(month.year());
}

// --- names

QString TfrmAbrMonat::MonatName(int Monat)
{
    return Monat >= 1 && Monat <= 12 ? FormatSettings().LongMonthNames[Monat - 1] : QString();
}

QString TfrmAbrMonat::MonatNummer(const QString &Name)
{
    for (int month = 1; month <= 12; ++month) {
        if (MonatName(month) == Name)
            return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    }
    return QString();
}

// --- statements

void TfrmAbrMonat::RunStatement(const QString &SQL, const std::function<void(TIBSQL &)> &Bind,
                                const std::function<void(TIBSQL &)> &Ran)
{
    TIBTransaction transaction;
    SetWriteTransactionParams(transaction);
    transaction.SetDefaultDatabase(dmDaten->dbMandant);
    TIBSQL sql;
    sql.SetDatabase(dmDaten->dbMandant);
    sql.SetTransaction(&transaction);
    transaction.StartTransaction();
    sql.SetSQL(SQL);
    Bind(sql);
    sql.ExecQuery();
    Ran(sql);
    sql.Close();
    transaction.Commit();
}

bool TfrmAbrMonat::ExecuteStatement(const QString &SQL, const std::function<void(TIBSQL &)> &Bind)
{
    bool row = false;
    RunStatement(SQL, Bind, [&row](TIBSQL &sql) { row = sql.Open() && !sql.Eof(); });
    return row;
}

bool TfrmAbrMonat::IsMonatVerwendet(qint64 ID)
{
    return ExecuteStatement(QStringLiteral("select ID from KVR_BEWDAT where AMONAT = :AMONAT"),
                            [ID](TIBSQL &sql) { sql.ParamByName(QStringLiteral("AMONAT")).SetAsInt64(ID); });
}

bool TfrmAbrMonat::HasEmployees(qint64 ID)
{
    return ExecuteStatement(QStringLiteral("select first 1 ID from KVR_PERSONAL where ABRMONAT = :ABRMONAT"),
                            [ID](TIBSQL &sql) { sql.ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(ID); });
}

bool TfrmAbrMonat::MonatExistiert(const QDate &Monat)
{
    return ExecuteStatement(QStringLiteral("select ID from KVR_MONAT where ABRECHMONAT = :ABRECHMONAT"),
                            [&Monat](TIBSQL &sql) { sql.ParamByName(AbrechMonat).SetAsDate(Monat); });
}

qint64 TfrmAbrMonat::InsertMonat(const QDate &Monat)
{
    return WriteMonat(QStringLiteral("EXECUTE BLOCK (ABRECHMONAT DATE = ?) RETURNS (ID BIGINT, SAVED_BY BIGINT) AS\n"
                                     "BEGIN\n"
                                     "  ID = GEN_ID(NEXTID, 1);\n"
                                     "  INSERT INTO KVR_MONAT (ID, GEAENDERT, ABRECHMONAT) VALUES (:ID, 'now', :ABRECHMONAT);\n"
                                     "  %1;\n"
                                     "  SAVED_BY = CURRENT_TRANSACTION;\n"
                                     "  SUSPEND;\n"
                                     "END"),
                      [&Monat](TIBSQL &sql) { sql.Param(0).SetAsDate(Monat); }, 0);
}

bool TfrmAbrMonat::UpdateMonat(qint64 ID, const QDate &Gelesen, const QDate &Monat)
{
    // A month that no longer holds what the form showed is not written, and
    // so carries no mark either.
    return WriteMonat(QStringLiteral("EXECUTE BLOCK (ABRECHMONAT DATE = ?, ID BIGINT = ?, GELESEN DATE = ?)\n"
                                     "RETURNS (UPDATED INTEGER, SAVED_BY BIGINT) AS\n"
                                     "BEGIN\n"
                                     "  UPDATE KVR_MONAT SET ABRECHMONAT = :ABRECHMONAT\n"
                                     "    WHERE ID = :ID AND ABRECHMONAT IS NOT DISTINCT FROM :GELESEN;\n"
                                     "  UPDATED = ROW_COUNT;\n"
                                     "  IF (UPDATED > 0) THEN\n"
                                     "    %1;\n"
                                     "  SAVED_BY = CURRENT_TRANSACTION;\n"
                                     "  SUSPEND;\n"
                                     "END"),
                      [&](TIBSQL &sql) {
                          sql.Param(0).SetAsDate(Monat);
                          sql.Param(1).SetAsInt64(ID);
                          if (Gelesen.isValid())
                              sql.Param(2).SetAsDate(Gelesen);
                          else
                              sql.Param(2).Clear();
                      },
                      ID)
           > 0;
}

qint64 TfrmAbrMonat::WriteMonat(const QString &Block, const std::function<void(TIBSQL &)> &Bind, qint64 ID)
{
    FMonatSave = 0;
    const std::unique_ptr<TIBSQL> sql = Statement(QString());
    // The block's own variables are written ":NAME"; its inputs go by position.
    sql->SetParamCheck(false);
    sql->SetSQL(Block.arg(dmDaten->SaveMark().WriteStatement()));
    qint64 result = 0;
    qint64 saved = 0;
    try {
        Bind(*sql);
        sql->ExecQuery();
        result = sql->Field(0).AsInt64();
        saved = sql->Field(1).AsInt64();
        sql->Close();
        Transaction()->CommitRetaining();
    } catch (const Exception &e) {
        // Only a lost answer leaves the commit in doubt; a write that got
        // no answer of its own never reached its commit. The failed save
        // rolls the rest back.
        if (saved != 0 && DbRefusalOf(e) == TDbRefusal::ConnectionLost) {
            FMonatSave = saved;
            FMonatSaveID = ID != 0 ? ID : result;
        }
        throw;
    }
    return result;
}

QDate TfrmAbrMonat::StoredMonat(qint64 ID)
{
    QDate month;
    LookUp(
        QStringLiteral("select ABRECHMONAT from KVR_MONAT where ID = :ID"),
        [ID](TIBSQL &sql) { sql.ParamByName(QStringLiteral("ID")).SetAsInt64(ID); },
        [&month](TIBSQL &sql) { month = sql.Field(0).AsDate(); });
    return month;
}

bool TfrmAbrMonat::MonatGeloescht(qint64 ID)
{
    return !ExecuteStatement(QStringLiteral("select ID from KVR_MONAT where ID = :ID"),
                             [ID](TIBSQL &sql) { sql.ParamByName(QStringLiteral("ID")).SetAsInt64(ID); });
}

// --- form

void TfrmAbrMonat::FormShow(const QDate &Monat)
{
    if (!Monat.isValid())
        return;
    cbMonat->setCurrentIndex(Monat.month() - 1);
    sedtJahr->setValue(Monat.year());
}

QDate TfrmAbrMonat::ChosenMonth() const
{
    return QDate(sedtJahr->value(), qMax(cbMonat->currentIndex(), 0) + 1, 1);
}

void TfrmAbrMonat::ReopenAt(const QString &field, const QVariant &value)
{
    // A renewal after a reading that failed finds the list closed, and
    // leaves its transaction to the next reading.
    if (!Transaction()->Active())
        Transaction()->StartTransaction();
    Query()->Reopen();
    if (!field.isEmpty())
        Query()->Locate(field, value);
}

void TfrmAbrMonat::ReopenAfterSave(const QString &field, const QVariant &value)
{
    FReopen = {field, value};
}

void TfrmAbrMonat::ReopenPending()
{
    if (!FReopen)
        return;
    ReopenAt(FReopen->first, FReopen->second);
    FReopen.reset();
}

// --- list handlers

bool TfrmAbrMonat::WritesSomething() const
{
    // A list still to be read after a save needs the server as a write does.
    return FMonatSave != 0 || FReopen || !FShown || ChosenMonth() != *FShown;
}

void TfrmAbrMonat::DlgAnlegen()
{
    FShown.reset();
    FID = 0;
    const QDate today = FieldFormat::Today();
    FormShow(QDate(today.year(), today.month(), 1));
    EditInForm();
}

void TfrmAbrMonat::DlgBearbeiten()
{
    if (Query()->IsEmpty())
        return;
    FID = CurrentId();
    FShown = Query()->FieldByName(AbrechMonat)->AsDateTime().date();
    FormShow(*FShown);
    EditInForm();
}

void TfrmAbrMonat::EditInForm()
{
    FMonatSave = 0;
    FReopen.reset();
    ShowEditForm();
    // Saved or left: a save in doubt is the clerk's no more.
    FMonatSave = 0;
    // Left while the list was not read after a save: it is read now.
    ReopenPending();
}

void TfrmAbrMonat::SaveRow()
{
    const TSaved saved = FMonatSave != 0 ? PutBackUncertain() : SaveChosen();
    // The list shows what became of the month. Should the connection be
    // lost now, the form stays over a save that is done, and its next
    // "Übernehmen" reads the list once the connection is made anew.
    ReopenPending();
    if (saved == TSaved::FormAgain)
        Abort();
}

TfrmAbrMonat::TSaved TfrmAbrMonat::SaveChosen()
{
    const QDate month = ChosenMonth();
    if (!FShown) {
        if (MonatExistiert(month)) {
            ErrorDlg(QStringLiteral("Abrechnungsmonat ist bereits vorhanden."));
            return TSaved::Done;
        }
        FID = InsertMonat(month);
        FShown = month;
        ReopenAfterSave(AbrechMonat, month);
        return TSaved::Done;
    }
    const QDate shown = *FShown;
    // The month the form showed, chosen again: nothing to write, so that
    // what another workstation made of the month meanwhile stays.
    if (month == shown)
        return TSaved::Done;
    if (IsMonatVerwendet(FID))
        ErrorDlg(QStringLiteral("Abrechnungsmonat kann nicht bearbeitet werden, da dieser noch verwendet wird"));
    else if (MonatExistiert(month))
        ErrorDlg(QStringLiteral("Abrechnungsmonat ist bereits vorhanden."));
    else if (UpdateMonat(FID, shown, month)) {
        FShown = month;
        ReopenAfterSave(QStringLiteral("ID"), FID);
    } else {
        // Another workstation changed or deleted the month since the list
        // read it: its change stays, and the list shows what is stored now.
        ErrorDlg(MonatGeloescht(FID) ? Geloescht : MonatGeaendert);
        ReopenAfterSave(QStringLiteral("ID"), FID);
    }
    return TSaved::Done;
}

TfrmAbrMonat::TSaved TfrmAbrMonat::PutBackUncertain()
{
    const qint64 saved = std::exchange(FMonatSave, 0);
    const qint64 id = FMonatSaveID;
    TSaveMark::TOutcome outcome = TSaveMark::TOutcome::NotStored;
    {
        const std::unique_ptr<TIBSQL> sql = Statement(QString());
        outcome = dmDaten->SaveMark().Outcome(*sql, QStringLiteral("KVR_MONAT"), id, saved);
    }
    const QString stored = QStringLiteral("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits gespeichert.");
    switch (outcome) {
    case TSaveMark::TOutcome::StoredUnchanged:
    case TSaveMark::TOutcome::StoredChanged: {
        InfoDlg(outcome == TSaveMark::TOutcome::StoredChanged
                    ? stored + QStringLiteral("\r\nEin anderer Arbeitsplatz hat ihn inzwischen geändert.")
                    : stored);
        const QDate now = StoredMonat(id);
        const bool holdsChoice = now == ChosenMonth();
        // Told: a choice other than the stored month (another
        // workstation's, or one the clerk made since) stays on show, and is
        // written only when he saves it again.
        FShown = now;
        FID = id;
        ReopenAfterSave(QStringLiteral("ID"), id);
        return holdsChoice ? TSaved::Done : TSaved::FormAgain;
    }
    case TSaveMark::TOutcome::Deleted:
        // His choice comes back as a new month, stored only when he saves
        // it again.
        ErrorDlg(Geloescht);
        FShown.reset();
        FID = 0;
        ReopenAfterSave(QString(), QVariant());
        return TSaved::FormAgain;
    case TSaveMark::TOutcome::NotStored:
        break;
    }
    return SaveChosen();
}

void TfrmAbrMonat::DlgLoeschen()
{
    if (Query()->IsEmpty() || !ConfirmDelete(QStringLiteral("Möchten Sie den Abrechnungsmonat wirklich löschen")))
        return;
    const qint64 id = CurrentId();
    // No key ties an employee to his month, so the database would let it go
    // and leave him unreachable.
    if (HasEmployees(id)) {
        ErrorDlg(InUse);
        return;
    }
    // The capture frame must not go on writing rows for a month that is gone.
    if (DeleteCurrentRow() && ClearSettingNaming(KvrEinstellung::Abrechnungsmonat, id))
        Main().ReloadErfassungsmaske();
    Main().LoadCurrentSelection();
}

void TfrmAbrMonat::DlgUebernehmen()
{
    // As for a client: the pending row is saved for the month on show first.
    if (!Main().PostBeforeReload())
        Abort();
    TakeOverCurrentId(KvrEinstellung::Abrechnungsmonat);
    Main().ReloadErfassungsmaske();
}
