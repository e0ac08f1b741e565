// The six record kinds of an import: a peer's whole file and what it leaves
// in every table (as UTF-8 and as its UTF-16 twin), the summary lines, the
// progress, importing the same file twice, and the edge cases of each kind,
// the warnings about numbers that name no row among them.

#include "tests/exchange/import/tst_import_fixture.h"

#include <QStringEncoder>

namespace {

using namespace importtest;

// Runs exchange files through the import and compares the tables afterwards with expected rows,
// each written as its column values joined by a bar. The whole March file is imported in two
// encodings, then twice in a row and once cancelled; after that a table of small cases, built from
// single records, goes through one common test body. The tests write the settings first, then call
// RunImport, then look at the tasks the host was shown and at the rows. The query texts at the top
// are shared by the tests, so their column order has to match every expected row.
const QString Maerz = QStringLiteral("maerz2014.xml");

// An ID above 1000 is read as 0, so a row made by the import compares equal whatever ID it was
// given, while a row of the fixture shows its own, such as 100. There is no filter on the client,
// so a change to another client's row would show up too. MANDANTID leads the order: both clients
// have a KT2, and client 5's comes first.
const QString KtrRows = QStringLiteral("select iif(ID > 1000, 0, ID), AKTIV, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID, "
                                       "IMPORTIERT from KVR_KTR order by MANDANTID, KOSTENTRAEGER");
// Masks new IDs as KtrRows does. A changed column list here has to be followed in the whole-file
// test and in the cost centre case.
const QString KstRows = QStringLiteral("select iif(ID > 1000, 0, ID), AKTIV, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, "
                                       "IMPORTIERT from KVR_KST order by MANDANTID, KOSTENSTELLE");
// The left joins replace the stored reference IDs by the numbers they stand for, and keep a wage
// type without a cost centre or cost unit in the result as <null>. LOHNART is padded on the left
// to ten characters, which makes the text order the numeric one.
const QString LohnartRows = QStringLiteral(
    "select iif(L.ID > 1000, 0, L.ID), L.LOHNART, L.BEZEICHNUNG, L.BEZUGSART, L.VERARBKZ, L.BUCHART, L.FAKTOR, "
    "L.VSVORSCHLAGEN, L.VS, L.LOHNSATZ, L.VERSTEUERUNG, L.PAUSCHALSTAN, L.PAUSCHALSATZ, L.SVPFL, L.EINMALZAHL, "
    "S.KOSTENSTELLE, T.KOSTENTRAEGER, L.MANDANTID, L.IMPORTIERT from KVR_LOHNART L left join KVR_KST S on S.ID = "
    "L.KOSTENSTELLE left join KVR_KTR T on T.ID = L.KOSTENTRAEGER order by L.LOHNART");
// Sorted by FOLGE, so expected options have to be listed by their stored place and not by their
// order in the file.
const QString BewoptRows = QStringLiteral("select iif(ID > 1000, 0, ID), FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, "
                                          "EINTRAG, BREITE, UEBERNAHME, MANDANTID, IMPORTIERT from KVR_BEWOPT "
                                          "order by FOLGE");
QString PersonalRows(qint64 month)
{
    // Employees exist once per month, so without the filter the February row of 1001 would appear
    // beside the March one. The ID is left out, and PERSONALNR alone identifies the row.
    return QStringLiteral("select PERSONALNR, AKTIV, ANREDE, TITEL, NZUSATZ, NVORSATZ, NAME, VORNAME, NATIONALITAET, "
                          "STRASSE, HAUSNUMMER, LAND, PLZ, ORT, ORTSTEIL, ZUSATZ, TELEFON, GEBDATUM, GEBORT, "
                          "GESCHLECHT, GEBNAME, VERSICHERUNGSNUMMER, STEUERID, EINTRITT, MANDANTID, IMPORTIERT "
                          "from KVR_PERSONAL where ABRMONAT = %1 order by PERSONALNR")
        .arg(month);
}
QString BewdatRows(qint64 month)
{
    // The inner join needs an employee for each movement row; the left joins let a row without
    // cost centre, cost unit or wage type through. T.MANDANTID tells whose cost unit was taken,
    // which matters for KT2, a number that clients 5 and 6 both have. Sorting by B.ID gives the
    // order of insertion as long as IDs rise.
    return QStringLiteral("select P.PERSONALNR, B.ANFANGSDATUM, B.ENDDATUM, S.KOSTENSTELLE, T.KOSTENTRAEGER, "
                          "T.MANDANTID, L.LOHNART, B.ARBEITSTAGE, B.ARBEITSSTUNDEN, B.VERGUETUNG, B.UEBERSTUNDEN, "
                          "B.UEBERSTUNDENZUSCHLAG, B.MANDANTID, B.IMPORTIERT from KVR_BEWDAT B join KVR_PERSONAL P "
                          "on P.ID = B.PERSONALNUMMER left join KVR_KST S on S.ID = B.KOSTENSTELLE left join KVR_KTR "
                          "T on T.ID = B.KOSTENTRAEGER left join KVR_LOHNART L on L.ID = B.LOHNART where B.AMONAT = "
                          "%1 order by B.ID")
        .arg(month);
}

// Compared as a whole, so the order of the lines counts as well as singular and plural: "1
// Kostenstelle" but "2 Kostenstellen". The numbers add up to 16 records; the seventeenth that the
// progress counts is the skipped option.
const QStringList MaerzTasks = {
    "Information: 1 Kostentraeger angelegt",     "Information: 1 Kostentraeger aktualisiert",
    "Information: 1 Kostenstelle angelegt",      "Information: 2 Kostenstellen aktualisiert",
    "Information: 1 Lohnart angelegt",           "Information: 1 Lohnart aktualisiert",
    "Information: 1 Bewegdatenoption angelegt",  "Information: 1 Bewegdatenoption aktualisiert",
    "Information: 3 Personal-Daten angelegt",    "Information: 4 Bewegdaten angelegt",
};

// The whole file of a peer, as it reads it into a client that has some of
// its master data already, in a month of its own.
class XmlImportFileTest : public ImportTest, public ::testing::WithParamInterface<const char *>
{
protected:
    // The file as written, or its UTF-16 twin with a byte-order mark.
    QString File() const
    {
        // The parameter is a plain C string, so it is wrapped to compare the text and not the
        // pointer.
        if (QLatin1String(GetParam()) == QLatin1String("UTF-8"))
            return SourceFile(Maerz);
        QString text = ReadSource(Maerz);
        // The declaration inside the text has to name the encoding the bytes will really have. The
        // replacement matches this exact spelling only and changes nothing if the source file
        // writes it differently.
        text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
        // The name UTF-16 in the declaration leaves the byte order open; the mark at the start
        // tells the reader that it is little-endian.
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QString path = TestEnv::NewDir(QStringLiteral("xml")) + QStringLiteral("/utf16.xml");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoder.encode(text));
        // The file is closed and its buffer flushed when it goes out of scope here, before the
        // caller hands the path to the import.
        return path;
    }
};

