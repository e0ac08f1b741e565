// Import figures: payroll exchange files imported by the program's
// TXMLImport into a new client database and confirmed: 500, 2,500, 5,000
// and 10,000 employees with 20 movement records each (10,000, 50,000,
// 100,000 and 200,000) and their master data (20 cost units, 50 cost
// centres, 100 wage types, 10 capture-column options), and files of 2,000
// and 20,000 cost units alone. Beside each, on a fresh copy of the same
// database: the bare work, one QXmlStreamReader pass over the same file
// with every record inserted by a prepared statement in one transaction
// (keys counted up in memory, the references found in hash tables, no
// checks, no summary). Each run of either side is a process of its own,
// started alike and with the same one connection, so that both measure
// their memory from the same floor; the sides take turns, three rounds per
// file. Prints for each file the minimum, median and maximum of both sides'
// times, peak memory (VmHWM) and its rise over the memory in use when the
// run began, the ratios of the medians, the time per record, how long the
// bare side's reader pass takes alone, and at the end the plans of the
// import's look-ups; run by hand.

#include "app/start/tdmdaten.h"
#include "bench/benchclientdb.h"
#include "bench/benchfigures.h"
#include "bench/benchsideprocess.h"
#include "exchange/import/iimporthost.h"
#include "exchange/import/txmlimport.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/fieldformat.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// What one file holds.
struct TShape
{
    const char *Name;
    int Kostentraeger;
    int Kostenstellen;
    int Lohnarten;
    // Whether the file also carries one record for each name in the Options array below.
    bool Options;
    int Employees;
    int RowsPerEmployee;

    // Number of records WriteFile writes for this shape. RunSide compares the import's progress
    // with it, so a new kind of record has to be added in both places.
    int Records() const;
};

// A shape with employees needs cost units, cost centres and wage types above zero, and one with
// wage types needs the first two, because WriteFile picks the references by a remainder of these
// counts. The last two shapes may leave them at 0 only because the loops that divide never run for
// them.
const TShape Shapes[] = {
    {"10,000 movement records", 20, 50, 100, true, 500, 20},
    {"50,000 movement records", 20, 50, 100, true, 2500, 20},
    {"100,000 movement records", 20, 50, 100, true, 5000, 20},
    {"200,000 movement records", 20, 50, 100, true, 10000, 20},
    {"2,000 cost units", 2000, 0, 0, false, 0, 0},
    {"20,000 cost units", 20000, 0, 0, false, 0, 0},
};

// Each name becomes one record, serving as both field name and label. Records() takes the length
// of this array, so a name added here is counted by itself.
const char *const Options[] = {"ANFANGSDATUM",   "ENDDATUM",   "KOSTENSTELLE", "KOSTENTRAEGER", "LOHNART",
                               "ARBEITSMENGE",   "ARBEITSSTUNDEN", "VERGUETUNG", "UEBERSTUNDEN",
                               "UEBERSTUNDENZUSCHLAG"};

int TShape::Records() const
{
    // The member Options hides the array of the same name, hence this-> for the flag and :: for
    // the array. The first shape gives 20 + 50 + 100 + 10 + 500 + 500 * 20 = 10,680.
    return Kostentraeger + Kostenstellen + Lohnarten + (this->Options ? int(std::size(::Options)) : 0) + Employees
           + Employees * RowsPerEmployee;
}

// Confirms everything; there is no month to ask about.
class TConfirmingHost : public IImportHost
{
public:
    int AskImportAbrMonat(const QStringList &) override { return mrCustom; }
    bool AskImportTasks(TMessageList &tasks) override
    {
        // The tasks are printed so that the run's output shows what was confirmed unseen.
        for (int i = 0; i < tasks.Count(); ++i)
            std::printf("    task: %s\n", qPrintable(tasks.GetItem(i).Text));
        return true;
    }
    void SetImportProgressMaximum(int) override {}
    void ReloadErfassungsmaske() override {}
};

// A line of /proc/self/status ("VmHWM", "VmRSS") in MiB.
double StatusMiB(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The colon makes the whole name match, not merely the beginning of a longer one.
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel gives the value in kB after the colon: "VmHWM: 204800 kB" is cut to "204800"
        // and returned as 200.0.
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    // A missing line gives 0, the same as a file that cannot be opened.
    return 0;
}

