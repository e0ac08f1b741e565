/*
 * Ties the numbers in three editors to master-data rows: each lookup is one entry of a table, and
 * the shared pick, find and name methods take its index instead of being written three times. A
 * pick goes through a dialog and a find through one database read, and both end in storing key and
 * number in the frame's rows dataset and showing the name. For a new row the names can come along
 * with the read of the row before, through joins built here and unpacked here. The table, its
 * index constants and the column aliases of those joins have to stay in step.
 */
#include "app/capture/tcapturelookups.h"

#include "app/capture/tframebewdat.h"

#include "app/capture/tcapturelookup.h"
#include "app/mainwindow/tfrmmain.h"
#include "app/masterdata/tfrmkostenstelle.h"
#include "app/masterdata/tfrmkostentraeger.h"
#include "app/masterdata/tfrmlohnart.h"
#include "app/start/tdmdaten.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/tdbeditex.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibsql.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tfield.h"

#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

// The pick list of a master-data dialog (only active rows when Active):
// true with the key and stored number of the row taken over.
template <class TDialog>
bool PickIn(TfrmMain &main, bool (TDialog::*select)(), QString (TDialog::*nummer)() const, bool active, qint64 &id,
            QString &number)
{
    TDialog dialog(main);
    if (active)
        dialog.Query()->SetFilter(QStringLiteral("AKTIV = 1"));
    // When nothing is selected, id and number keep the caller's values, so they count only after a
    // true result.
    if (!(dialog.*select)())
        return false;
    id = dialog.SelectedID();
    number = (dialog.*nummer)();
    return true;
}

// What sets the three lookup editors apart.
const struct TLookup
{
    const char *FeldName;    // KVR_BEWOPT.FELDNAME, also the row's key field
    const char *NumberField; // the row's number field
    const char *Kind;        // of LookupBezeichnung
    const char *Table;       // where the name is, by number and client
    const char *Column;
    void (TCaptureLookups::*Click)();
    void (TCaptureLookups::*Find)(bool &);
    // A plain function pointer, so the lambdas in the table can capture nothing and get the main
    // form as an argument.
    bool (*PickRow)(TfrmMain &main, qint64 &id, QString &number);
    // A typed number's stored form.
    QString (*Stored)(const QString &text);
} Lookups[] = {
    {"KOSTENSTELLE", "KSTNUMMER", "KST", "KVR_KST", "KOSTENSTELLE", &TCaptureLookups::edtKostenstelleClick,
     &TCaptureLookups::edtKostenstelleFind,
     [](TfrmMain &main, qint64 &id, QString &number) {
         return PickIn<TfrmKostenstelle>(main, &TfrmKostenstelle::SelectKostenstelle, &TfrmKostenstelle::SelectedNummer,
                                         true, id, number);
     },
     [](const QString &text) { return text; }},
    {"KOSTENTRAEGER", "KTRNUMMER", "KTR", "KVR_KTR", "KOSTENTRAEGER", &TCaptureLookups::edtKostentraegerClick,
     &TCaptureLookups::edtKostentraegerFind,
     [](TfrmMain &main, qint64 &id, QString &number) {
         return PickIn<TfrmKostentraeger>(main, &TfrmKostentraeger::SelectKostentraeger,
                                          &TfrmKostentraeger::SelectedNummer, true, id, number);
     },
     [](const QString &text) { return text; }},
    // Every wage type may be picked, active or not.
    {"LOHNART", "LOHNARTNUMMER", "LOHNART", "KVR_LOHNART", "LOHNART", &TCaptureLookups::edtLohnartClick,
     &TCaptureLookups::edtLohnartFind,
     [](TfrmMain &main, qint64 &id, QString &number) {
         return PickIn<TfrmLohnart>(main, &TfrmLohnart::SelectLohnart, &TfrmLohnart::SelectedLohnart, false, id,
                                    number);
     },
     &TfrmLohnart::StoredNummer},
};
// Positions in Lookups, in the same order as its entries. They also number the aliases N0 to N2
// and NAME0 to NAME2 and index Names in TNewRowRead, so a reordering has to reach all of these.
enum : int { lkKostenstelle, lkKostentraeger, lkLohnart };