TEST_P(XmlImportFileTest, APeersFileFillsEveryTableOfTheClient)
{
    // The setting is emptied, so no month is current and March has to come from the file. Its ID
    // is not known beforehand, which is why it is looked up by date further down.
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    RunImport(File());
    ASSERT_EQ(host.Tasks.size(), 1u);
    EXPECT_EQ(host.Tasks.front(), MaerzTasks);
    // The host notes the cursor at the moment it is asked; a busy cursor must not still be showing
    // while the user decides.
    EXPECT_EQ(host.CursorsWhenAsked.front(), int(Qt::ArrowCursor));
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Daten erfolgreich importiert"));
    EXPECT_EQ(host.Reloads, 1);

    // Every record but the note is counted, the skipped option too.
    EXPECT_EQ(host.Maximum, 18);
    // The progress is expected to report each count from 1 to 17 once and in order, so a skipped
    // or repeated call fails the comparison. It stays one below the maximum of 18.
    std::vector<int> counts;
    for (int i = 1; i <= 17; ++i)
        counts.push_back(i);
    // One last call with 0 follows the final record.
    counts.push_back(0);
    EXPECT_EQ(progress, counts);

    const qint64 maerz = MonatID(QStringLiteral("2014-03-01"));
    // 0 means that there is no such month. The test stops here then, because the queries below
    // would select nothing of use.
    ASSERT_NE(maerz, 0);
    // KT1 is found and keeps ID 100, with IMPORTIERT now 1. KT2 becomes a new row for client 5
    // although client 6 has that number already, and client 6's row 101 keeps its text and its 0.
    EXPECT_EQ(Rows(KtrRows), (QStringList{"100|1|KT1|Filiale Nord|5|1", "0|1|KT2|Filiale Süd|5|1",
                                          "101|1|KT2|Wolf Süd|6|0"}));
    EXPECT_EQ(Rows(KstRows), (QStringList{"110|1|4711|Verwaltung|5|1", "111|1|4712|Backstube|5|1",
                                          "0|1|4713|Laden|5|1"}));
    // Wage type 200 refers to cost centre 4713, which this same file creates. The import has to
    // know the new cost centre by the time it sets the reference.
    EXPECT_EQ(Rows(LohnartRows),
              (QStringList{"120|       100|Grundlohn|Stunden|L|BA1|1.00|1|12.50|3|laufender Bezug|0|0|1|0|4711|KT1|5|1",
                           "0|       200|Überstunden|Stunden|L|BA2|1.25|0|0.00|0|laufender Bezug|1|25|1|0|4713|<null>|5|"
                           "1"}));
    EXPECT_EQ(Rows(BewoptRows), (QStringList{"130|LOHNART|5|Lohnart (Import)|1|1|80|0|5|1",
                                             "0|ARBEITSSTUNDEN|7|Stunden|0|1|70|1|5|1"}));
    // Text without a value is stored as an empty string, a missing birth date as null. Employee
    // 1003 is inactive and is created all the same.
    EXPECT_EQ(Rows(PersonalRows(maerz)),
              (QStringList{"1001|1|Herr||||Muster|Hans|000|Hauptstraße|5a|Deutschland|54290|Trier|||0651 12345|"
                           "1970-07-14|Trier|männlich||65140770M013|12345678901|2010-01-01|5|1",
                           "1002|1|Frau||||Musterfrau|Erika||Bahnhofstraße|12||54292|Trier||||<null>||weiblich||||"
                           "2014-02-15|5|1",
                           "1003|0|Herr||||Groß|Jürgen||||||||||1988-02-29||||||2014-03-01|5|1"}));
    // The second row has neither dates nor references and is still kept, with null in their place.
    // In the third row KT2 belongs to client 5, not to the client 6 row of the same number.
    EXPECT_EQ(Rows(BewdatRows(maerz)),
              (QStringList{"1001|2014-03-03|2014-03-28|4711|KT1|5|       100|20.00|160.00|12.50|0.00|0.00|5|1",
                           "1001|<null>|<null>|<null>|<null>|<null>|       200|0.00|7.50|0.00|7.50|0.25|5|1",
                           "1002|2014-03-05|<null>|4713|KT2|5|       100|12.00|80.00|11.00|0.00|0.00|5|1",
                           "1003|2014-03-01|2014-03-31|4712|KT1|5|       100|21.00|168.00|10.00|2.00|0.25|5|1"}));
    // February keeps its employee and his row.
    EXPECT_EQ(Rows(QStringLiteral("select ID, NAME, IMPORTIERT from KVR_PERSONAL where ABRMONAT = 7")),
              QStringList{"140|Muster|0"});
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from KVR_BEWDAT where AMONAT = 7")), QStringList{"1"});
}