// The peak resident memory of one phase: what the phase before left free
// goes back to the system, then the peak starts over at the memory in use.
struct TPeak
{
    TPeak()
    {
        // Without this, heap pages that were freed but still held by the allocator would count
        // towards Start and hide part of the rise.
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        // Writing 5 to clear_refs tells Linux to reset the peak resident size to the current one.
        // If the file cannot be opened, VmHWM keeps the peak since the process started.
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        Start = StatusMiB("VmRSS");
    }
    // Read from the kernel at the moment of the call, so it has to be called before any further
    // work that should not count.
    double Peak() const { return StatusMiB("VmHWM"); }
    double Start = 0;
};

// Writes one record as an element named kind. The list alternates between field name and value,
// and a last name without a value is dropped by the loop's condition.
void WriteFields(QXmlStreamWriter &xml, const char *kind, const QStringList &fields)
{
    xml.writeStartElement(QLatin1String(kind));
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        xml.writeTextElement(fields[i], fields[i + 1]);
    xml.writeEndElement();
}

// A peer's file for client 1 and March 2026, indented as the peer writes.
bool WriteFile(const QString &path, const TShape &shape)
{
    const int Kostentraeger = shape.Kostentraeger;
    const int Kostenstellen = shape.Kostenstellen;
    const int Lohnarten = shape.Lohnarten;
    const int Employees = shape.Employees;
    const int RowsPerEmployee = shape.RowsPerEmployee;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // The month and the establishment number in these attributes agree with the month and client
    // rows that main inserts; change them together.
    xml.writeStartElement(QStringLiteral("QOR-Kolvarendaten"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("4"));
    xml.writeAttribute(QStringLiteral("Jahr"), QStringLiteral("2026"));
    xml.writeAttribute(QStringLiteral("Monat"), QStringLiteral("3"));
    xml.writeAttribute(QStringLiteral("BetriebsNummer"), QStringLiteral("11111111"));
    // Cost units and cost centres come first because later records refer to them, and the bare
    // side can only resolve a number whose record it has already inserted.
    for (int i = 1; i <= Kostentraeger; ++i)
        WriteFields(xml, "Kostentraeger",
                    {"Kostentraeger", QStringLiteral("KT%1").arg(i), "Bezeichnung", QStringLiteral("Filiale %1").arg(i)});
    for (int i = 1; i <= Kostenstellen; ++i)
        WriteFields(xml, "Kostenstellen",
                    {"Kostenstelle", QString::number(4700 + i), "Bezeichnung", QStringLiteral("Abteilung %1").arg(i)});
    // The remainder keeps each reference among the records written above. With 50 cost centres,
    // numbered 4701 to 4750, wage type 49 gets 4750 and wage type 50 starts again at 4701.
    for (int i = 1; i <= Lohnarten; ++i)
        WriteFields(xml, "Lohnarten",
                    {"Lohnart", QString::number(100 + i), "Bezeichnung", QStringLiteral("Lohnart %1").arg(i),
                     "Bezugsart", "Stunden", "VerarbeitungsKZ", "L", "Buchungsart", "BA", "Faktor", "1,25",
                     "VerguetungVorschlagen", "True", "Verguetungsvorschlag", "12,5", "Lohnsatz", "3",
                     "LohnartSteuerpflichtigNach", "laufender Bezug", "ANTraegtPauschalsteuer", "False",
                     "PauschalSteuersatz", "0", "SVPflichtig", "True", "Einmalzahlung", "False", "Kostenstelle",
                     QString::number(4701 + i % Kostenstellen), "Kostentraeger",
                     QStringLiteral("KT%1").arg(1 + i % Kostentraeger)});
    for (const char *option : Options) {
        if (!shape.Options)
            break;
        WriteFields(xml, "Bewegdatenoptionen",
                    {"FeldName", QLatin1String(option), "Folge", "1", "Bezeichnung", QLatin1String(option),
                     "Eingabepflicht", "False", "Erfassen", "True", "AutoUebernahme", "False", "Breite", "80"});
    }
    // The employees are numbered from 10001 and written before the movement records, which name
    // them by that number.
    for (int p = 1; p <= Employees; ++p)
        WriteFields(xml, "Personal",
                    {"Personalnummer", QString::number(10000 + p), "Aktiv", "True", "Anrede", "Frau", "Name",
                     QStringLiteral("Müller %1").arg(p), "Vorname", "Jürgen", "Strasse", "Hauptstraße", "HausNummer",
                     "5a", "PLZ", "54290", "Ort", "Trier", "Geburtsdatum", "14.07.1970", "VersicherungsNummer",
                     "65140770M013", "SteuerID", "12345678901", "SVEintrittsdatum", "01.01.2010"});
    for (int p = 1; p <= Employees; ++p) {
        for (int r = 0; r < RowsPerEmployee; ++r) {
            // Runs on from one employee to the next, so that the references and amounts vary. The
            // first record of employee 1 has i = 20: cost centre 4721, cost unit KT1, wage type
            // 121 and the amount "30,20".
            const int i = p * RowsPerEmployee + r;
            // Each record starts on day 1 + r and ends the day after, from 01.03. to 02.03. up to
            // 20.03. to 21.03. with 20 rows. More than 30 rows per employee would run past the end
            // of March.
            WriteFields(xml, "Bewegdaten",
                        {"Personalnummer", QString::number(10000 + p), "Abrechnungsjahr", "2026", "Abrechnungsmonat",
                         "3", "Anfangsdatum", QStringLiteral("%1.03.2026").arg(1 + r, 2, 10, QLatin1Char('0')),
                         "Enddatum", QStringLiteral("%1.03.2026").arg(2 + r, 2, 10, QLatin1Char('0')),
                         "Kostenstelle", QString::number(4701 + i % Kostenstellen), "Kostentraeger",
                         QStringLiteral("KT%1").arg(1 + i % Kostentraeger), "Lohnart",
                         QString::number(101 + i % Lohnarten), "Arbeitstage", "1", "Arbeitsstunden", "7,5",
                         "Verguetung", QStringLiteral("%1,%2").arg(10 + i % 90).arg(i % 100), "Ueberstunden", "0",
                         "Ueberstundenzuschlag", "0,25"});
        }
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer remembers a failed write to the file, so checking once at the end covers all the
    // records.
    return !xml.hasError() && file.error() == QFile::NoError;
}

// The reader's part of the bare side alone: the same pass, no database.
bool ParseOnly(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    qint64 fields = 0;
    // Enters the root element; from here on each readNextStartElement() of the outer loop yields
    // one record and each one of the inner loop yields one field.
    if (!xml.readNextStartElement())
        return false;
    while (xml.readNextStartElement()) {
        // Built and thrown away on purpose: TBareImport fills the same kind of table for each
        // record, so the two passes cost alike.
        QHash<QString, QString> record;
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            // Also moves the reader to the field's end tag, from where the inner loop finds the
            // next field or the end of the record.
            record.insert(name, xml.readElementText());
        }
        fields += record.size();
    }
    // A file without a single field counts as a failure, so an empty file cannot pass as a fast
    // one.
    return !xml.hasError() && fields > 0;
}

// Returns the first column of the first row as a number, whatever the query selects; besides
// counting rows it also fetches the month's ID for the bare side. It reads in a transaction of its
// own and therefore sees only what has been committed.
qint64 Count(TIBDatabase &db, const QString &query)
{
    qint64 count = 0;
    RunInShortTransaction(&db, SetReadTransactionParams, [&](TIBSQL &sql) {
        sql.SetSQL(query);
        sql.ExecQuery();
        count = sql.Field(0).AsInt64();
    });
    return count;
}

// The bare side: one reader pass, every record one prepared insert.
class TBareImport
{
public:
    explicit TBareImport(TIBDatabase &db) : FDb(db)
    {
        FTr.SetDefaultDatabase(&db);
        SetWriteTransactionParams(FTr);
    }

    bool Run(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Started before the statements are prepared, as they are prepared and executed in this
        // one transaction.
        FTr.StartTransaction();
        Prepare(FKtr, "insert into KVR_KTR (ID, AKTIV, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID, IMPORTIERT) values "
                      "(:ID, 1, :KOSTENTRAEGER, :BEZEICHNUNG, 1, 1)");
        Prepare(FKst, "insert into KVR_KST (ID, AKTIV, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, IMPORTIERT) values "
                      "(:ID, 1, :KOSTENSTELLE, :BEZEICHNUNG, 1, 1)");
        Prepare(FLohnart, "insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, FAKTOR, KOSTENSTELLE, KOSTENTRAEGER, "
                          "MANDANTID, IMPORTIERT) values (:ID, :LOHNART, :BEZEICHNUNG, :FAKTOR, :KOSTENSTELLE, "
                          ":KOSTENTRAEGER, 1, 1)");
        Prepare(FBewopt, "insert into KVR_BEWOPT (ID, FELDNAME, FOLGE, BEZEICHNUNG, BREITE, MANDANTID, IMPORTIERT) "
                         "values (:ID, :FELDNAME, :FOLGE, :BEZEICHNUNG, :BREITE, 1, 1)");
        Prepare(FPersonal, "insert into KVR_PERSONAL (ID, AKTIV, PERSONALNR, NAME, VORNAME, GEBDATUM, EINTRITT, "
                           "ABRMONAT, MANDANTID, IMPORTIERT) values (:ID, 1, :PERSONALNR, :NAME, :VORNAME, :GEBDATUM, "
                           ":EINTRITT, :ABRMONAT, 1, 1)");
        Prepare(FBewdat, "insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, KOSTENSTELLE, "
                         "KOSTENTRAEGER, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                         "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT) values (:ID, :PERSONALNUMMER, :AMONAT, "
                         ":ANFANGSDATUM, :ENDDATUM, :KOSTENSTELLE, :KOSTENTRAEGER, :LOHNART, :ARBEITSTAGE, "
                         ":ARBEITSSTUNDEN, :VERGUETUNG, :UEBERSTUNDEN, :UEBERSTUNDENZUSCHLAG, 1, 1)");
        // Relies on main having put exactly one month into the template; its ID goes into the
        // employee and movement rows.
        FMonat = Count(FDb, QStringLiteral("select ID from KVR_MONAT"));

        QXmlStreamReader xml(&file);
        if (!xml.readNextStartElement())
            return false;
        while (xml.readNextStartElement()) {
            const QString kind = xml.name().toString();
            QHash<QString, QString> fields;
            while (xml.readNextStartElement()) {
                const QString name = xml.name().toString();
                // A field that occurs twice in a record keeps its last value.
                fields.insert(name, xml.readElementText());
            }
            Insert(kind, fields);
        }
        // The loop above ends in the same way at the end of the file and at broken XML, so only
        // this check tells them apart. On an error the method returns without reaching the Commit.
        if (xml.hasError()) {
            std::fprintf(stderr, "bare reader: %s\n", qPrintable(xml.errorString()));
            return false;
        }
        FTr.Commit();
        return true;
    }

private:
    // Ties a statement to the shared transaction and prepares it once; after that Insert only sets
    // parameters and executes.
    void Prepare(TIBSQL &sql, const char *text)
    {
        sql.SetDatabase(&FDb);
        sql.SetTransaction(&FTr);
        sql.SetSQL(QString::fromLatin1(text));
        sql.Prepare();
    }

    static TNumeric Amount(const QString &text)
    {
        TNumeric value;
        // The same number of decimal places as asked of ParseDecimal in the next line; the two
        // have to change together.
        value.Scale = 2;
        FieldFormat::ParseDecimal(text, 2, &value.Value);
        return value;
    }

    // The text needs two-digit days and months, as in "01.03.2026"; anything else gives an invalid
    // QDate.
    static QDate Date(const QString &text) { return QDate::fromString(text, QStringLiteral("dd.MM.yyyy")); }

    // Picks the statement by the record's element name and sets all its parameters anew, so
    // nothing is left over from the record before. The master data branches then store the new key
    // under the number used in the file, and later records look it up there. A record of an
    // unknown kind is passed over.
    void Insert(const QString &kind, const QHash<QString, QString> &f)
    {
        // One counter serves all the tables, so an ID is unique across them and not just within
        // its own.
        const qint64 id = ++FNextID;
        const auto set = [](TIBSQL &sql, const char *name) -> TIBXSQLVAR & {
            return sql.ParamByName(QString::fromLatin1(name));
        };
        // The movement records are by far the most frequent in the large files, so they are tested
        // first. A number missing from the hash tables would give the key 0, which is why the file
        // has to list the master data earlier.
        if (kind == QLatin1String("Bewegdaten")) {
            set(FBewdat, "ID").SetAsInt64(id);
            set(FBewdat, "PERSONALNUMMER").SetAsInt64(FPersonalIDs.value(f.value(QStringLiteral("Personalnummer"))));
            set(FBewdat, "AMONAT").SetAsInt64(FMonat);
            set(FBewdat, "ANFANGSDATUM").SetAsDate(Date(f.value(QStringLiteral("Anfangsdatum"))));
            set(FBewdat, "ENDDATUM").SetAsDate(Date(f.value(QStringLiteral("Enddatum"))));
            set(FBewdat, "KOSTENSTELLE").SetAsInt64(FKstIDs.value(f.value(QStringLiteral("Kostenstelle"))));
            set(FBewdat, "KOSTENTRAEGER").SetAsInt64(FKtrIDs.value(f.value(QStringLiteral("Kostentraeger"))));
            set(FBewdat, "LOHNART").SetAsInt64(FLohnartIDs.value(f.value(QStringLiteral("Lohnart"))));
            // Pairs each amount column with the element it is read from; all five are stored with
            // two decimal places.
            const struct
            {
                const char *Column;
                const char *Field;
            } amounts[] = {{"ARBEITSTAGE", "Arbeitstage"},
                           {"ARBEITSSTUNDEN", "Arbeitsstunden"},
                           {"VERGUETUNG", "Verguetung"},
                           {"UEBERSTUNDEN", "Ueberstunden"},
                           {"UEBERSTUNDENZUSCHLAG", "Ueberstundenzuschlag"}};
            for (const auto &amount : amounts)
                set(FBewdat, amount.Column).SetAsNumeric(Amount(f.value(QString::fromLatin1(amount.Field))));
            FBewdat.ExecQuery();
        } else if (kind == QLatin1String("Personal")) {
            const QString nummer = f.value(QStringLiteral("Personalnummer"));
            set(FPersonal, "ID").SetAsInt64(id);
            set(FPersonal, "PERSONALNR").SetAsString(nummer);
            set(FPersonal, "NAME").SetAsString(f.value(QStringLiteral("Name")));
            set(FPersonal, "VORNAME").SetAsString(f.value(QStringLiteral("Vorname")));
            set(FPersonal, "GEBDATUM").SetAsDate(Date(f.value(QStringLiteral("Geburtsdatum"))));
            set(FPersonal, "EINTRITT").SetAsDate(Date(f.value(QStringLiteral("SVEintrittsdatum"))));
            set(FPersonal, "ABRMONAT").SetAsInt64(FMonat);
            FPersonal.ExecQuery();
            // Remembered under the personnel number, the only thing by which a movement record
            // names its employee.
            FPersonalIDs.insert(nummer, id);
        } else if (kind == QLatin1String("Kostentraeger")) {
            set(FKtr, "ID").SetAsInt64(id);
            set(FKtr, "KOSTENTRAEGER").SetAsString(f.value(QStringLiteral("Kostentraeger")));
            set(FKtr, "BEZEICHNUNG").SetAsString(f.value(QStringLiteral("Bezeichnung")));
            FKtr.ExecQuery();
            FKtrIDs.insert(f.value(QStringLiteral("Kostentraeger")), id);
        } else if (kind == QLatin1String("Kostenstellen")) {
            set(FKst, "ID").SetAsInt64(id);
            set(FKst, "KOSTENSTELLE").SetAsString(f.value(QStringLiteral("Kostenstelle")));
            set(FKst, "BEZEICHNUNG").SetAsString(f.value(QStringLiteral("Bezeichnung")));
            FKst.ExecQuery();
            FKstIDs.insert(f.value(QStringLiteral("Kostenstelle")), id);
        } else if (kind == QLatin1String("Lohnarten")) {
            set(FLohnart, "ID").SetAsInt64(id);
            set(FLohnart, "LOHNART").SetAsString(f.value(QStringLiteral("Lohnart")).rightJustified(10));
            set(FLohnart, "BEZEICHNUNG").SetAsString(f.value(QStringLiteral("Bezeichnung")));
            set(FLohnart, "FAKTOR").SetAsNumeric(Amount(f.value(QStringLiteral("Faktor"))));
            set(FLohnart, "KOSTENSTELLE").SetAsInt64(FKstIDs.value(f.value(QStringLiteral("Kostenstelle"))));
            set(FLohnart, "KOSTENTRAEGER").SetAsInt64(FKtrIDs.value(f.value(QStringLiteral("Kostentraeger"))));
            FLohnart.ExecQuery();
            // The key is the number as it stands in the file, "101", because movement records
            // refer to it like that. The column gets it right-justified to ten characters, with
            // seven spaces in front.
            FLohnartIDs.insert(f.value(QStringLiteral("Lohnart")), id);
        } else if (kind == QLatin1String("Bewegdatenoptionen")) {
            set(FBewopt, "ID").SetAsInt64(id);
            set(FBewopt, "FELDNAME").SetAsString(f.value(QStringLiteral("FeldName")));
            set(FBewopt, "FOLGE").SetAsInteger(int(FNextID % 10) + 1);
            set(FBewopt, "BEZEICHNUNG").SetAsString(f.value(QStringLiteral("Bezeichnung")));
            set(FBewopt, "BREITE").SetAsInteger(f.value(QStringLiteral("Breite")).toInt());
            // FOLGE is taken from the running ID, since the file has 1 in each of these records.
            // Ten IDs in a row give ten different values: those ending in 1 to 9 become 2 to 10,
            // and the one ending in 0 becomes 1.
            FBewopt.ExecQuery();
        }
    }

    TIBDatabase &FDb;
    // Declared before the statements that point to it, so that they are destroyed first.
    TIBTransaction FTr;
    TIBSQL FKtr, FKst, FLohnart, FBewopt, FPersonal, FBewdat;
    // The first record gets 10000001, far above the ID 1 that main gives the client and the month.
    qint64 FNextID = 10000000;
    qint64 FMonat = 0;
    // From the number in the file to the ID of the inserted row, one table for each kind that
    // other records refer to.
    QHash<QString, qint64> FKtrIDs, FKstIDs, FLohnartIDs, FPersonalIDs;
};


constexpr int Rounds = 3;
// Passed as the first argument by RunProcess and recognised by main, which then runs one side
// instead of the whole benchmark.
const char *const SideOption = "--side";

// The database of one run: a fresh copy of Template under Name.
bool FreshCopy(const QString &templ, const QString &name)
{
    // QFile::copy does not overwrite, so the old database has to go first. If there is none, the
    // failed removal does not matter.
    QFile::remove(name);
    return QFile::copy(templ, name);
}

// One side in this process, which was started for it alone: File imported
// into a fresh copy of Template, by the program ("import") or bare
// ("bare"); prints its figures as one line for the process that started it.
int RunSide(int argc, char **argv)
{
    // The arguments after the option are the side, the exchange file, the template, the number of
    // records and the table to count, in the order in which RunProcess passes them.
    if (argc < 7)
        return 2;
    const QByteArray side = argv[2];
    const QString file = QString::fromLocal8Bit(argv[3]);
    const QString templ = QString::fromLocal8Bit(argv[4]);
    const int records = std::atoi(argv[5]);
    const QString count = QStringLiteral("select count(*) from ") + QString::fromLocal8Bit(argv[6]);
    return BenchClientDb::Run(argc, argv, [&](TQORIbDb &db, const QTemporaryDir &) {
        // The connection has to let go of its file before that file is replaced by the copy, and
        // is opened again on the same name afterwards.
        db.Close();
        if (!FreshCopy(templ, db.DatabaseName()))
            return 1;
        db.Open();
        bool ok = true;
        BenchFigures::TSideFigures figures;
        {
            // Created after the database has been reopened, so the memory of the connection
            // belongs to the floor and not to the rise of either side.
            const TPeak memory;
            if (side == "import") {
                TConfirmingHost host;
                figures.Seconds = BenchClientDb::Seconds(
                    [&] {
                        // Constructed inside the timed function, so that setting up and tearing
                        // down the import count as well; the bare side's temporary object is
                        // treated alike.
                        TXMLImport xmlImport(host);
                        xmlImport.SetDatabase(&db);
                        int processed = 0;
                        // Keeps the highest value reported, so a later, lower report does not undo
                        // it.
                        xmlImport.SetOnProgress([&processed](int n) { processed = std::max(processed, n); });
                        xmlImport.Import(file);
                        // The run only counts as good if the progress got to the number of records
                        // WriteFile wrote.
                        return processed == records;
                    },
                    ok);
            } else {
                figures.Seconds = BenchClientDb::Seconds([&] { return TBareImport(db).Run(file); }, ok);
            }
            // Read before the rows are counted below, so that this query cannot raise the peak.
            figures.Peak = memory.Peak();
            figures.Rise = figures.Peak - memory.Start;
        }
        figures.Count = Count(db, count);
        // Printed even if the side failed; the exit code then carries the failure.
        BenchSideProcess::PrintFigures(figures);
        return ok ? 0 : 1;
    });
}

// One run of Side in a process of its own; Count stays -1 when it failed.
BenchFigures::TSideFigures RunProcess(const char *side, const QString &file, const QString &templ, int records,
                                      const QString &table)
{
    return BenchSideProcess::Run(
        side, {QString::fromLatin1(SideOption), QString::fromLatin1(side), file, templ, QString::number(records), table});
}

// The figures of one side over all rounds, one entry per round in each list, ready for the
// minimum, median and maximum.
struct TRuns
{
    std::vector<double> Seconds, Peak, Rise, MicrosPerRecord;

    void Add(const BenchFigures::TSideFigures &figures, int records)
    {
        Seconds.push_back(figures.Seconds);
        Peak.push_back(figures.Peak);
        Rise.push_back(figures.Rise);
        // Seconds to microseconds, shared out over all records and not just the movement rows:
        // 5.34 s for 10,680 records are 500 us each.
        MicrosPerRecord.push_back(figures.Seconds * 1e6 / records);
    }
};

// One file through both sides, in turn; false when either failed or they
// differ.
bool RunShape(const QTemporaryDir &dir, const QString &templ, const TShape &shape)
{
    // Each shape reuses this name; opening the file for writing empties it of the shape before.
    const QString file = dir.filePath(QStringLiteral("import.xml"));
    if (!WriteFile(file, shape))
        return false;
    const int records = shape.Records();
    // Only the table with the bulk of the rows is checked: 500 employees with 20 rows each must
    // leave 10,000 rows in KVR_BEWDAT, while a file of cost units alone is counted in KVR_KTR.
    const QString table = shape.Employees > 0 ? QStringLiteral("KVR_BEWDAT") : QStringLiteral("KVR_KTR");
    const qint64 expected = shape.Employees > 0 ? qint64(shape.Employees) * shape.RowsPerEmployee : shape.Kostentraeger;
    std::printf("%s: %.1f MiB, %d records\n", shape.Name, BenchClientDb::MiB(QFile(file).size()), records);

    bool ok = true;
    TRuns import;
    TRuns bare;
    std::vector<double> reader;
    for (int round = 0; round < Rounds; ++round) {
        const BenchFigures::TSideFigures program = RunProcess("import", file, templ, records, table);
        const BenchFigures::TSideFigures plain = RunProcess("bare", file, templ, records, table);
        // Once false, ok stays false. A failed process is caught here too, as its count of -1
        // never equals the expected number.
        ok = ok && program.Count == expected && plain.Count == expected;
        import.Add(program, records);
        bare.Add(plain, records);
        // Timed in this process and not in one of its own, because only its time is reported and
        // not its memory.
        reader.push_back(BenchClientDb::Seconds([&] { return ParseOnly(file); }, ok));
    }
    BenchFigures::PrintHeading("  TXMLImport / bare reader and inserts");
    BenchFigures::Print("  time (s)", import.Seconds, bare.Seconds);
    BenchFigures::Print("  time per record (us)", import.MicrosPerRecord, bare.MicrosPerRecord);
    BenchFigures::Print("  peak memory, VmHWM (MiB)", import.Peak, bare.Peak);
    BenchFigures::Print("  rise over the run's start (MiB)", import.Rise, bare.Rise);
    const BenchFigures::TSpread parse = BenchFigures::SpreadOf(reader);
    std::printf("  of it the bare reader alone: %.3f / %.3f / %.3f s\n", parse.Min, parse.Median, parse.Max);
    if (!ok)
        std::printf("  a side failed or stored another number of rows than %lld\n", static_cast<long long>(expected));
    return ok;
}

// The plans the engine chooses for the import's look-ups.
void PrintPlans(TQORIbDb &db)
{
    std::printf("plans of the look-ups:\n");
    for (const char *lookup :
         {"select ID from KVR_KTR where KOSTENTRAEGER = :KOSTENTRAEGER and MANDANTID = :MANDANTID",
          "select ID from KVR_KST where KOSTENSTELLE = :KOSTENSTELLE and MANDANTID = :MANDANTID",
          "select ID from KVR_LOHNART where LOHNART = :LOHNART and MANDANTID = :MANDANTID",
          "select ID from KVR_PERSONAL where PERSONALNR = :PERSONALNR and ABRMONAT = :ABRMONAT and MANDANTID = "
          ":MANDANTID"}) {
        // The statement is not executed here, so its parameters need no values. The plans belong
        // to main's own database, into which nothing was imported, since the runs worked on
        // copies.
        RunInShortTransaction(&db, SetReadTransactionParams, [lookup](TIBSQL &sql) {
            sql.SetSQL(QString::fromLatin1(lookup));
            std::printf("  %s\n    %s\n", lookup, qPrintable(sql.Plan()));
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Tested before anything else, so that a process started for one side neither fills a template
    // nor starts further processes.
    if (argc > 1 && std::strcmp(argv[1], SideOption) == 0)
        return RunSide(argc, argv);
    return BenchClientDb::Run(argc, argv, [](TQORIbDb &db, const QTemporaryDir &dir) {
        RunInShortTransaction(&db, SetWriteTransactionParams, [](TIBSQL &sql) {
            for (const char *statement :
                 {"insert into KVR_MANDANTEN (ID, NUMMER, NAME, BETRIEBSNUMMER) values (1, 1, 'Bäckerei Korn', "
                  "'11111111')",
                  "insert into KVR_MONAT (ID, ABRECHMONAT) values (1, '2026-03-01')"}) {
                // Decoded as UTF-8 because of the umlaut in the client's name.
                sql.SetSQL(QString::fromUtf8(statement));
                sql.ExecQuery();
            }
        });
        {
            // Makes the client and the month inserted above, both with ID 1, the current ones in
            // the settings. The block ends the store's life before the database is closed.
            TIBValueList store(&db);
            store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("MANDANT"), QStringLiteral("1"));
            store.WriteString(QStringLiteral("EINSTELLUNG"), QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("1"));
        }
        // Every run starts from this database as it is now.
        const QString templ = dir.filePath(QStringLiteral("template.fdb"));
        // Closed while its file is copied, so that the template is complete and not in use; the
        // connection is opened again for the plans at the end.
        db.Close();
        if (!QFile::copy(db.DatabaseName(), templ))
            return 1;
        db.Open();
        std::printf("%d rounds per file, the program's side first in each\n", Rounds);
        bool ok = true;
        // RunShape stands before the && so that it runs for each shape, even after an earlier one
        // has failed.
        for (const TShape &shape : Shapes)
            ok = RunShape(dir, templ, shape) && ok;
        PrintPlans(db);
        return ok ? 0 : 1;
    });
}