// The lookup of a capture field, -1 for the others.
int LookupOf(const QString &feldName)
{
    for (int kind = lkKostenstelle; kind <= lkLohnart; ++kind) {
        if (feldName == QLatin1String(Lookups[kind].FeldName))
            return kind;
    }
    return -1;
}

} // namespace

TCaptureLookups::TCaptureLookups(TframeBewdat &frame, TfrmMain &main)
    : FFrame(frame)
    , FMain(main)
{
}

bool TCaptureLookups::IsLookupField(const QString &FieldName)
{
    return LookupOf(FieldName) >= 0;
}

void TCaptureLookups::BindLookupEditor(TDBEditEx *edit, const QString &FieldName)
{
    // FieldName must be one that IsLookupField accepts: for another, LookupOf gives -1, which is
    // no index of the table.
    const TLookup &lookup = Lookups[LookupOf(FieldName)];
    edit->SetDropDownTyp(ddSelf);
    // Both handlers hold this object's address, so it has to live as long as the editor can call
    // them. The member pointers are copied into the lambdas.
    edit->OnButtonClick = [this, click = lookup.Click](QObject *) { (this->*click)(); };
    edit->OnFind = [this, find = lookup.Find](QObject *, bool &Gefunden) { (this->*find)(Gefunden); };
}

// Reads the name by number in the main form's current client. An unknown Kind gives an empty
// string without a read; a number without a row gives the same, so the result alone does not tell
// these cases from a row whose name is empty.
QString TCaptureLookups::LookupBezeichnung(const QString &Number, const QString &Kind)
{
    for (const TLookup &lookup : Lookups) {
        if (Kind != QLatin1String(lookup.Kind))
            continue;
        QString name;
        // The table and column are the program's own, never input.
        const QString query = QStringLiteral("SELECT BEZEICHNUNG FROM %1 WHERE %2 = :NUMMER AND MANDANTID = :MANDANTID")
                                  .arg(QString::fromLatin1(lookup.Table), QString::fromLatin1(lookup.Column));
        dmDaten->Read(query, [&](TIBSQL &sql) {
            sql.ParamByName(QStringLiteral("NUMMER")).SetAsString(Number);
            sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMain.MandantID());
            sql.ExecQuery();
            if (!sql.Eof())
                name = sql.FieldByName(QStringLiteral("BEZEICHNUNG")).AsString();
        });
        return name;
    }
    return QString();
}

QString TCaptureLookups::LookupsOfRow(const QString &Row, QString &Joins)
{
    // Plain joins: with two rows of a number in the client, the first one
    // the engine finds, as the look-ups of their own take it.
    QStringList columns;
    // Joins is appended to, not replaced. For kind 0 and a Row of "R" the pass adds " LEFT JOIN
    // KVR_KST N0 ON N0.KOSTENSTELLE = R.KSTNUMMER AND N0.MANDANTID = :MANDANTID" and the column
    // "N0.BEZEICHNUNG AS NAME0". Being left joins, they keep the row when a number names nothing.
    for (int kind = lkKostenstelle; kind <= lkLohnart; ++kind) {
        const TLookup &lookup = Lookups[kind];
        const QString alias = QStringLiteral("N%1").arg(kind);
        Joins += QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = %4.%5 AND %2.MANDANTID = :MANDANTID")
                     .arg(QString::fromLatin1(lookup.Table), alias, QString::fromLatin1(lookup.Column), Row,
                          QString::fromLatin1(lookup.NumberField));
        columns << QStringLiteral("%1.BEZEICHNUNG AS NAME%2").arg(alias).arg(kind);
    }
    const QString wageType = QStringLiteral("N%1").arg(lkLohnart);
    // Gives N2.ID AS LOHNART_ID and so on; the prefix keeps these columns apart from the row's
    // own, and TakeLookups reads them by these aliases.
    for (const char *column : {"ID", "BUCHART", "VERARBKZ", "FAKTOR"})
        columns << QStringLiteral("%1.%2 AS LOHNART_%2").arg(wageType, QLatin1String(column));
    return columns.join(QStringLiteral(", "));
}

