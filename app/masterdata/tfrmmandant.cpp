/*
 * Edits, deletes and picks the client companies in KVR_MANDANTEN and looks after the rows that
 * depend on them. The constructor builds the SQL from one column list, then adds the fields and
 * the controls bound to them; the base dialog supplies the query and the transaction. On a save,
 * Checks gathers the findings and SaveWithRow gives a newly inserted client its capture columns.
 * Deleting and taking over both change what the main window shows, so each commits its database
 * work first and has the main window reload afterwards.
 */
#include "app/masterdata/tfrmmandant.h"

#include "app/mainwindow/tfrmmain.h"
#include "framework/db/list/tdbcombobox.h"
#include "app/start/tdmdaten.h"
#include "framework/core/qormodalresult.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tibxsqlvar.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tfield.h"

#include <QLabel>
#include <QRegularExpressionValidator>

namespace {

// Must match the spelling in DefaultOptions exactly; otherwise InsertDefaultOptions would set
// EINGEBEN and UEBERNAHME to 0 throughout.
const QString Lohnart = QStringLiteral("LOHNART");

QString FieldText(const TMasterDataDialog &dialog, const char *name)
{
    return dialog.Query()->FieldByName(QString::fromLatin1(name))->AsString();
}

} // namespace

// The position in this table becomes FOLGE: the first entry gets 1, LOHNART as the fifth gets 5,
// the last gets 10. An entry put in the middle shifts the numbers after it for clients created
// from then on.
const TfrmMandant::TDefaultOption TfrmMandant::DefaultOptions[10] = {
    {"ANFANGSDATUM", "Anfangsdatum"},
    {"ENDDATUM", "Enddatum"},
    {"KOSTENSTELLE", "Kostenstelle"},
    {"KOSTENTRAEGER", "Kostenträger"},
    {"LOHNART", "Lohnart"},
    {"ARBEITSMENGE", "Arbeitsmenge"},
    {"ARBEITSSTUNDEN", "Arbeitsstunden"},
    {"VERGUETUNG", "Vergütung"},
    {"UEBERSTUNDEN", "Überstunden"},
    {"UEBERSTUNDENZUSCHLAG", "Überstundenzuschlag"},
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QStringList &TfrmMandant::Bundeslaender()
{
    // Stored as written here, so existing rows keep matching.
    static const QStringList items = {
        QStringLiteral("Baden-Würrtemberg"), QStringLiteral("Bayern"), QStringLiteral("Berlin"),
        QStringLiteral("Brandenburg"), QStringLiteral("Bremen"), QStringLiteral("Hamburg"), QStringLiteral("Hessen"),
        QStringLiteral("Rheinland-Pfalz"), QStringLiteral("Sachsen"), QStringLiteral("Sachsen-Anhalt"),
        QStringLiteral("Mecklenburg-Vorpommern"), QStringLiteral("Niedersachsen"), QStringLiteral("Nordreihn Westfalen"),
        QStringLiteral("Saarland"), QStringLiteral("Schleswig Holstein"), QStringLiteral("Thüringen"),
    };
    return items;
}

TfrmMandant::TfrmMandant(TfrmMain &main)
    : TMasterDataDialog(main, false)
{
    setObjectName(QStringLiteral("frmMandant"));
    setWindowTitle(QStringLiteral("Mandanten bearbeiten"));
    Transaction()->setObjectName(QStringLiteral("ibtrWriteMandanten"));
    Query()->setObjectName(QStringLiteral("ibdsMandanten"));
    // Both the insert and the update are made from this list. It is split at comma plus blank, so
    // a new column must keep that separator, and it needs a field in CreateFields.
    const QString columns = QStringLiteral("AKTIV, BETRIEBSNUMMER, BUNDESLAND, EMAIL, FAX, GEAENDERT, HAUSNUMMER, ID, "
                                           "NAME, NUMMER, ORT, PLZ, STRASSE, TELEFON");
    QStringList params;
    QStringList sets;
    // ORT, for example, yields the parameter :ORT and the assignment ORT = :ORT.
    for (const QString &column : columns.split(QStringLiteral(", "))) {
        params << QLatin1Char(':') + column;
        sets << column + QStringLiteral(" = :") + column;
    }
    // ID is itself among the columns being set, so the update finds its row through the separate
    // parameter :OLD_ID.
    SetTable(QStringLiteral("KVR_MANDANTEN"), QStringLiteral("Mandanten bearbeiten und auswählen"),
             QStringLiteral("insert into KVR_MANDANTEN (%1) values (%2)").arg(columns, params.join(QStringLiteral(", "))),
             QStringLiteral("update KVR_MANDANTEN set %1 where ID = :OLD_ID").arg(sets.join(QStringLiteral(", "))),
             QStringLiteral("delete from KVR_MANDANTEN where ID = :OLD_ID"));
    SetErrorCaption(QStringLiteral("Fehler beim Speichern des Mandanten"));
    CreateFields();
    CreateControls();
    resize(379, 246 + pnlDialogButtons->sizeHint().height());
}

void TfrmMandant::CreateFields()
{
    AddIntegerField(QStringLiteral("NUMMER"), QStringLiteral("Nummer"))->SetRequired(true);
    Query()->SetOrderBy(QStringLiteral("NUMMER"));
    AddStringField(QStringLiteral("NAME"), 40, QStringLiteral("Name"));
    AddStringField(QStringLiteral("STRASSE"), 40);
    AddStringField(QStringLiteral("HAUSNUMMER"), 10);
    AddStringField(QStringLiteral("PLZ"), 10);
    AddStringField(QStringLiteral("ORT"), 40);
    AddStringField(QStringLiteral("BUNDESLAND"), 30);
    AddStringField(QStringLiteral("BETRIEBSNUMMER"), 10);
    AddStringField(QStringLiteral("TELEFON"), 30);
    AddStringField(QStringLiteral("FAX"), 30);
    AddStringField(QStringLiteral("EMAIL"), 50);
    AddAktivField(QStringLiteral("Aktiv"));
    AddLargeIntField(QStringLiteral("ID"));
    AddDateTimeField(QStringLiteral("GEAENDERT"));
}

void TfrmMandant::CreateControls()
{
    AddRow(QStringLiteral("Nummer"), {Mandatory(NewEdit("edtNummer", QStringLiteral("NUMMER")))});
    AddRow(QStringLiteral("Name"), {Mandatory(NewEdit("edtName", QStringLiteral("NAME")))});
    AddRow(QStringLiteral("Strasse / HausNr."), {NewEdit("edtStrasse", QStringLiteral("STRASSE")),
                                                 NewEdit("edtHausnummer", QStringLiteral("HAUSNUMMER"))});
    AddRow(QStringLiteral("PLZ / Ortsname"),
           {NewEdit("edtPLZ", QStringLiteral("PLZ")), NewEdit("edtOrt", QStringLiteral("ORT"))});
    AddRow(QStringLiteral("Bundesland"), {NewComboBox("cbBundesland", QStringLiteral("BUNDESLAND"), Bundeslaender())});
    TQORDBEdit *betriebsnummer = Mandatory(NewEdit("edtBetriebsnummer", QStringLiteral("BETRIEBSNUMMER")));
    // Eight characters, although the column holds ten; the edit's own limit
    // follows the field.
    betriebsnummer->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,8}")), betriebsnummer));
    AddRow(QStringLiteral("Betriebsnummer"), {betriebsnummer});
    AddRow(QStringLiteral("Telefon"), {NewEdit("edtTelefon", QStringLiteral("TELEFON"))});
    AddRow(QStringLiteral("Fax"), {NewEdit("edtFax", QStringLiteral("FAX"))});
    AddRow(QStringLiteral("eMail"), {NewEdit("edtEmail", QStringLiteral("EMAIL"))});
    AddRow(QStringLiteral("Aktiv"),
           {NewComboBox("cbAktiv", QStringLiteral("AKTIV"), {QStringLiteral("nein"), QStringLiteral("ja")})});
}

