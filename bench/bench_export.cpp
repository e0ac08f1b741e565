// Export figures: the monthly export of a demo client of 2,501 employees
// whose current month holds 50,000 movement rows (with its cost units, cost
// centres, wage types and employees), beside the bare way to the same
// elements in the same run: plain selects that join the looked-up numbers
// in, and QXmlStreamWriter writing the same records and field elements
// straight into a file. Three rounds alternate the two; prints each time,
// the medians, their ratio, records per second, the peak memory of each
// side (VmHWM, reset before each, and how far it rose above the resident
// size the side started at) and whether both files are alike; run by hand.

#include "bench/benchclientdb.h"
#include "bench/kvrdemodata.h"
#include "exchange/export/txmlexport.h"
#include "exchange/xml/texchangeformat.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace ExchangeFormat;

const KvrDemoData::TSizes Sizes{2501, 2, 20};
constexpr int Rounds = 3;

// A size line of /proc/self/status ("VmHWM:", "VmRSS:") in KiB.
qint64 StatusKiB(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The peak resident size since the last reset.
qint64 PeakKiB()
{
    return StatusKiB("VmHWM:");
}

qint64 ResidentKiB()
{
    return StatusKiB("VmRSS:");
}

// How far one side raises the peak over the size it starts at.
struct TMemory
{
    qint64 Peak = 0;
    qint64 Rise = 0;

    void Measure(qint64 start)
    {
        const qint64 peak = PeakKiB();
        Peak = std::max(Peak, peak);
        Rise = std::max(Rise, peak - start);
    }
};

// From here on VmHWM counts anew (the current size stays its floor).
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QByteArray Digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result().toHex();
}