INSTANTIATE_TEST_SUITE_P(Encodings, XmlImportFileTest, ::testing::Values("UTF-8", "UTF-16"),
                         [](const ::testing::TestParamInfo<const char *> &param) {
                             // GoogleTest allows no hyphen in the name of a parameterized test, so
                             // "UTF-8" becomes "UTF8".
                             return QString::fromLatin1(param.param).remove(QLatin1Char('-')).toStdString();
                         });

using XmlImportKindTest = ImportTest;

TEST_F(XmlImportKindTest, TheSameFileTwiceUpdatesTheMasterDataAndAddsTheMovementRowsAgain)
{
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    RunImport(SourceFile(Maerz));
    RunImport(SourceFile(Maerz));
    ASSERT_EQ(host.Tasks.size(), 2u);
    // Whatever the first run created is now found and updated: 1 + 1 cost units, 1 + 2 cost
    // centres, and so on. Only the movement rows are reported as created again, since none of them
    // is matched with an existing row.
    EXPECT_EQ(host.Tasks.back(), (QStringList{"Information: 2 Kostentraeger aktualisiert",
                                              "Information: 3 Kostenstellen aktualisiert",
                                              "Information: 2 Lohnarten aktualisiert",
                                              "Information: 2 Bewegdatenoptionen aktualisiert",
                                              "Information: 3 Personal-Daten aktualisiert",
                                              "Information: 4 Bewegdaten angelegt"}));
    const qint64 maerz = MonatID(QStringLiteral("2014-03-01"));
    // 4 rows of each run make 8, while the employees, found by their number, stay at 3.
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from KVR_BEWDAT where AMONAT = %1").arg(maerz)), QStringList{"8"});
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from KVR_PERSONAL where ABRMONAT = %1").arg(maerz)),
              QStringList{"3"});
}

