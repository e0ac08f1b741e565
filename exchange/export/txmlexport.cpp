/*
 * Writes the captured payroll data of one client to an XML exchange file. Export opens a
 * QSaveFile, builds a TRun around it and calls the record steps, which read rows through cursors
 * and copy them column by column into records under TRun's Root. TRun holds what the steps share:
 * the read transaction, the open statements, the cached ID lookups and the document. The steps and
 * the Get functions therefore work only while Export runs. Root has to be finished before the file
 * is committed, and TRun has to go before the file does, on success and on failure.
 */
#include "exchange/export/txmlexport.h"

#include "app/start/kvreinstellung.h"
#include "exchange/xml/exmlcontrolcharacter.h"
#include "exchange/xml/ixmlqorlohntype.h"
#include "exchange/xml/texchangeformat.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/exception.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using ExchangeFormat::FormatDate;
using ExchangeFormat::FormatFlag;

// NUMERIC(15,2), the scale of every amount and quantity.
constexpr int AmountScale = 2;

// The columns of the current row, read in the order of the select list.
class TColumns
{
public:
    explicit TColumns(TIBSQL &sql) : FSql(sql) {}

    // NULL gives "", 0, an empty date text.
    QString Text() { return Next().AsString(); }
    TNumeric Decimal() { return Next().AsNumeric(AmountScale); }
    qint32 Integer() { return Next().AsInteger(); }
    QString Flag() { return FormatFlag(Next().AsInteger()); }
    QString Date() { return FormatDate(Next().AsDate()); }
    qint64 Id() { return Next().AsInt64(); }
    QDate DateValue() { return Next().AsDate(); }

private:
    // Each call moves one column on, so the reads must follow the select list exactly: one left
    // out or swapped shifts every later field of the row. FNext starts at 0 in a new object, which
    // is why the export loops build a TColumns for each row.
    TIBXSQLVAR &Next() { return FSql.Field(FNext++); }

    TIBSQL &FSql;
    int FNext = 0;
};

// Fills one record; a text the file cannot hold is refused with the record
// named as the user knows it ("Personal 4711").
template <typename TFill>
void FillRecord(const QString &subject, TFill &&fill)
{
    try {
        fill();
    } catch (const EXMLControlCharacter &e) {
        // The inner code knows the field but not the record, so the exception is raised anew with
        // the field kept and the subject added. It then leaves the running step and ends the whole
        // export.
        throw EXMLControlCharacter(e.Field(), subject);
    }
}

// "04.2014".
QString MonatJahr(const QDate &month)
{
    // The widths 2 and 4 with fill character 0 turn month 4 of 2014 into "04.2014". An invalid
    // date has month and year 0 in Qt and gives "00.0000".
    return QStringLiteral("%1.%2")
        .arg(month.month(), 2, 10, QLatin1Char('0'))
        .arg(month.year(), 4, 10, QLatin1Char('0'));
}

// One column of a row by its ID (":SEARCH"), as Read gives it. Every ID is
// asked once per export: the same cost centre serves thousands of movement
// rows.
template <typename T>
class TLookup
{
public:
    using TRead = T (TIBXSQLVAR::*)() const;

    // Only sets the statement up and runs nothing, so TRun can build its lookups before it has
    // given the transaction its parameters and started it. The SQL must select a single column and
    // name its parameter SEARCH, as Value relies on both.
    TLookup(TQORIbDb *database, TIBTransaction *transaction, const QString &sql, TRead read) : FRead(read)
    {
        FSql.SetDatabase(database);
        FSql.SetTransaction(transaction);
        FSql.SetSQL(sql);
    }

