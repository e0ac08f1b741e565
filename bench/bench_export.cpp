// Export figures: the monthly export of a demo client of 2,501 employees
// whose current month holds 50,000 movement rows (with its cost units, cost
// centres, wage types and employees), beside the bare way to the same file
// on the same database: plain selects of the rows the export reads, the
// numbers their keys name joined in from hash tables, and QXmlStreamWriter
// writing the same records and field elements straight into a file. Each
// run of either side is a process of its own, started alike on a copy of the
// filled database with one connection, so that both measure their memory
// from the same floor (not from what filling the database left behind).
// Five rounds alternate the two; prints for time, records per second, peak
// memory (VmHWM, reset when the side starts) and its rise over the resident
// size the side started at the minimum, median and maximum of both sides
// and the ratio of the medians, and whether both files are equal byte for
// byte in every round; run by hand.

#include "bench/benchclientdb.h"
#include "bench/benchfigures.h"
#include "bench/benchsideprocess.h"
#include "bench/kvrdemodata.h"
#include "exchange/export/txmlexport.h"
#include "exchange/xml/texchangeformat.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QXmlStreamWriter>

#include <cstdio>
#include <utility>
#include <vector>

#include <malloc.h>

namespace {

using namespace ExchangeFormat;

const KvrDemoData::TSizes Sizes{2501, 2, 20};
constexpr int Rounds = 5;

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

// What is free goes back to the system, and from here on VmHWM counts anew
// (the current size stays its floor).
void ResetPeak()
{
    malloc_trim(0);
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

// The numbers and months that the rows name by their keys, each table of
// the client read whole into a hash table, as a hash join does it.
struct TKeys
{
    QHash<qint64, QString> Kostentraeger, Kostenstelle, Lohnart, PersonalNr;
    QHash<qint64, QDate> Abrechmonat;
};

// A CR as "&#13;", so that CR LF reads back as CR LF, as the export writes it.
void WriteText(QXmlStreamWriter &xml, const QString &text)
{
    if (!text.contains(QLatin1Char('\r'))) {
        xml.writeCharacters(text);
        return;
    }
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty() || parts.size() == 1)
            xml.writeCharacters(parts[i]);
    }
}