TEST_F(XmlImportKindTest, AbbrechenKeepsNothingButTheNewMonth)
{
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    // Taken after the setting is written, so that this change does not count as a difference.
    const QStringList before = Snapshot();
    host.Importieren = false;
    RunImport(SourceFile(Maerz));
    // The tasks were put to the host, so the records had been worked through before the answer
    // came. The unchanged snapshot below therefore shows that the work was undone, not that it
    // never began.
    ASSERT_EQ(host.Tasks.size(), 1u);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(host.Reloads, 0);
    // The snapshot is equal although a month was added, so it does not cover the new month; that
    // row needs the separate check below.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_NE(MonatID(QStringLiteral("2014-03-01")), 0) << "the month row stays";
}

// An edge case of the record kinds: rows before, a file of these records
// into March 2014 (the current month, ID 8), its tasks and the rows after.
struct TKindCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from case to case.
    const char *name;
    // SQL statements run after month 8 is inserted, so they may refer to it.
    QStringList setup;
    // Value for IMP_PERSONALDATEN. An empty text leaves the setting unwritten; a null pointer is
    // not allowed, because the test reads the first character.
    const char *impPersonaldaten;
    QString records;
    // The full list of lines in their order, warnings included.
    QStringList tasks;
    QString query;
    // Must follow the column list and the sort order of the query.
    QStringList rows;
};

// Builds a wage type record with every number 0 and every flag False, so that a case spells out
// only the fields it is about. The extra fields are alternating names and values and go at the
// end.
QString Lohnart(const QString &code, const QStringList &more = {})
{
    QStringList fields{QStringLiteral("Lohnart"), code};
    for (const char *field : {"Faktor", "Verguetungsvorschlag", "Lohnsatz", "PauschalSteuersatz"})
        fields << QString::fromLatin1(field) << QStringLiteral("0");
    for (const char *flag : {"VerguetungVorschlagen", "ANTraegtPauschalsteuer", "SVPflichtig", "Einmalzahlung"})
        fields << QString::fromLatin1(flag) << QStringLiteral("False");
    return Record(QStringLiteral("Lohnarten"), fields + more);
}

// Sets the remaining fields to fixed values, which the expected rows show as 1, 1, 90 and 0. The
// place given as folge is not what ends up in the table: LOHNART is passed 9 and stored with 5.
QString Option(const QString &feldName, const QString &folge, const QString &bezeichnung)
{
    return Record(QStringLiteral("Bewegdatenoptionen"),
                  {QStringLiteral("FeldName"), feldName, QStringLiteral("Folge"), folge, QStringLiteral("Bezeichnung"),
                   bezeichnung, QStringLiteral("Eingabepflicht"), QStringLiteral("1"), QStringLiteral("Erfassen"),
                   QStringLiteral("True"), QStringLiteral("AutoUebernahme"), QStringLiteral("0"),
                   QStringLiteral("Breite"), QStringLiteral("90")});
}