    // Empty (an invalid date) when the ID names no row.
    T Value(qint64 id)
    {
        const auto known = FValues.constFind(id);
        if (known != FValues.constEnd())
            return *known;
        // First request for this ID: the one statement is run again with the new parameter value.
        // It is closed after the read so that the next unknown ID can execute it once more.
        FSql.ParamByName(QStringLiteral("SEARCH")).SetAsInt64(id);
        FSql.ExecQuery();
        const T value = FSql.Eof() ? T() : (FSql.Field(0).*FRead)();
        FSql.Close();
        // An ID without a row is remembered too, with its empty value, so it costs one query like
        // any other. The values are not refreshed, which fits a cache that lives no longer than
        // its TRun.
        FValues.insert(id, value);
        return value;
    }

private:
    TIBSQL FSql;
    TRead FRead;
    QHash<qint64, T> FValues;
};

} // namespace

// The working state of one Export. Members are built in the order they are declared and destroyed
// in reverse, and the code relies on both: the lookups take the address of Transaction, which must
// exist by then, and Root, declared last, goes first.
struct TXMLExport::TRun
{
    TRun(TQORIbDb *database, QIODevice *file)
        : Database(database),
          Kostentraeger(database, &Transaction, QStringLiteral("SELECT KOSTENTRAEGER FROM KVR_KTR WHERE ID = :SEARCH"),
                        &TIBXSQLVAR::AsString),
          Kostenstelle(database, &Transaction, QStringLiteral("SELECT KOSTENSTELLE FROM KVR_KST WHERE ID = :SEARCH"),
                       &TIBXSQLVAR::AsString),
          Lohnart(database, &Transaction, QStringLiteral("SELECT LOHNART FROM KVR_LOHNART WHERE ID = :SEARCH"),
                  &TIBXSQLVAR::AsString),
          PersonalNr(database, &Transaction, QStringLiteral("SELECT PERSONALNR FROM KVR_PERSONAL WHERE ID = :SEARCH"),
                     &TIBXSQLVAR::AsString),
          Abrechmonat(database, &Transaction, QStringLiteral("SELECT ABRECHMONAT FROM KVR_MONAT WHERE ID = :SEARCH"),
                      &TIBXSQLVAR::AsDate),
          Root(GetQORLohn(file))
    {
        // Only reads; the statements are prepared at their first use in it.
        Transaction.SetDefaultDatabase(database);
        // With read_committed and rec_version a read takes the newest committed version of a row
        // even while another transaction has an uncommitted change to it. With nowait a lock
        // conflict raises an error at once instead of holding the export up.
        Transaction.SetParams({QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                               QStringLiteral("nowait")});
        Transaction.StartTransaction();
    }

    // Runs a query of the export with its parameters; its cursor is open
    // on the first row.
    TIBSQL &Open(const QString &sql, std::initializer_list<std::pair<const char *, qint64>> params)
    {
        // The vector holds pointers, so when it grows the TIBSQL objects stay where they are and a
        // reference returned earlier remains valid. Each statement lives until the TRun is
        // destroyed; callers neither close nor delete it.
        auto &statement = Statements.emplace_back(std::make_unique<TIBSQL>());
        statement->SetDatabase(Database);
        statement->SetTransaction(&Transaction);
        statement->SetSQL(sql);
        // Every parameter of the export's main queries is a row ID, hence the single type qint64.
        // A name has to match the one after the colon in the SQL.
        for (const auto &[name, value] : params)
            statement->ParamByName(QLatin1String(name)).SetAsInt64(value);
        statement->ExecQuery();
        return *statement;
    }

    TQORIbDb *Database;
    // Declared before the statements, which go before it.
    TIBTransaction Transaction;
    std::vector<std::unique_ptr<TIBSQL>> Statements;
    TLookup<QString> Kostentraeger;
    TLookup<QString> Kostenstelle;
    TLookup<QString> Lohnart;
    TLookup<QString> PersonalNr;
    TLookup<QDate> Abrechmonat;
    std::unique_ptr<IXMLQORLohnType> Root;
};

// The current client and month are copied, so a later change of the caller's TCurrent does not
// reach this object.
TXMLExport::TXMLExport(TQORIbDb *database, const TCurrent &current)
    : FDatabase(database), FCurrent(current)
{
}