// The bare side: every record of the export with plain selects (the
// numbers joined in) and the writer alone. Returns the records written.
qint64 BareExport(TQORIbDb &db, qint64 mandant, qint64 monat, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("QOR-Kolvarendaten"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("4"));
    xml.writeAttribute(QStringLiteral("Jahr"), QStringLiteral("2014"));
    xml.writeAttribute(QStringLiteral("Monat"), QStringLiteral("2"));

    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    SetReadTransactionParams(tr);
    tr.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&db);
    sql.SetTransaction(&tr);
    const auto open = [&](const QString &text) {
        sql.Close();
        sql.SetSQL(text);
        sql.ParamByName(QStringLiteral("C")).SetAsInt64(mandant);
        if (text.contains(QLatin1String(":M")))
            sql.ParamByName(QStringLiteral("M")).SetAsInt64(monat);
        sql.ExecQuery();
    };
    open(QStringLiteral("SELECT BETRIEBSNUMMER FROM KVR_MANDANTEN WHERE ID = :C"));
    xml.writeAttribute(QStringLiteral("BetriebsNummer"), sql.Field(0).AsString());

    qint64 records = 0;
    // Kind, select, and per column its element and form: t text, d decimal,
    // i integer, f flag, D date, y year and m month of a date.
    const struct {
        const char *kind;
        const char *sql;
        std::vector<std::pair<const char *, char>> fields;
    } kinds[] = {
        {"Kostentraeger", "SELECT KOSTENTRAEGER, BEZEICHNUNG FROM KVR_KTR WHERE IMPORTIERT = 0 AND MANDANTID = :C",
         {{"Kostentraeger", 't'}, {"Bezeichnung", 't'}}},
        {"Kostenstellen", "SELECT KOSTENSTELLE, BEZEICHNUNG FROM KVR_KST WHERE IMPORTIERT = 0 AND MANDANTID = :C",
         {{"Kostenstelle", 't'}, {"Bezeichnung", 't'}}},
        {"Lohnarten",
         "SELECT L.LOHNART, L.BEZEICHNUNG, L.BEZUGSART, L.VERARBKZ, L.BUCHART, L.FAKTOR, L.VSVORSCHLAGEN, L.VS, "
         "L.LOHNSATZ, L.VERSTEUERUNG, L.PAUSCHALSTAN, L.PAUSCHALSATZ, L.SVPFL, L.EINMALZAHL, S.KOSTENSTELLE, "
         "T.KOSTENTRAEGER FROM KVR_LOHNART L LEFT JOIN KVR_KST S ON S.ID = L.KOSTENSTELLE LEFT JOIN KVR_KTR T ON "
         "T.ID = L.KOSTENTRAEGER WHERE L.IMPORTIERT = 0 AND L.MANDANTID = :C",
         {{"Lohnart", 't'}, {"Bezeichnung", 't'}, {"Bezugsart", 't'}, {"VerarbeitungsKZ", 't'}, {"Buchungsart", 't'},
          {"Faktor", 'd'}, {"VerguetungVorschlagen", 'f'}, {"Verguetungsvorschlag", 'd'}, {"Lohnsatz", 'i'},
          {"LohnartSteuerpflichtigNach", 't'}, {"ANTraegtPauschalsteuer", 'f'}, {"PauschalSteuersatz", 'i'},
          {"SVPflichtig", 'f'}, {"Einmalzahlung", 'f'}, {"Kostenstelle", 't'}, {"Kostentraeger", 't'}}},
        {"Personal",
         "SELECT PERSONALNR, ANREDE, TITEL, NZUSATZ, NVORSATZ, NAME, VORNAME, NATIONALITAET, STRASSE, HAUSNUMMER, "
         "LAND, PLZ, ORT, ORTSTEIL, ZUSATZ, TELEFON, GEBDATUM, GESCHLECHT, GEBNAME, VERSICHERUNGSNUMMER, GEBORT, "
         "STEUERID, EINTRITT FROM KVR_PERSONAL WHERE IMPORTIERT = 0 AND MANDANTID = :C AND ABRMONAT = :M",
         {{"Personalnummer", 't'}, {"Anrede", 't'}, {"Titel", 't'}, {"Namenszusatz", 't'}, {"Vorsatzwort", 't'},
          {"Name", 't'}, {"Vorname", 't'}, {"Staatsangehoerigkeit", 't'}, {"Strasse", 't'}, {"HausNummer", 't'},
          {"Land", 't'}, {"PLZ", 't'}, {"Ort", 't'}, {"Ortsteil", 't'}, {"Zusatz", 't'}, {"Telefon", 't'},
          {"Geburtsdatum", 'D'}, {"Geschlecht", 't'}, {"Geburtsname", 't'}, {"VersicherungsNummer", 't'},
          {"Geburtsort", 't'}, {"SteuerID", 't'}, {"Eintrittsdatum", 'D'}}},
        {"Bewegdaten",
         "SELECT P.PERSONALNR, M.ABRECHMONAT, M.ABRECHMONAT, B.ANFANGSDATUM, B.ENDDATUM, S.KOSTENSTELLE, "
         "T.KOSTENTRAEGER, L.LOHNART, B.ARBEITSTAGE, B.ARBEITSSTUNDEN, B.VERGUETUNG, B.UEBERSTUNDEN, "
         "B.UEBERSTUNDENZUSCHLAG FROM KVR_BEWDAT B LEFT JOIN KVR_PERSONAL P ON P.ID = B.PERSONALNUMMER LEFT JOIN "
         "KVR_MONAT M ON M.ID = B.AMONAT LEFT JOIN KVR_KST S ON S.ID = B.KOSTENSTELLE LEFT JOIN KVR_KTR T ON T.ID = "
         "B.KOSTENTRAEGER LEFT JOIN KVR_LOHNART L ON L.ID = B.LOHNART WHERE B.IMPORTIERT = 0 AND B.MANDANTID = :C "
         "AND B.AMONAT = :M",
         {{"Personalnummer", 't'}, {"Abrechnungsjahr", 'y'}, {"Abrechnungsmonat", 'm'}, {"Anfangsdatum", 'D'},
          {"Enddatum", 'D'}, {"Kostenstelle", 't'}, {"Kostentraeger", 't'}, {"Lohnart", 't'}, {"Arbeitstage", 'd'},
          {"Arbeitsstunden", 'd'}, {"Verguetung", 'd'}, {"Ueberstunden", 'd'}, {"Ueberstundenzuschlag", 'd'}}},
    };
    for (const auto &kind : kinds) {
        const QString element = QString::fromLatin1(kind.kind);
        std::vector<QString> names;
        for (const auto &field : kind.fields)
            names.push_back(QString::fromLatin1(field.first));
        for (open(QString::fromLatin1(kind.sql)); !sql.Eof(); sql.Next()) {
            xml.writeStartElement(element);
            for (int c = 0; c < int(names.size()); ++c) {
                TIBXSQLVAR &value = sql.Field(c);
                xml.writeStartElement(names[std::size_t(c)]);
                switch (kind.fields[std::size_t(c)].second) {
                case 'd': xml.writeCharacters(FormatDecimal(value.AsNumeric(2))); break;
                case 'i': xml.writeCharacters(FormatInteger(value.AsInteger())); break;
                case 'f': xml.writeCharacters(FormatFlag(value.AsInteger())); break;
                case 'D': xml.writeCharacters(FormatDate(value.AsDate())); break;
                case 'y': xml.writeCharacters(QString::number(value.AsDate().year())); break;
                case 'm': xml.writeCharacters(QString::number(value.AsDate().month())); break;
                default: xml.writeCharacters(value.AsString()); break;
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
            ++records;
        }
    }
    // The current month has no notes; the bare side has none to write.
    sql.Close();
    tr.Commit();
    xml.writeEndDocument();
    return file.error() == QFile::NoError ? records : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    return BenchClientDb::Run(argc, argv, [](TQORIbDb &db, const QTemporaryDir &dir) {
        bool ok = true;
        KvrDemoData::TCounts counts;
        const double fill = BenchClientDb::Seconds([&] {
            counts = KvrDemoData::Fill(db, Sizes);
            return true;
        }, ok);
        std::printf("demo client: %d employees, %d movement rows in %d months, filled in %.1f s\n", counts.Employees,
                    counts.Rows, counts.Months, fill);

        const QString programFile = dir.filePath(QStringLiteral("export.xml"));
        const QString bareFile = dir.filePath(QStringLiteral("bare.xml"));
        std::vector<double> program;
        std::vector<double> bare;
        qint64 records = 0;
        TMemory programMemory;
        TMemory bareMemory;
        for (int round = 0; round < Rounds; ++round) {
            ResetPeak();
            qint64 start = ResidentKiB();
            program.push_back(BenchClientDb::Seconds([&] {
                TXMLExport exporter(&db, {counts.ClientID, counts.CurrentMonthID});
                exporter.Export(programFile, 2, 2014, counts.CurrentMonthID);
                return true;
            }, ok));
            programMemory.Measure(start);
            ResetPeak();
            start = ResidentKiB();
            bare.push_back(BenchClientDb::Seconds([&] {
                records = BareExport(db, counts.ClientID, counts.CurrentMonthID, bareFile);
                return records > 0;
            }, ok));
            bareMemory.Measure(start);
            std::printf("round %d: export %.3f s, bare %.3f s\n", round + 1, program.back(), bare.back());
        }
        const double p = Median(program);
        const double b = Median(bare);
        std::printf("records per file: %lld (%.1f MiB)\n", static_cast<long long>(records),
                    BenchClientDb::MiB(QFile(programFile).size()));
        std::printf("export: median %.3f s, %.0f records/s, peak %.1f MiB (%.1f MiB above its start)\n", p,
                    double(records) / p, double(programMemory.Peak) / 1024.0, double(programMemory.Rise) / 1024.0);
        std::printf("bare:   median %.3f s, %.0f records/s, peak %.1f MiB (%.1f MiB above its start)\n", b,
                    double(records) / b, double(bareMemory.Peak) / 1024.0, double(bareMemory.Rise) / 1024.0);
        std::printf("ratio export/bare: %.2f\n", p / b);
        std::printf("files alike: %s\n", Digest(programFile) == Digest(bareFile) ? "yes" : "no");
        return ok ? 0 : 1;
    });
}