void TCaptureLookups::TakeLookups(TIBSQL &Sql, TNewRowRead &Read)
{
    for (int kind = lkKostenstelle; kind <= lkLohnart; ++kind)
        Read.Names[kind] = Sql.FieldByName(QStringLiteral("NAME%1").arg(kind)).AsString();
    // The left join leaves the key null when no wage type matched, which an empty name could not
    // show reliably.
    Read.LohnartFound = !Sql.FieldByName(QStringLiteral("LOHNART_ID")).IsNull();
    Read.Buchart = Sql.FieldByName(QStringLiteral("LOHNART_BUCHART")).AsString();
    Read.Verarbkz = Sql.FieldByName(QStringLiteral("LOHNART_VERARBKZ")).AsString();
    // The value is kept as an integer with two decimals, so a factor of 1.50 becomes 150.
    Read.Faktor = Sql.FieldByName(QStringLiteral("LOHNART_FAKTOR")).AsNumeric(2).Value;
}

void TCaptureLookups::ShowNewRowNames(const TNewRowRead &Read)
{
    for (int kind = lkKostenstelle; kind <= lkLohnart; ++kind) {
        const TLookup &lookup = Lookups[kind];
        const QString numberField = QString::fromLatin1(lookup.NumberField);
        const QString number = FFrame.ibdsBewegdaten->FieldByName(numberField)->AsString();
        // The joined names belong to the last row's numbers, so they hold only while the new row
        // still has the same number. If it differs, or there was no last row, this one name is
        // read on its own and the other kinds are still taken from Read.
        if (!Read.LastRow || Read.Texts.value(numberField) != number) {
            ShowLookupName(kind);
            continue;
        }
        FFrame.SetLookupName(QString::fromLatin1(lookup.FeldName), number.isEmpty() ? QString() : Read.Names[kind]);
    }
}

void TCaptureLookups::ShowLookupName(int kind)
{
    const TLookup &lookup = Lookups[kind];
    const QString feldName = QString::fromLatin1(lookup.FeldName);
    QString name;
    // A first row being typed counts although the dataset may still be empty. With neither a row
    // nor an edit there is no number to read, and the name is blanked.
    if (FFrame.ibdsBewegdaten->Active() && (!FFrame.ibdsBewegdaten->IsEmpty() || FFrame.ibdsBewegdaten->Editing())) {
        const QString number = FFrame.ibdsBewegdaten->FieldByName(QString::fromLatin1(lookup.NumberField))->AsString();
        if (!number.isEmpty())
            name = LookupBezeichnung(number, QString::fromLatin1(lookup.Kind));
    }
    FFrame.SetLookupName(feldName, name);
}

void TCaptureLookups::ShowLookupNames()
{
    for (int kind = lkKostenstelle; kind <= lkLohnart; ++kind)
        ShowLookupName(kind);
}

void TCaptureLookups::StoreLookup(int kind, qint64 id, const QString &nummer)
{
    // Fields can be written only in an edit state; a row already being edited or inserted is left
    // in it.
    if (!FFrame.ibdsBewegdaten->Editing())
        FFrame.ibdsBewegdaten->Edit();
    TField *key = FFrame.ibdsBewegdaten->FieldByName(QString::fromLatin1(Lookups[kind].FeldName));
    TField *number = FFrame.ibdsBewegdaten->FieldByName(QString::fromLatin1(Lookups[kind].NumberField));
    // Key and number change together, so the row does not keep the key of a number that is gone.
    // An empty number clears both to null, and id is then ignored.
    if (nummer.isEmpty()) {
        number->Clear();
        key->Clear();
        return;
    }
    key->SetAsLargeInt(id);
    number->SetAsString(nummer);
}