// Defined here because TRun is only declared in the header, and the unique_ptr needs the complete
// type to delete it.
TXMLExport::~TXMLExport() = default;

QString TXMLExport::ExportFileName(const QString &fileName)
{
    // "April" becomes "April.xml", while "April.xml" and "April.xml.old" stay as they are.
    return fileName.contains(QStringLiteral(".xml")) ? fileName : fileName + QStringLiteral(".xml");
}

void TXMLExport::Export(const QString &fileName, int month, int year, qint64 monatID)
{
    const QString name = ExportFileName(fileName);
    QSaveFile file(name);
    // Builds the exception at the moment of the call, so errorString tells of the failure just
    // met. Both texts go into one arg call, which fills the two places in a single pass: a "%2"
    // within the file name is left alone.
    const auto cannotWrite = [&name, &file] {
        return Exception(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2")
                             .arg(QDir::toNativeSeparators(name), file.errorString()));
    };
    // QSaveFile writes to a temporary file beside the target and replaces the target at commit.
    // Leaving this function earlier by an exception discards the temporary file.
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite();

    // Must be set before the steps run: ExportPersonal and ExportBewegdaten take their month from
    // it and write nothing when it is 0.
    FMonatID = monatID;
    FRun = std::make_unique<TRun>(FDatabase, &file);
    // Before the file: an unfinished document must not outlive its device.
    const auto endRun = qScopeGuard([this] { FRun.reset(); });

    IXMLQORLohnType &root = *FRun->Root;
    // Jahr and Monat come from the arguments, while the month's rows are chosen by monatID. The
    // two are not compared here, so the caller has to pass values that belong together.
    root.SetVersion(4);
    root.SetJahr(year);
    root.SetMonat(month);
    root.SetBetriebsNummer(GetBetriebsNummer());

    // The order of the steps is the order of the kinds in the file.
    const std::pair<KvrEinstellung::Key, void (TXMLExport::*)()> steps[] = {
        {KvrEinstellung::ExpKtr, &TXMLExport::ExportKostentraeger},
        {KvrEinstellung::ExpKst, &TXMLExport::ExportKostenstellen},
        {KvrEinstellung::ExpLohnarten, &TXMLExport::ExportLohnarten},
        {KvrEinstellung::ExpPersonaldaten, &TXMLExport::ExportPersonal},
        {KvrEinstellung::ExpBewegdaten, &TXMLExport::ExportBewegdaten},
        {KvrEinstellung::ExpBenachrichtigungen, &TXMLExport::ExportBenachrichtigungen},
    };
    {
        // Reads the flags within the run's transaction. The enclosing block ends the list's life
        // before that transaction is committed and destroyed further down.
        TIBValueList settings(FDatabase, &FRun->Transaction);
        // The flag is looked up just before its step. A kind that is switched off runs no query
        // and adds no records.
        for (const auto &[key, step] : steps) {
            if (KvrEinstellung::ReadFlag(settings, key))
                (this->*step)();
        }
    }
    // Finish has to come before commit, as commit puts the file in place with whatever has been
    // written by then. QSaveFile also remembers earlier write errors and fails the commit for
    // them, so this one check covers the writing of all records.
    root.Finish();
    if (!file.commit())
        throw cannotWrite();
    // Only read: the commit just ends it.
    FRun->Transaction.Commit();
    // Ends the run before the message, so that no transaction or cursor stays open while the user
    // leaves the dialog standing. The scope guard then finds an empty pointer and does nothing.
    FRun.reset();

    InfoDlg(QStringLiteral("Daten erfolgreich Exportiert!"));
}