// Hans Muster as an employee of March.
const QString MusterImMaerz = QStringLiteral(
    "insert into KVR_PERSONAL (ID, AKTIV, PERSONALNR, NAME, EINTRITT, ABRMONAT, MANDANTID, IMPORTIERT) "
    "values (141, 1, '1001', 'Muster', '2010-01-01', 8, 5, 0)");

// Depends on month 8, which the test body inserts. New employees show ID 0, and Hans Muster keeps
// his 141.
const QString MaerzPersonal = QStringLiteral("select iif(ID > 1000, 0, ID), PERSONALNR, AKTIV, GEBDATUM, IMPORTIERT "
                                             "from KVR_PERSONAL where ABRMONAT = 8 order by PERSONALNR");
// Cost centre and cost unit are shown as raw reference IDs, so <null> means that the number was
// not resolved. The wage type is shown by its code.
const QString MaerzBewdat = QStringLiteral(
    "select P.PERSONALNR, B.KOSTENSTELLE, B.KOSTENTRAEGER, L.LOHNART from KVR_BEWDAT B join KVR_PERSONAL P on P.ID "
    "= B.PERSONALNUMMER left join KVR_LOHNART L on L.ID = B.LOHNART where B.AMONAT = 8 order by B.ID");

class XmlImportKindCaseTest : public ImportTest, public ::testing::WithParamInterface<TKindCase>
{
};

