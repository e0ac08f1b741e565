#include "app/masterdata/tfrmabrmonat.h"

#include "app/mainwindow/tfrmmain.h"
#include "app/start/tdmdaten.h"
#include "framework/core/qorformatsettings.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tibxsqlvar.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tdatefield.h"
#include "platform/vcl/tintegerfield.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace {

const QString AbrechMonat = QStringLiteral("ABRECHMONAT");
const QString InUse = QStringLiteral("Der Abrechnungsmonat wird noch verwendet und kann nicht gelöscht werden.");
const QString MonatGeaendert =
    QStringLiteral("Der Abrechnungsmonat wurde inzwischen an einem anderen Arbeitsplatz geändert.");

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

void TfrmAbrMonat::InsertMonat(const QDate &Monat)
{
    ExecuteStatement(QStringLiteral("insert into KVR_MONAT (ID, GEAENDERT, ABRECHMONAT) "
                                    "values (gen_id(nextid, 1), 'now', :ABRECHMONAT)"),
                     [&Monat](TIBSQL &sql) { sql.ParamByName(AbrechMonat).SetAsDate(Monat); });
}

bool TfrmAbrMonat::UpdateMonat(qint64 ID, const QDate &Gelesen, const QDate &Monat)
{
    bool updated = false;
    RunStatement(
        QStringLiteral("update KVR_MONAT set ABRECHMONAT = :ABRECHMONAT "
                       "where ID = :ID and ABRECHMONAT is not distinct from :GELESEN"),
        [&](TIBSQL &sql) {
            sql.ParamByName(AbrechMonat).SetAsDate(Monat);
            sql.ParamByName(QStringLiteral("ID")).SetAsInt64(ID);
            if (Gelesen.isValid())
                sql.ParamByName(QStringLiteral("GELESEN")).SetAsDate(Gelesen);
            else
                sql.ParamByName(QStringLiteral("GELESEN")).Clear();
        },
        [&updated](TIBSQL &sql) { updated = sql.RowsAffected() > 0; });
    return updated;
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
    Query()->Reopen();
    Query()->Locate(field, value);
}

// --- list handlers

bool TfrmAbrMonat::WritesSomething() const
{
    return !FShown || ChosenMonth() != *FShown;
}

void TfrmAbrMonat::DlgAnlegen()
{
    FShown.reset();
    const QDate today = FieldFormat::Today();
    FormShow(QDate(today.year(), today.month(), 1));
    if (ShowEditForm() != mrOk)
        return;
    const QDate month = ChosenMonth();
    if (MonatExistiert(month)) {
        ErrorDlg(QStringLiteral("Abrechnungsmonat ist bereits vorhanden."));
        return;
    }
    InsertMonat(month);
    ReopenAt(AbrechMonat, month);
}

void TfrmAbrMonat::DlgBearbeiten()
{
    if (Query()->IsEmpty())
        return;
    const qint64 id = CurrentId();
    const QDate shown = Query()->FieldByName(AbrechMonat)->AsDateTime().date();
    FShown = shown;
    FormShow(shown);
    if (ShowEditForm() != mrOk)
        return;
    const QDate month = ChosenMonth();
    // The month the form showed, chosen again: nothing to write, so that
    // what another workstation made of the month meanwhile stays.
    if (month == shown)
        return;
    if (IsMonatVerwendet(id))
        ErrorDlg(QStringLiteral("Abrechnungsmonat kann nicht bearbeitet werden, da dieser noch verwendet wird"));
    else if (MonatExistiert(month))
        ErrorDlg(QStringLiteral("Abrechnungsmonat ist bereits vorhanden."));
    else if (UpdateMonat(id, shown, month))
        ReopenAt(QStringLiteral("ID"), id);
    else {
        // Another workstation changed or deleted the month since the list
        // read it: its change stays, and the list shows what is stored now.
        ErrorDlg(MonatGeloescht(id) ? QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen "
                                                     "gelöscht.")
                                    : MonatGeaendert);
        ReopenAt(QStringLiteral("ID"), id);
    }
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