void TXMLExport::ExportKostentraeger()
{
    // Active and inactive cost units alike.
    TIBSQL &sql = FRun->Open(QStringLiteral("SELECT KOSTENTRAEGER, BEZEICHNUNG FROM KVR_KTR "
                                            "WHERE IMPORTIERT = 0 and MANDANTID = :MANDANTID"),
                             {{"MANDANTID", FCurrent.MandantID}});
    // Two kinds of steps are at work: sql.Next moves to the next row, the calls on row move along
    // its columns. The other record steps use the same pattern.
    for (; !sql.Eof(); sql.Next()) {
        TColumns row(sql);
        // Read ahead of FillRecord because the number is the first column and is also needed to
        // name the record if one of its texts is refused.
        const QString nummer = row.Text();
        IXMLKostentraegerType &item = FRun->Root->Kostentraeger().Add();
        FillRecord(QStringLiteral("Kostenträger ") + nummer, [&] {
            item.SetKostentraeger(nummer);
            item.SetBezeichnung(row.Text());
        });
    }
}

void TXMLExport::ExportKostenstellen()
{
    TIBSQL &sql = FRun->Open(QStringLiteral("SELECT KOSTENSTELLE, BEZEICHNUNG FROM KVR_KST "
                                            "WHERE IMPORTIERT = 0 and MANDANTID = :MANDANTID"),
                             {{"MANDANTID", FCurrent.MandantID}});
    for (; !sql.Eof(); sql.Next()) {
        TColumns row(sql);
        const QString nummer = row.Text();
        IXMLKostenstellenType &item = FRun->Root->Kostenstellen().Add();
        FillRecord(QStringLiteral("Kostenstelle ") + nummer, [&] {
            item.SetKostenstelle(nummer);
            item.SetBezeichnung(row.Text());
        });
    }
}

void TXMLExport::ExportLohnarten()
{
    TIBSQL &sql = FRun->Open(
        QStringLiteral("SELECT LOHNART, BEZEICHNUNG, BEZUGSART, VERARBKZ, BUCHART, FAKTOR, VSVORSCHLAGEN, VS, "
                       "LOHNSATZ, VERSTEUERUNG, PAUSCHALSTAN, PAUSCHALSATZ, SVPFL, EINMALZAHL, KOSTENSTELLE, "
                       "KOSTENTRAEGER FROM KVR_LOHNART WHERE IMPORTIERT = 0 and MANDANTID = :MANDANTID"),
        {{"MANDANTID", FCurrent.MandantID}});
    for (; !sql.Eof(); sql.Next()) {
        TColumns row(sql);
        // As stored, with the blanks that right-align it.
        const QString lohnart = row.Text();
        IXMLLohnartenType &item = FRun->Root->Lohnarten().Add();
        // The blanks are cut only for the error text: a stored "  100" is named "Lohnart 100"
        // there, but goes into the file with its blanks.
        FillRecord(QStringLiteral("Lohnart ") + lohnart.trimmed(), [&] {
            item.SetLohnart(lohnart);
            item.SetBezeichnung(row.Text());
            item.SetBezugsart(row.Text());
            item.SetVerarbeitungsKZ(row.Text());
            item.SetBuchungsart(row.Text());
            item.SetFaktor(row.Decimal());
            item.SetVerguetungVorschlagen(row.Flag());
            item.SetVerguetungsvorschlag(row.Decimal());
            item.SetLohnsatz(row.Integer());
            item.SetLohnartSteuerpflichtigNach(row.Text());
            item.SetANTraegtPauschalsteuer(row.Flag());
            item.SetPauschalSteuersatz(row.Integer());
            item.SetSVPflichtig(row.Flag());
            item.SetEinmalzahlung(row.Flag());
            // The last two columns hold row IDs, while the file carries the numbers behind them.
            // The lookups use statements of their own, so the cursor of this loop stays on its
            // row.
            item.SetKostenstelle(GetKostenstelle(row.Id()));
            item.SetKostentraeger(GetKostentraeger(row.Id()));
        });
    }
}