bool TfrmMandant::Execute()
{
    return ExecuteSelect(Main().MandantID());
}

// --- checks

void TfrmMandant::Checks(TMessageList &list)
{
    // AsInteger gives 0 for an empty field as well, so one test catches a missing number and a
    // typed zero.
    if (Query()->FieldByName(QStringLiteral("NUMMER"))->AsInteger() == 0)
        list.AddError(QStringLiteral("Mandanten-Nummer muss angegeben werden!"));
    if (FieldText(*this, "NAME").isEmpty())
        list.AddError(QStringLiteral("Mandanten-Name muss angegeben werden!"));
    // The result can be ignored, because CheckBBNR has already recorded its finding. An empty
    // number is a finding too.
    CheckBBNR(FieldText(*this, "BETRIEBSNUMMER"));
}

// Takes the last digit and divides by ten until nothing is left: 18 gives 8 + 1 = 9, and 0 gives 0
// because the loop does not run.
int TfrmMandant::Quersumme(quint16 Zahl)
{
    int sum = 0;
    for (; Zahl > 0; Zahl /= 10)
        sum += Zahl % 10;
    return sum;
}

// Stops at the first failure, and the order matters: the length tests make the indexes 0 to 7
// valid, and the digit test gives the range comparison and digitValue something meaningful to work
// on.
bool TfrmMandant::CheckBBNR(const QString &Betriebsnummer)
{
    const QString number = QString(Betriebsnummer).remove(QLatin1Char(' '));
    const auto fail = [this](const QString &text) {
        MessageList().AddError(text);
        return false;
    };
    if (number.isEmpty())
        return fail(QStringLiteral("Keine Betriebsnummer vorhanden."));
    if (number.size() < 8)
        return fail(QStringLiteral("Betriebsnummer zu kurz."));
    if (number.size() > 8)
        return fail(QStringLiteral("Betriebsnummer zu lang."));
    for (int i = 0; i < 8; ++i) {
        if (number[i] < QLatin1Char('0') || number[i] > QLatin1Char('9'))
            return fail(QStringLiteral("Ungültiges Zeichen an %1. Stelle der Betriebsnummer.").arg(i + 1));
    }
    // Texts of three digits sort the way the numbers do. 001 to 099 and 111 to 999 pass; 000 and
    // 100 to 110 are refused.
    const QString range = number.left(3);
    const bool validRange = (range >= QLatin1String("001") && range <= QLatin1String("099")) || range > QLatin1String("110");
    if (!validRange)
        return fail(QStringLiteral("Ungültige Bereichsangabe (erste 3 Stellen) bei Betriebsnummer."));
    // The weights 1 and 2 alternate over the first seven digits, and a two-digit product counts
    // with its digit sum. For 1234567 the terms are 1, 4, 3, 8, 5, 3 (from 12) and 7, together 31.
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += Quersumme(quint16(number[i].digitValue() * (i % 2 == 0 ? 1 : 2)));
    // Two check digits are accepted: the last digit of the sum, and that digit plus five, wrapping
    // at ten. A sum of 31 gives 1 or 6, so 12345671 and 12345676 both pass.
    const int r = sum % 10;
    const int check = number[7].digitValue();
    if (check != r && check != (r + 5) % 10)
        return fail(QStringLiteral("Falsche Prüfziffer in der Betriebsnummer."));
    return true;
}