// The bare side: the rows the export reads, the keys joined in from hash
// tables, written by the writer alone into the same document. The demo
// client keeps every kind of record switched on for the export, so all are
// written. Returns the records written.
qint64 BareExport(TQORIbDb &db, qint64 mandant, qint64 monat, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();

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
        if (text.contains(QLatin1String(":C")))
            sql.ParamByName(QStringLiteral("C")).SetAsInt64(mandant);
        if (text.contains(QLatin1String(":M")))
            sql.ParamByName(QStringLiteral("M")).SetAsInt64(monat);
        sql.ExecQuery();
    };
    TKeys keys;
    const auto readTexts = [&](const char *text, QHash<qint64, QString> &into) {
        for (open(QString::fromLatin1(text)); !sql.Eof(); sql.Next())
            into.insert(sql.Field(0).AsInt64(), sql.Field(1).AsString());
    };
    readTexts("SELECT ID, KOSTENTRAEGER FROM KVR_KTR WHERE MANDANTID = :C", keys.Kostentraeger);
    readTexts("SELECT ID, KOSTENSTELLE FROM KVR_KST WHERE MANDANTID = :C", keys.Kostenstelle);
    readTexts("SELECT ID, LOHNART FROM KVR_LOHNART WHERE MANDANTID = :C", keys.Lohnart);
    readTexts("SELECT ID, PERSONALNR FROM KVR_PERSONAL WHERE MANDANTID = :C AND ABRMONAT = :M", keys.PersonalNr);
    for (open(QStringLiteral("SELECT ID, ABRECHMONAT FROM KVR_MONAT")); !sql.Eof(); sql.Next())
        keys.Abrechmonat.insert(sql.Field(0).AsInt64(), sql.Field(1).AsDate());

    open(QStringLiteral("SELECT BETRIEBSNUMMER FROM KVR_MANDANTEN WHERE ID = :C"));
    xml.writeStartElement(QStringLiteral("QOR-Kolvarendaten"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("4"));
    xml.writeAttribute(QStringLiteral("Jahr"), QStringLiteral("2014"));
    xml.writeAttribute(QStringLiteral("Monat"), QStringLiteral("2"));
    xml.writeAttribute(QStringLiteral("BetriebsNummer"), sql.Eof() ? QString() : sql.Field(0).AsString());

    qint64 records = 0;
    // Kind, select, and per column its element and form: t text, d decimal,
    // i integer, f flag, D date; by key: S cost centre, T cost unit, L wage
    // type, P personnel number, y year and m month of the accounting month.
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
         "SELECT LOHNART, BEZEICHNUNG, BEZUGSART, VERARBKZ, BUCHART, FAKTOR, VSVORSCHLAGEN, VS, LOHNSATZ, "
         "VERSTEUERUNG, PAUSCHALSTAN, PAUSCHALSATZ, SVPFL, EINMALZAHL, KOSTENSTELLE, KOSTENTRAEGER FROM KVR_LOHNART "
         "WHERE IMPORTIERT = 0 AND MANDANTID = :C",
         {{"Lohnart", 't'}, {"Bezeichnung", 't'}, {"Bezugsart", 't'}, {"VerarbeitungsKZ", 't'}, {"Buchungsart", 't'},
          {"Faktor", 'd'}, {"VerguetungVorschlagen", 'f'}, {"Verguetungsvorschlag", 'd'}, {"Lohnsatz", 'i'},
          {"LohnartSteuerpflichtigNach", 't'}, {"ANTraegtPauschalsteuer", 'f'}, {"PauschalSteuersatz", 'i'},
          {"SVPflichtig", 'f'}, {"Einmalzahlung", 'f'}, {"Kostenstelle", 'S'}, {"Kostentraeger", 'T'}}},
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
         "SELECT PERSONALNUMMER, AMONAT, AMONAT, ANFANGSDATUM, ENDDATUM, KOSTENSTELLE, KOSTENTRAEGER, LOHNART, "
         "ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG FROM KVR_BEWDAT WHERE "
         "IMPORTIERT = 0 AND MANDANTID = :C AND AMONAT = :M",
         {{"Personalnummer", 'P'}, {"Abrechnungsjahr", 'y'}, {"Abrechnungsmonat", 'm'}, {"Anfangsdatum", 'D'},
          {"Enddatum", 'D'}, {"Kostenstelle", 'S'}, {"Kostentraeger", 'T'}, {"Lohnart", 'L'}, {"Arbeitstage", 'd'},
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
                case 'S': xml.writeCharacters(keys.Kostenstelle.value(value.AsInt64())); break;
                case 'T': xml.writeCharacters(keys.Kostentraeger.value(value.AsInt64())); break;
                case 'L': xml.writeCharacters(keys.Lohnart.value(value.AsInt64())); break;
                case 'P': xml.writeCharacters(keys.PersonalNr.value(value.AsInt64())); break;
                case 'y': xml.writeCharacters(QString::number(keys.Abrechmonat.value(value.AsInt64()).year())); break;
                case 'm': xml.writeCharacters(QString::number(keys.Abrechmonat.value(value.AsInt64()).month())); break;
                default: WriteText(xml, value.AsString()); break;
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
            ++records;
        }
    }
    // The notes of the month, with the text the export gives them.
    open(QStringLiteral("SELECT B.NACHRICHT, B.ART, M.ABRECHMONAT, P.PERSONALNR, P.VORNAME, P.NAME FROM "
                        "KVR_BENACHRICHTIGUNGEN B INNER JOIN KVR_PERSONAL P ON P.ID = B.PERSONALID INNER JOIN "
                        "KVR_MONAT M ON M.ID = B.ABRECHNUNGSMONATID WHERE M.ID = :M AND B.NACHRICHT <> '' AND "
                        "P.MANDANTID = :C"));
    for (; !sql.Eof(); sql.Next()) {
        const QDate month = sql.Field(2).AsDate();
        xml.writeStartElement(QStringLiteral("Benachrichtigung"));
        xml.writeStartElement(QStringLiteral("Art"));
        WriteText(xml, sql.Field(1).AsString());
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("Nachricht"));
        WriteText(xml, QStringLiteral("AbrMonat: %1.%2 PersonalNr: %3 - %4 %5\r\n%6")
                           .arg(month.month(), 2, 10, QLatin1Char('0'))
                           .arg(month.year(), 4, 10, QLatin1Char('0'))
                           .arg(sql.Field(3).AsString(), sql.Field(4).AsString(), sql.Field(5).AsString(),
                                sql.Field(0).AsString()));
        xml.writeEndElement();
        xml.writeEndElement();
        ++records;
    }
    sql.Close();
    tr.Commit();
    xml.writeEndDocument();
    return file.error() == QFile::NoError ? records : -1;
}

const char *const SideOption = "--side";