void TXMLExport::ExportPersonal()
{
    // Without an export month there are no employees to choose, so the step ends before it opens a
    // statement.
    if (FMonatID == 0)
        return;
    // Inactive employees too.
    TIBSQL &sql = FRun->Open(
        QStringLiteral("SELECT PERSONALNR, ANREDE, TITEL, NZUSATZ, NVORSATZ, NAME, VORNAME, NATIONALITAET, STRASSE, "
                       "HAUSNUMMER, LAND, PLZ, ORT, ORTSTEIL, ZUSATZ, TELEFON, GEBDATUM, GESCHLECHT, GEBNAME, "
                       "VERSICHERUNGSNUMMER, GEBORT, STEUERID, EINTRITT FROM KVR_PERSONAL "
                       "WHERE IMPORTIERT = 0 and MANDANTID = :MANDANTID and ABRMONAT = :ABRMONAT"),
        {{"MANDANTID", FCurrent.MandantID}, {"ABRMONAT", FMonatID}});
    for (; !sql.Eof(); sql.Next()) {
        TColumns row(sql);
        const QString nummer = row.Text();
        IXMLPersonalType &item = FRun->Root->Personal().Add();
        FillRecord(QStringLiteral("Personal ") + nummer, [&] {
            // The setters follow the select list one for one, 23 columns from PERSONALNR to
            // EINTRITT. A new column needs its setter at the same position, with the read function
            // that suits its type.
            item.SetPersonalnummer(nummer);
            item.SetAnrede(row.Text());
            item.SetTitel(row.Text());
            item.SetNamenszusatz(row.Text());
            item.SetVorsatzwort(row.Text());
            item.SetName(row.Text());
            item.SetVorname(row.Text());
            item.SetStaatsangehoerigkeit(row.Text());
            item.SetStrasse(row.Text());
            item.SetHausNummer(row.Text());
            item.SetLand(row.Text());
            item.SetPLZ(row.Text());
            item.SetOrt(row.Text());
            item.SetOrtsteil(row.Text());
            item.SetZusatz(row.Text());
            item.SetTelefon(row.Text());
            item.SetGeburtsdatum(row.Date());
            item.SetGeschlecht(row.Text());
            item.SetGeburtsname(row.Text());
            item.SetVersicherungsNummer(row.Text());
            item.SetGeburtsort(row.Text());
            item.SetSteuerID(row.Text());
            item.SetEintrittsdatum(row.Date());
        });
    }
}

void TXMLExport::ExportBewegdaten()
{
    if (FMonatID == 0)
        return;
    // The wage of a row is computed, never stored, and not sent.
    TIBSQL &sql = FRun->Open(
        QStringLiteral("SELECT PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, KOSTENSTELLE, KOSTENTRAEGER, LOHNART, "
                       "ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG FROM KVR_BEWDAT "
                       "WHERE IMPORTIERT = 0 and MANDANTID = :MANDANTID and AMONAT = :AMONAT"),
        {{"MANDANTID", FCurrent.MandantID}, {"AMONAT", FMonatID}});
    for (; !sql.Eof(); sql.Next()) {
        TColumns row(sql);
        // PERSONALNUMMER holds the employee row's ID.
        const QString nummer = GetPersonalNr(row.Id());
        // The query filters on AMONAT, so this ID is the same in every row and the month is
        // fetched from the database once.
        const QDate monat = GetAbrechmonat(row.Id());
        IXMLBewegdatenType &item = FRun->Root->Bewegdaten().Add();
        FillRecord(QStringLiteral("Bewegdaten für Personal ") + nummer, [&] {
            item.SetPersonalnummer(nummer);
            // Year and month go out as plain numbers without leading zeros: April 2014 gives
            // "2014" and "4", unlike the "04.2014" of MonatJahr.
            item.SetAbrechnungsjahr(QString::number(monat.year()));
            item.SetAbrechnungsmonat(QString::number(monat.month()));
            item.SetAnfangsdatum(row.Date());
            item.SetEnddatum(row.Date());
            item.SetKostenstelle(GetKostenstelle(row.Id()));
            item.SetKostentraeger(GetKostentraeger(row.Id()));
            item.SetLohnart(GetLohnart(row.Id()));
            item.SetArbeitstage(row.Decimal());
            item.SetArbeitsstunden(row.Decimal());
            item.SetVerguetung(row.Decimal());
            item.SetUeberstunden(row.Decimal());
            item.SetUeberstundenzuschlag(row.Decimal());
        });
    }
}