TEST_P(XmlImportKindCaseTest, RecordsBecomeRows)
{
    const TKindCase &c = GetParam();
    // The month goes first because the statements of the case, such as the one for Hans Muster,
    // already use its ID.
    Exec(QStringList{QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (8, '2014-03-01')")} + c.setup);
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("8"));
    if (*c.impPersonaldaten)
        WriteEinstellung(QStringLiteral("IMP_PERSONALDATEN"), QString::fromLatin1(c.impPersonaldaten));
    RunImport(PeerFile(c.records));
    // Must stop the test on failure, as front() on an empty list is undefined.
    ASSERT_EQ(host.Tasks.size(), 1u);
    EXPECT_EQ(host.Tasks.front(), c.tasks);
    EXPECT_EQ(Rows(c.query), c.rows);
}

// Some cases turn on small differences. The code 100 is padded and so finds row 120, while
// 12345678901 is cut to ten characters. With the setting at 1 only "True" creates a new employee,
// not "true" or "1", yet an existing one is updated even with "False". In the last case 9999 with
// and without leading blanks counts as one unknown wage type, giving 2 rows in a single warning,
// whereas 0815 is warned of separately for the wage type and for the movement row.
INSTANTIATE_TEST_SUITE_P(
    Kinds, XmlImportKindCaseTest,
    ::testing::Values(
        TKindCase{"CostUnitOfTheClientIsUpdatedAndActiveOneOfAnotherIsCreated",
                  {},
                  "",
                  Record("Kostentraeger", {"Kostentraeger", "KT1", "Bezeichnung", "Nord"})
                      + Record("Kostentraeger", {"Kostentraeger", "KT2", "Bezeichnung", "Süd"}),
                  {"Information: 1 Kostentraeger angelegt", "Information: 1 Kostentraeger aktualisiert"},
                  KtrRows,
                  {"100|1|KT1|Nord|5|1", "0|1|KT2|Süd|5|1", "101|1|KT2|Wolf Süd|6|0"}},
        TKindCase{"CostCentresAreUpdatedAndActive",
                  {},
                  "",
                  Record("Kostenstellen", {"Kostenstelle", "4711", "Bezeichnung", "Büro"})
                      + Record("kostenstellen", {"Kostenstelle", "4712", "Bezeichnung", "Backstube"}),
                  {"Information: 2 Kostenstellen aktualisiert"},
                  KstRows,
                  {"110|1|4711|Büro|5|1", "111|1|4712|Backstube|5|1"}},
        TKindCase{"WageTypeCodesArePaddedOrCut",
                  {},
                  "",
                  Lohnart("100", {"Bezeichnung", "Grundlohn"}) + Lohnart("12345678901", {"Bezeichnung", "Lang"}),
                  {"Information: 1 Lohnart angelegt", "Information: 1 Lohnart aktualisiert"},
                  "select iif(ID > 1000, 0, ID), LOHNART, BEZEICHNUNG from KVR_LOHNART order by LOHNART",
                  {"120|       100|Grundlohn", "0|1234567890|Lang"}},
        TKindCase{"OnlyNewEmployeesThatAreTrueAreCreatedExistingOnesAreUpdated",
                  {MusterImMaerz},
                  "1",
                  Personal("2001", "true", "Klein") + Personal("2002", "True", "Groß")
                      + Personal("2003", "1", "Mittel") + Personal("1001", "False", "Muster"),
                  {"Information: 1 Personal angelegt", "Information: 1 Personal aktualisiert"},
                  MaerzPersonal,
                  {"141|1001|0|<null>|1", "0|2002|1|<null>|1"}},
        TKindCase{"WithoutTheSettingEveryNewEmployeeIsCreated",
                  {},
                  "0",
                  Personal("2001", "true", "Klein", {"Geburtsdatum", "14.07.1970"}) + Personal("2002", "-1", "Groß")
                      + Personal("2003", "False", "Mittel", {"Geburtsdatum", ""}),
                  {"Information: 3 Personal-Daten angelegt"},
                  MaerzPersonal,
                  {"0|2001|1|1970-07-14|1", "0|2002|1|<null>|1", "0|2003|0|<null>|1"}},
        TKindCase{"AMovementRowFindsAnEmployeeTheFileMadeBefore",
                  {},
                  "",
                  Personal("2001", "True", "Klein") + Bewegdaten("2001", "100"),
                  {"Information: 1 Personal angelegt", "Information: 1 Bewegdaten angelegt"},
                  MaerzBewdat,
                  {"2001|<null>|<null>|       100"}},
        TKindCase{"OptionsGoByTheirExactNameAndTakeTheirPlaceFromIt",
                  {},
                  "",
                  Option("Lohnart", "1", "klein") + Option("LOHNART", "9", "Lohnart neu") + Option("GEHALT", "3", "?")
                      + Option("UEBERSTUNDENZUSCHLAG", "1", "Zuschlag"),
                  {"Information: 1 Bewegdatenoption angelegt", "Information: 1 Bewegdatenoption aktualisiert"},
                  BewoptRows,
                  {"130|LOHNART|5|Lohnart neu|1|1|90|0|5|1", "0|UEBERSTUNDENZUSCHLAG|10|Zuschlag|1|1|90|0|5|1"}},
        TKindCase{"UnknownNumbersLeaveTheReferenceEmptyAndAreWarnedOf",
                  {MusterImMaerz},
                  "",
                  Lohnart("300", {"Kostenstelle", "0815", "Kostentraeger", "KT1"})
                      + Bewegdaten("1001", "9999", {"Kostenstelle", "0815"})
                      + Bewegdaten("1001", "      9999", {"Kostentraeger", "KT9"}) + Bewegdaten("1001", "300")
                      + Bewegdaten("1001", "", {"Kostenstelle", "", "Kostentraeger", " "}),
                  {"Information: 1 Lohnart angelegt", "Warnung: Unbekannte Kostenstelle 0815: 1 Lohnart ohne Kostenstelle",
                   "Information: 4 Bewegdaten angelegt",
                   "Warnung: Unbekannte Kostenstelle 0815: 1 Bewegdaten ohne Kostenstelle",
                   "Warnung: Unbekannter Kostenträger KT9: 1 Bewegdaten ohne Kostenträger",
                   "Warnung: Unbekannte Lohnart 9999: 2 Bewegdaten ohne Lohnart"},
                  MaerzBewdat,
                  {"1001|<null>|<null>|<null>", "1001|<null>|<null>|<null>", "1001|<null>|<null>|       300",
                   "1001|<null>|<null>|<null>"}}),
    [](const ::testing::TestParamInfo<TKindCase> &param) { return std::string(param.param.name); });

} // namespace