// One side in this process, which was started for it alone ("--side SIDE
// DATABASE FILE CLIENT MONTH"): the client's month of a copy of Database
// written to File by the program ("export") or bare ("bare"); prints its
// figures as one line for the process that started it.
int RunSide(int argc, char **argv)
{
    if (argc < 7)
        return 2;
    const QByteArray side = argv[2];
    const QString templ = QString::fromLocal8Bit(argv[3]);
    const QString file = QString::fromLocal8Bit(argv[4]);
    const qint64 mandant = QByteArray(argv[5]).toLongLong();
    const qint64 monat = QByteArray(argv[6]).toLongLong();
    return BenchClientDb::Run(argc, argv, [&](TQORIbDb &db, const QTemporaryDir &) {
        db.Close();
        QFile::remove(db.DatabaseName());
        if (!QFile::copy(templ, db.DatabaseName()))
            return 1;
        db.Open();
        bool ok = true;
        BenchFigures::TSideFigures figures;
        ResetPeak();
        const qint64 start = ResidentKiB();
        figures.Seconds = BenchClientDb::Seconds(
            [&] {
                if (side == "export") {
                    TXMLExport exporter(&db, {mandant, monat});
                    exporter.Export(file, 2, 2014, monat);
                    return true;
                }
                figures.Count = BareExport(db, mandant, monat, file);
                return figures.Count > 0;
            },
            ok);
        figures.Peak = double(PeakKiB()) / 1024.0;
        figures.Rise = double(PeakKiB() - start) / 1024.0;
        BenchSideProcess::PrintFigures(figures);
        return ok ? 0 : 1;
    });
}

// One run of Side in a process of its own; Count stays -1 (and Seconds 0)
// when it failed.
BenchFigures::TSideFigures RunProcess(const char *side, const QString &templ, const QString &file,
                                      const KvrDemoData::TCounts &counts)
{
    return BenchSideProcess::Run(side, {QString::fromLatin1(SideOption), QString::fromLatin1(side), templ, file,
                                        QString::number(counts.ClientID), QString::number(counts.CurrentMonthID)});
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], SideOption) == 0)
        return RunSide(argc, argv);
    return BenchClientDb::Run(argc, argv, [](TQORIbDb &db, const QTemporaryDir &dir) {
        bool ok = true;
        KvrDemoData::TCounts counts;
        const double fill = BenchClientDb::Seconds([&] {
            counts = KvrDemoData::Fill(db, Sizes);
            return true;
        }, ok);
        std::printf("demo client: %d employees, %d movement rows in %d months, filled in %.1f s\n", counts.Employees,
                    counts.Rows, counts.Months, fill);
        // The filled database for the sides' processes, copied while nobody
        // is connected.
        const QString templ = dir.filePath(QStringLiteral("filled.fdb"));
        db.Close();
        if (!QFile::copy(db.DatabaseName(), templ))
            return 1;

        const QString programFile = dir.filePath(QStringLiteral("export.xml"));
        const QString bareFile = dir.filePath(QStringLiteral("bare.xml"));
        std::vector<double> program, bare, programRate, bareRate, programPeak, barePeak, programRise, bareRise;
        qint64 records = 0;
        int equal = 0;
        for (int round = 0; round < Rounds; ++round) {
            // The sides in another order every round.
            BenchFigures::TSideFigures exported;
            BenchFigures::TSideFigures written;
            if (round % 2 == 0)
                exported = RunProcess("export", templ, programFile, counts);
            written = RunProcess("bare", templ, bareFile, counts);
            if (round % 2 == 1)
                exported = RunProcess("export", templ, programFile, counts);
            if (exported.Seconds <= 0 || written.Count <= 0)
                return 1;
            records = written.Count;
            program.push_back(exported.Seconds);
            bare.push_back(written.Seconds);
            programPeak.push_back(exported.Peak);
            barePeak.push_back(written.Peak);
            programRise.push_back(exported.Rise);
            bareRise.push_back(written.Rise);
            programRate.push_back(double(records) / exported.Seconds);
            bareRate.push_back(double(records) / written.Seconds);
            const QByteArray digest = Digest(programFile);
            if (!digest.isEmpty() && digest == Digest(bareFile))
                ++equal;
        }
        std::printf("records per file: %lld (%.1f MiB); %d rounds, the sides alternating, each run a process of its "
                    "own\n",
                    static_cast<long long>(records), BenchClientDb::MiB(QFile(programFile).size()), Rounds);
        BenchFigures::PrintHeading("export / bare selects and writer");
        BenchFigures::Print("time (s)", program, bare);
        BenchFigures::Print("records per second", programRate, bareRate);
        BenchFigures::Print("peak memory, VmHWM (MiB)", programPeak, barePeak);
        BenchFigures::Print("rise over the side's start (MiB)", programRise, bareRise);
        std::printf("files byte for byte equal: %s (%d of %d rounds)\n", equal == Rounds ? "yes" : "no", equal,
                    Rounds);
        return ok && equal == Rounds ? 0 : 1;
    });
}