void TXMLExport::ExportBenachrichtigungen()
{
    // The notes of the current accounting month, whichever month is
    // exported; they carry no import mark and go out every time.
    TIBSQL &sql = FRun->Open(
        QStringLiteral("SELECT B.NACHRICHT, B.ART, M.ABRECHMONAT, P.PERSONALNR, P.VORNAME, P.NAME "
                       "FROM KVR_BENACHRICHTIGUNGEN B INNER JOIN KVR_PERSONAL P ON P.ID = B.PERSONALID "
                       "INNER JOIN KVR_MONAT M ON M.ID = B.ABRECHNUNGSMONATID "
                       "INNER JOIN KVR_MANDANTEN A ON A.ID = P.MANDANTID "
                       "WHERE (M.ID = :ABRECHNUNGSMONATID) AND (B.NACHRICHT <> '') AND (B.NACHRICHT IS NOT NULL) "
                       "AND (A.ID = :MANDANTENID)"),
        {{"ABRECHNUNGSMONATID", FCurrent.AbrMonatID}, {"MANDANTENID", FCurrent.MandantID}});
    for (; !sql.Eof(); sql.Next()) {
        TColumns row(sql);
        // All six columns are read into variables first, because the text below uses them in
        // another order than the select list and TColumns only moves forward.
        const QString nachricht = row.Text();
        const QString art = row.Text();
        const QDate monat = row.DateValue();
        const QString nummer = row.Text();
        const QString vorname = row.Text();
        const QString name = row.Text();
        IXMLBenachrichtigungType &item = FRun->Root->Benachrichtigung().Add();
        FillRecord(QStringLiteral("Benachrichtigung für Personal ") + nummer, [&] {
            item.SetArt(art);
            // The record gets just a kind and a text here, so month and employee are put into the
            // text: a first line such as "AbrMonat: 04.2014 PersonalNr: 4711 - " with first name
            // and surname, then a line break and the note itself.
            item.SetNachricht(QStringLiteral("AbrMonat: ") + MonatJahr(monat) + QStringLiteral(" PersonalNr: ") + nummer
                              + QStringLiteral(" - ") + vorname + QLatin1Char(' ') + name + QStringLiteral("\r\n")
                              + nachricht);
        });
    }
}

QString TXMLExport::GetBetriebsNummer()
{
    TIBSQL &sql = FRun->Open(QStringLiteral("SELECT BETRIEBSNUMMER FROM KVR_MANDANTEN where ID = :ID"),
                             {{"ID", FCurrent.MandantID}});
    // The text is returned as a value of its own; the statement stays in the TRun until the export
    // ends.
    return sql.Eof() ? QString() : sql.Field(0).AsString();
}

QString TXMLExport::GetKostentraeger(qint64 id)
{
    // Needs a live FRun, as do the four lookups that follow. An ID without a row gives an empty
    // text, which is written to the file as such and does not stop the export.
    return FRun->Kostentraeger.Value(id);
}

QString TXMLExport::GetKostenstelle(qint64 id)
{
    return FRun->Kostenstelle.Value(id);
}

QString TXMLExport::GetLohnart(qint64 id)
{
    return FRun->Lohnart.Value(id);
}

QString TXMLExport::GetPersonalNr(qint64 id)
{
    return FRun->PersonalNr.Value(id);
}

QDate TXMLExport::GetAbrechmonat(qint64 id)
{
    return FRun->Abrechmonat.Value(id);
}