// --- saving

void TfrmMandant::SaveWithRow(bool inserted)
{
    // An edited client already has its columns; without this test each save would add another ten.
    if (inserted)
        InsertDefaultOptions(*Transaction(), CurrentId());
}

void TfrmMandant::InsertDefaultOptions(TIBTransaction &transaction, qint64 mandantID)
{
    TIBSQL sql;
    sql.SetDatabase(transaction.DefaultDatabase());
    sql.SetTransaction(&transaction);
    // The server draws the ID from the generator nextid and turns 'now' into its own time, so
    // neither is a parameter.
    sql.SetSQL(QStringLiteral("insert into KVR_BEWOPT (ID, GEAENDERT, FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, EINTRAG, "
                              "BREITE, UEBERNAHME, MANDANTID, IMPORTIERT) values (gen_id(nextid, 1), 'now', :FELDNAME, "
                              ":FOLGE, :BEZEICHNUNG, :EINGEBEN, :EINTRAG, :BREITE, :UEBERNAHME, :MANDANTID, :IMPORTIERT)"));
    int folge = 0;
    for (const TDefaultOption &option : DefaultOptions) {
        const QString feldname = QString::fromLatin1(option.Feldname);
        const int lohnart = feldname == Lohnart ? 1 : 0;
        sql.ParamByName(QStringLiteral("FELDNAME")).SetAsString(feldname);
        sql.ParamByName(QStringLiteral("FOLGE")).SetAsInteger(++folge);
        sql.ParamByName(QStringLiteral("BEZEICHNUNG")).SetAsString(QString::fromUtf8(option.Bezeichnung));
        sql.ParamByName(QStringLiteral("EINGEBEN")).SetAsInteger(lohnart);
        sql.ParamByName(QStringLiteral("EINTRAG")).SetAsInteger(1);
        sql.ParamByName(QStringLiteral("BREITE")).SetAsInteger(60);
        sql.ParamByName(QStringLiteral("UEBERNAHME")).SetAsInteger(lohnart);
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(mandantID);
        sql.ParamByName(QStringLiteral("IMPORTIERT")).SetAsInteger(0);
        sql.ExecQuery();
        sql.Close();
    }
}