void TCaptureLookups::PickLookup(int kind, qint64 &remembered)
{
    if (!FFrame.RenewConnection() || !FFrame.ibdsBewegdaten->Active())
        return;
    const TLookup &lookup = Lookups[kind];
    // Taken before the dialog opens, because the pick list positions on it; remembered is the
    // member belonging to this kind.
    remembered = FFrame.ibdsBewegdaten->FieldByName(QString::fromLatin1(lookup.FeldName))->AsLargeInt();
    qint64 id = 0;
    QString number;
    const bool taken = lookup.PickRow(FMain, id, number);
    // The row goes into edit even when nothing was picked; key and number then stay as they were.
    if (!FFrame.ibdsBewegdaten->Editing())
        FFrame.ibdsBewegdaten->Edit();
    if (!taken || number.isEmpty())
        return;
    // The picked number must also be found in the current client. If no name comes back, nothing
    // is stored and the name on show stays.
    const QString name = LookupBezeichnung(number, QString::fromLatin1(lookup.Kind));
    if (name.isEmpty())
        return;
    StoreLookup(kind, id, number);
    FFrame.SetLookupName(QString::fromLatin1(lookup.FeldName), name);
}

// True means the editor's text was accepted and the row now matches it; false leaves the row's key
// and number untouched.
bool TCaptureLookups::FindLookup(int kind)
{
    const QString feldName = QString::fromLatin1(Lookups[kind].FeldName);
    auto *editor = qobject_cast<QLineEdit *>(FFrame.Editor(feldName));
    if (!editor || !FFrame.ibdsBewegdaten->Active())
        return false;
    const QString text = editor->text();
    // Blank input is a valid answer, not a failed search: it empties the number, its key and the
    // name without needing the connection.
    if (text.trimmed().isEmpty()) {
        StoreLookup(kind, 0, QString());
        FFrame.SetLookupName(feldName, QString());
        return true;
    }
    // As for the pick: a connection whose server went away and is back is
    // made anew first; without the server the clerk is told and the typed
    // number stays.
    if (!FFrame.RenewConnection())
        return false;
    const TLookup &lookup = Lookups[kind];
    const TCaptureLookup::TTable table{lookup.Table, lookup.Column, kind == lkLohnart};
    // The limit is the size of the row's number field, so a longer text is refused before any
    // read.
    const int maxLength = FFrame.ibdsBewegdaten->FieldByName(QString::fromLatin1(lookup.NumberField))->Size();
    TCaptureLookup::TRow row;
    // The text is searched in its stored form, and the row's own number is what gets stored, not
    // what was typed.
    if (!TCaptureLookup::Find(table, lookup.Stored(text), maxLength, FMain.MandantID(), row)) {
        // The name of the number before would stand beside one that names
        // nothing.
        FFrame.SetLookupName(feldName, QString());
        return false;
    }
    {
        // The wage type's change takes what this read found.
        const QScopedValueRollback<const TCaptureLookup::TRow *> found(FFoundLookup, table.WageType ? &row : nullptr);
        // The found row is a local variable, so the pointer to it is reset at the end of this
        // block, before the row goes away. For the other two kinds the pointer is null during the
        // store.
        StoreLookup(kind, row.ID, row.Nummer);
    }
    // The name comes from the row just found, which saves a second read through LookupBezeichnung.
    FFrame.SetLookupName(feldName, row.Bezeichnung);
    return true;
}

void TCaptureLookups::edtKostenstelleClick()
{
    // Each kind passes its own member, so a pick in one editor does not overwrite the key
    // remembered for another.
    PickLookup(lkKostenstelle, FKostenstelleID);
}

void TCaptureLookups::edtKostenstelleFind(bool &Gefunden)
{
    // The result goes back to the editor through Gefunden, which is set on every path.
    Gefunden = FindLookup(lkKostenstelle);
}

void TCaptureLookups::edtKostentraegerClick()
{
    PickLookup(lkKostentraeger, FKostentraegerID);
}

void TCaptureLookups::edtKostentraegerFind(bool &Gefunden)
{
    Gefunden = FindLookup(lkKostentraeger);
}

void TCaptureLookups::edtLohnartClick()
{
    PickLookup(lkLohnart, FLohnartID);
}

void TCaptureLookups::edtLohnartFind(bool &Gefunden)
{
    Gefunden = FindLookup(lkLohnart);
}

void TCaptureLookups::ClearLookupNames()
{
    // Blanks only the names on show; the row's numbers and keys are not touched and nothing is
    // read.
    for (const char *feld : {"KOSTENSTELLE", "KOSTENTRAEGER", "LOHNART"})
        FFrame.SetLookupName(QLatin1String(feld), QString());
}