// --- delete

void TfrmMandant::DeleteMandantDaten(qint64 MandantID)
{
    // A running transaction is joined, so a later rollback takes back these deletes together with
    // the work already begun.
    if (!Transaction()->Active())
        Transaction()->StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(dmDaten->dbMandant);
    sql.SetTransaction(Transaction());
    // Movement rows before the wage types, employees, cost centres and cost
    // units they refer to.
    for (const char *table : {"KVR_BEWDAT", "KVR_LOHNART", "KVR_PERSONAL", "KVR_KST", "KVR_KTR", "KVR_BEWOPT"}) {
        // A table name cannot be a parameter, so it goes into the text from the fixed list above.
        // The ID is bound again after each change of the text.
        sql.SetSQL(QStringLiteral("delete from %1 where MANDANTID = :MANDANTID").arg(QString::fromLatin1(table)));
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(MandantID);
        sql.ExecQuery();
        sql.Close();
    }
}

void TfrmMandant::DlgLoeschen()
{
    if (Query()->IsEmpty())
        return;
    if (Query()->FieldByName(QStringLiteral("AKTIV"))->AsBoolean()) {
        WarningDlg(QStringLiteral("Aktive Mandanten dürfen nicht gelöscht werden!"));
        return;
    }
    if (!ConfirmDelete(QStringLiteral("Möchten Sie diesen Mandanten wirklich löschen")))
        return;
    // Fetched before the delete, since the query leaves this row afterwards and the ID is still
    // needed to clear the setting.
    const qint64 id = CurrentId();
    try {
        // Dependent rows first, then the client row, then one commit. The commit is inside the try
        // block so that its failure is rolled back as well.
        DeleteMandantDaten(id);
        Query()->Delete();
        CommitWork();
    } catch (const Exception &) {
        // Nothing of the client may stay half deleted.
        RollbackWork();
        InfoDlg(QStringLiteral("Fehler beim Löschen aufgetreten!"));
        return;
    }
    // The capture frame must not go on writing rows for a client that is gone.
    if (ClearSettingNaming(KvrEinstellung::Mandant, id))
        Main().ReloadErfassungsmaske();
    Main().LoadCurrentSelection();
}

// --- take over

void TfrmMandant::DlgUebernehmen()
{
    // The capture frame's pending row belongs to the client on show: it is
    // saved or dropped before another one becomes current, and one that
    // cannot be saved keeps the list open and the client as it is.
    if (!Main().PostBeforeReload())
        Abort();
    // Abort throws, so this point is reached only once the pending row is settled. The new setting
    // is committed before the capture frame reloads.
    TakeOverCurrentId(KvrEinstellung::Mandant);
    CommitWork();
    Main().ReloadErfassungsmaske();
}
