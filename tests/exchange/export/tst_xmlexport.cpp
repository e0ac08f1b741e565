// The monthly export on a real client database: client 5 with its cost
// units, cost centres, wage types, employees and movement rows in March
// 2014 (row 71) and April 2014 (row 72, the current accounting month),
// rows an import brought, and a second client whose rows never go out.
// The file is read back with the import's reader.

#include "exchange/export/txmlexport.h"
#include "exchange/xml/exmlcontrolcharacter.h"
#include "exchange/xml/texchangereader.h"
#include "framework/db/database/qoributils.h"
#include "platform/ibx/tibsql.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

// Drives TXMLExport against a client database filled in SetUp and reads the written file back with
// ReadExchangeFile, so that records and fields are compared instead of raw XML. Most tests change
// a setting, a month or a column, export into the test's own folder and compare the record summary
// with the full March list. The failing exports are judged by what they leave behind: the message,
// the files in the folder and, for control characters, the open transactions.
const QString Erfolg = QStringLiteral("Daten erfolgreich Exportiert!");
// %1 takes the field's name as the file uses it, %2 the record in words, for example "Name" and
// "Personal 4711".
const QString Steuerzeichen =
    QStringLiteral("Das Feld %1 von %2 enthält ein Steuerzeichen, das in einer XML-Datei nicht erlaubt ist.");

// The kinds of a file's records with their first field: "Personal:4711".
QStringList Summary(const TExchangeFile &file)
{
    // A record without fields gives its kind and a bare colon, so it still shows up in a
    // comparison instead of reading a field that is not there.
    QStringList lines;
    for (const TExchangeRecord &record : file.Records)
        lines << record.Kind + QLatin1Char(':') + (record.FieldCount() == 0 ? QString() : record.FieldText(0));
    return lines;
}

// All field texts in file order. Compared as a list, a missing, additional or swapped field fails
// as well as a wrong value.
QStringList Texts(const TExchangeRecord &record)
{
    QStringList texts;
    for (qsizetype field = 0; field < record.FieldCount(); ++field)
        texts << record.FieldText(field);
    return texts;
}

// What March must yield, in file order. Inactive rows (cost unit 20, employee 4712) are in it;
// imported rows, those of client 6 and the empty note are not. Wage type 100 comes before 2, as by
// their row IDs 31 and 32, whereas sorting the padded codes as text would put 2 first. Other tests
// cut this list by position: 0 to 4 are the master data, 2 is the cost centre and the last entry
// is the note.
const QStringList EverythingOfMarch = {
    QStringLiteral("Kostentraeger:10"),       QStringLiteral("Kostentraeger:20"),
    QStringLiteral("Kostenstellen:100"),      QStringLiteral("Lohnarten:       100"),
    QStringLiteral("Lohnarten:         2"),   QStringLiteral("Personal:4711"),
    QStringLiteral("Personal:4712"),          QStringLiteral("Bewegdaten:4711"),
    QStringLiteral("Bewegdaten:4712"),        QStringLiteral("Benachrichtigung:Hinweis"),
};

// Every test starts from the rows of SetUp and calls the exporter through Export or ExportAndRead,
// which fix client 5 and April as the current month. Checks on the database either use a session
// of their own or, for transactions, the data module's connection, which is the one the exporter
// works on.
class XMLExportTest : public ClientDatabaseTest
{
protected:
    // The base class has to run first, since it provides the database the inserts go into. The
    // rows are built so that a wrong filter shows by name: "Geliefert" marks rows with IMPORTIERT
    // = 1 and "Fremd" those of client 6, and neither text may appear in an export. IDs are grouped
    // by table (11 cost units, 21 cost centres, 31 wage types, 41 employees, 51 movement rows, 61
    // notes), and the references between rows and the ID arguments of the tests rely on them.
    void SetUp() override
    {
        ClientDatabaseTest::SetUp();
        Exec({
            QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, BETRIEBSNUMMER) "
                           "values (5, 5, 'Fünf', '12345678')"),
            QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, BETRIEBSNUMMER) "
                           "values (6, 6, 'Sechs', '87654321')"),
            QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (71, '2014-03-01')"),
            QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (72, '2014-04-01')"),
            // Cost units: an active and an inactive one, one an import brought, one of client 6.
            QStringLiteral("insert into KVR_KTR (ID, AKTIV, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                           "values (11, 1, '10', 'Auftrag', 5, 0)"),
            QStringLiteral("insert into KVR_KTR (ID, AKTIV, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                           "values (12, 0, '20', 'Projekt', 5, 0)"),
            QStringLiteral("insert into KVR_KTR (ID, AKTIV, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                           "values (13, 1, '30', 'Geliefert', 5, 1)"),
            QStringLiteral("insert into KVR_KTR (ID, AKTIV, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                           "values (14, 1, '40', 'Fremd', 6, 0)"),
            QStringLiteral("insert into KVR_KST (ID, AKTIV, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                           "values (21, 1, '100', 'Verwaltung', 5, 0)"),
            QStringLiteral("insert into KVR_KST (ID, AKTIV, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                           "values (22, 1, '200', 'Geliefert', 5, 1)"),
            QStringLiteral("insert into KVR_KST (ID, AKTIV, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                           "values (23, 1, '300', 'Fremd', 6, 0)"),
            // A wage type with every column, one with nothing but its code and
            // name, and one an import brought.
            QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, VERARBKZ, BUCHART, FAKTOR, "
                           "VSVORSCHLAGEN, VS, LOHNSATZ, VERSTEUERUNG, PAUSCHALSTAN, PAUSCHALSATZ, SVPFL, EINMALZAHL, "
                           "KOSTENSTELLE, KOSTENTRAEGER, MANDANTID, IMPORTIERT) values (31, '       100', "
                           "'Stundenlohn', 'Stunde', 'V1', 'STD', 7.5, 1, 12.5, 3, 'steuerfrei', 1, 25, 0, 1, 21, 11, "
                           "5, 0)"),
            QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                           "values (32, '         2', 'Gehalt', 5, 0)"),
            QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                           "values (33, '         3', 'Geliefert', 5, 1)"),
            // Employees of March: 4711 with every column, 4712 inactive and
            // bare, 4713 imported; 4711 again in April; one of client 6.
            QStringLiteral("insert into KVR_PERSONAL (ID, AKTIV, PERSONALNR, ANREDE, TITEL, NZUSATZ, NVORSATZ, NAME, "
                           "VORNAME, NATIONALITAET, STRASSE, HAUSNUMMER, LAND, PLZ, ORT, ORTSTEIL, ZUSATZ, TELEFON, "
                           "GEBDATUM, GEBORT, GESCHLECHT, GEBNAME, VERSICHERUNGSNUMMER, STEUERID, EINTRITT, ABRMONAT, "
                           "MANDANTID, IMPORTIERT) values (41, 1, '4711', 'Herr', 'Dr.', 'Graf', 'von', 'Muster', "
                           "'Hans', '000', 'Hauptstraße', '12a', 'Deutschland', '50667', 'Köln', 'Altstadt', "
                           "'Hinterhaus', '0221 1234', '1970-05-31', 'Bonn', 'männlich', 'Beispiel', '12310570M123', "
                           "'12345678901', '2010-04-01', 71, 5, 0)"),
            QStringLiteral("insert into KVR_PERSONAL (ID, AKTIV, PERSONALNR, NAME, ABRMONAT, MANDANTID, IMPORTIERT) "
                           "values (42, 0, '4712', 'Ruhig', 71, 5, 0)"),
            QStringLiteral("insert into KVR_PERSONAL (ID, AKTIV, PERSONALNR, NAME, ABRMONAT, MANDANTID, IMPORTIERT) "
                           "values (43, 1, '4713', 'Geliefert', 71, 5, 1)"),
            QStringLiteral("insert into KVR_PERSONAL (ID, AKTIV, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID, "
                           "IMPORTIERT) values (44, 1, '4711', 'Muster', 'Hans', 72, 5, 0)"),
            QStringLiteral("insert into KVR_PERSONAL (ID, AKTIV, PERSONALNR, NAME, ABRMONAT, MANDANTID, IMPORTIERT) "
                           "values (45, 1, '9999', 'Fremd', 71, 6, 0)"),
            // Movement rows: 4711 with every column, 4712 with none but its
            // month, one imported, one of April, one of client 6.
            QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, KOSTENSTELLE, "
                           "KOSTENTRAEGER, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                           "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT) values (51, 41, 71, '2014-03-03', "
                           "'2014-03-07', 21, 11, 31, 5, 7.5, 20, 0.25, 1234567890123.45, 5, 0)"),
            QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID, IMPORTIERT) "
                           "values (52, 42, 71, 5, 0)"),
            QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID, IMPORTIERT) "
                           "values (53, 41, 71, 5, 1)"),
            QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID, IMPORTIERT) "
                           "values (54, 44, 72, 5, 0)"),
            QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID, IMPORTIERT) "
                           "values (55, 45, 71, 6, 0)"),
            // Notes: one of April (the current month) and an empty one; one of
            // March; one of client 6.
            QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, NACHRICHT) "
                           "values (61, 44, 72, 'Hinweis', 'Bitte prüfen\r\nDanke')"),
            QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, NACHRICHT) "
                           "values (62, 42, 72, 'Leer', '')"),
            QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, NACHRICHT) "
                           "values (63, 41, 71, 'Maerz', 'Nicht jetzt')"),
            QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, NACHRICHT) "
                           "values (64, 45, 72, 'Fremd', 'Nie')"),
        });
        folder = TestEnv::NewDir(QStringLiteral("export"));
    }

    // The export of client 5 for March 2014 (or the month of MonatID) into
    // Name in the test's folder, April the current month.
    void Export(const QString &name, qint64 monatID = 71)
    {
        // The pair is the client's row ID and the row ID of the current month. Notes follow the
        // current month, whereas employees and movement rows follow the monatID handed to Export;
        // the fixed 3 and 2014 end up in the file's header.
        TXMLExport exporter(dmDaten->dbMandant, {5, 72});
        exporter.Export(folder + QLatin1Char('/') + name, 3, 2014, monatID);
    }

    TExchangeFile ExportAndRead(qint64 monatID = 71)
    {
        // The name goes in without an extension and is read back with one, so each use also relies
        // on the exporter adding ".xml".
        Export(QStringLiteral("Export"), monatID);
        return ReadExchangeFile(folder + QStringLiteral("/Export.xml"));
    }

    // Sets one column of one row to Text through a parameter.
    void SetText(const QString &table, const QString &column, qint64 id, const QString &text) const
    {
        // A parameter carries any character unchanged, including control characters and line
        // breaks, which would be awkward inside SQL text. The commit is needed before the export
        // runs, because its transaction on another connection sees committed changes only.
        DbTest::Session session(dbPath);
        session.sql.SetSQL(QStringLiteral("update %1 set %2 = :TEXT where ID = :ID").arg(table, column));
        session.sql.ParamByName(QStringLiteral("TEXT")).SetAsString(text);
        session.sql.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
        session.sql.ExecQuery();
        session.tr.Commit();
    }

    // The transactions the data module's connection has open; the one that
    // asks counts too.
    static qint64 OpenTransactions()
    {
        // The figure means little by itself, as it includes the asking transaction and whatever
        // the data module keeps open. The tests therefore take it before and after an export: both
        // readings contain the same extra ones, so equal numbers mean that the export left none
        // open.
        qint64 count = 0;
        RunInShortTransaction(dmDaten->dbMandant, SetReadTransactionParams, [&count](TIBSQL &sql) {
            sql.SetSQL(QStringLiteral("select count(*) from MON$TRANSACTIONS "
                                      "where MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
            sql.ExecQuery();
            count = sql.Field(0).AsInt64();
        });
        return count;
    }

    // Hidden files are listed too, so a leftover work file with a leading dot would be noticed.
    // Folders are not listed.
    QStringList Files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    QString folder;
    // Takes the message boxes the export raises, so a test can count them and read the last one's
    // text.
    ScriptedMsgDlg messages;
};

TEST_F(XMLExportTest, TheMonthsRowsCapturedHereGoOutKindByKindWithTheCurrentMonthsNotes)
{
    // Taken before the export, for the comparison at the end of the test.
    const qint64 transactions = OpenTransactions();
    const TExchangeFile file = ExportAndRead();
    EXPECT_EQ(file.RootName, QStringLiteral("QOR-Kolvarendaten"));
    // A list of pairs and not a map, so the order of the attributes is checked as well.
    // BetriebsNummer is the number of client 5, not that of client 6.
    const QList<QPair<QString, QString>> attributes = {{QStringLiteral("Version"), QStringLiteral("4")},
                                                       {QStringLiteral("Jahr"), QStringLiteral("2014")},
                                                       {QStringLiteral("Monat"), QStringLiteral("3")},
                                                       {QStringLiteral("BetriebsNummer"), QStringLiteral("12345678")}};
    EXPECT_EQ(file.Attributes, attributes);
    EXPECT_EQ(Summary(file), EverythingOfMarch);
    // Exactly one message box: a success reported twice or together with a warning would fail
    // here.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), Erfolg);
    EXPECT_EQ(OpenTransactions(), transactions) << "the export's transaction has ended";
}

TEST_F(XMLExportTest, EveryFieldCarriesItsColumnInTheFilesForms)
{
    const TExchangeFile file = ExportAndRead();
    // Has to stop the test on a difference, because the loop below picks records by position and a
    // shorter file would make it read past the end.
    ASSERT_EQ(Summary(file), EverythingOfMarch);
    // The number is the record's position in EverythingOfMarch. Decimals have a comma and no
    // grouping or exponent (1234567890123.45 becomes "1234567890123,45"), and dates read
    // day.month.year. References go out as codes and not as row IDs: cost centre 21 is written
    // "100" and cost unit 11 "10". The field order is the file's and not the table's; the place of
    // birth, for instance, follows the insurance number. The note's text is preceded by a line
    // with month, number and name of the employee.
    const struct {
        int record;
        QStringList texts;
    } expected[] = {
        {1, {QStringLiteral("20"), QStringLiteral("Projekt")}},
        {2, {QStringLiteral("100"), QStringLiteral("Verwaltung")}},
        {3,
         {QStringLiteral("       100"), QStringLiteral("Stundenlohn"), QStringLiteral("Stunde"), QStringLiteral("V1"),
          QStringLiteral("STD"), QStringLiteral("7,5"), QStringLiteral("1"), QStringLiteral("12,5"), QStringLiteral("3"),
          QStringLiteral("steuerfrei"), QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("0"),
          QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("10")}},
        // NULL numbers are written 0, missing references as empty elements.
        {4,
         {QStringLiteral("         2"), QStringLiteral("Gehalt"), QString(), QString(), QString(), QStringLiteral("0"),
          QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("0"),
          QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(), QString()}},
        {5,
         {QStringLiteral("4711"), QStringLiteral("Herr"), QStringLiteral("Dr."), QStringLiteral("Graf"),
          QStringLiteral("von"), QStringLiteral("Muster"), QStringLiteral("Hans"), QStringLiteral("000"),
          QStringLiteral("Hauptstraße"), QStringLiteral("12a"), QStringLiteral("Deutschland"), QStringLiteral("50667"),
          QStringLiteral("Köln"), QStringLiteral("Altstadt"), QStringLiteral("Hinterhaus"), QStringLiteral("0221 1234"),
          QStringLiteral("31.05.1970"), QStringLiteral("männlich"), QStringLiteral("Beispiel"),
          QStringLiteral("12310570M123"), QStringLiteral("Bonn"), QStringLiteral("12345678901"),
          QStringLiteral("01.04.2010")}},
        {6,
         {QStringLiteral("4712"), QString(), QString(), QString(), QString(), QStringLiteral("Ruhig"), QString(),
          QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
          QString(), QString(), QString(), QString(), QString(), QString()}},
        {7,
         {QStringLiteral("4711"), QStringLiteral("2014"), QStringLiteral("3"), QStringLiteral("03.03.2014"),
          QStringLiteral("07.03.2014"), QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("       100"),
          QStringLiteral("5"), QStringLiteral("7,5"), QStringLiteral("20"), QStringLiteral("0,25"),
          QStringLiteral("1234567890123,45")}},
        {8,
         {QStringLiteral("4712"), QStringLiteral("2014"), QStringLiteral("3"), QString(), QString(), QString(),
          QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
          QStringLiteral("0")}},
        {9,
         {QStringLiteral("Hinweis"),
          QStringLiteral("AbrMonat: 04.2014 PersonalNr: 4711 - Hans Muster\r\nBitte prüfen\r\nDanke")}},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(Summary(file).at(e.record).toStdString());
        // In Qt a null QString equals an empty one, so the QString() entries above match an
        // element without text.
        EXPECT_EQ(Texts(file.Records.at(e.record)), e.texts);
    }
}

TEST_F(XMLExportTest, TheSettingsAndTheChosenMonthDecideWhatGoesOut)
{
    // The five entries that do not depend on the month: two cost units, one cost centre and two
    // wage types.
    const QStringList masterData = EverythingOfMarch.mid(0, 5);
    // The note belongs to April, the current month, so it stays in the file whichever month is
    // exported, even with the row ID 0.
    const QString note = EverythingOfMarch.last();
    // Of the values tried for a switch, "1" turns the kind on, while "0", an empty text and "True"
    // turn it off. A missing key counts as on. The cases for EXP_KST drop position 2 from the
    // March list, the cost centre, and keep the rest; the wage type still goes out then.
    const struct {
        const char *name;
        QStringList settings; // key, value, ...; a value "-" deletes the key
        qint64 monatID;
        QStringList summary;
    } cases[] = {
        {"the row ID 0 writes neither employees nor movement rows", {}, 0, masterData + QStringList{note}},
        {"April: its employee and row, the same note",
         {},
         72,
         masterData + QStringList{QStringLiteral("Personal:4711"), QStringLiteral("Bewegdaten:4711"), note}},
        {"\"EXPMONAT\" naming April changes nothing", {QStringLiteral("EXPMONAT"), QStringLiteral("72")}, 71,
         EverythingOfMarch},
        {"\"EXPMONAT\" holding no number changes nothing", {QStringLiteral("EXPMONAT"), QStringLiteral("abc")}, 71,
         EverythingOfMarch},
        {"EXP_KST 0", {QStringLiteral("EXP_KST"), QStringLiteral("0")}, 71,
         QStringList(EverythingOfMarch).mid(0, 2) + EverythingOfMarch.mid(3)},
        {"EXP_KST empty", {QStringLiteral("EXP_KST"), QString()}, 71,
         QStringList(EverythingOfMarch).mid(0, 2) + EverythingOfMarch.mid(3)},
        {"EXP_KST True", {QStringLiteral("EXP_KST"), QStringLiteral("True")}, 71,
         QStringList(EverythingOfMarch).mid(0, 2) + EverythingOfMarch.mid(3)},
        {"EXP_KST missing reads as its seed 1", {QStringLiteral("EXP_KST"), QStringLiteral("-")}, 71,
         EverythingOfMarch},
        {"every kind off",
         {QStringLiteral("EXP_KTR"), QStringLiteral("0"), QStringLiteral("EXP_KST"), QStringLiteral("0"),
          QStringLiteral("EXP_LOHNARTEN"), QStringLiteral("0"), QStringLiteral("EXP_PERSONALDATEN"),
          QStringLiteral("0"), QStringLiteral("EXP_BEWEGDATEN"), QStringLiteral("0"),
          QStringLiteral("EXP_BENACHRICHTIGUNGEN"), QStringLiteral("0")},
         71,
         {}},
        {"employees and notes only",
         {QStringLiteral("EXP_KTR"), QStringLiteral("0"), QStringLiteral("EXP_KST"), QStringLiteral("0"),
          QStringLiteral("EXP_LOHNARTEN"), QStringLiteral("0"), QStringLiteral("EXP_BEWEGDATEN"), QStringLiteral("0")},
         71,
         {QStringLiteral("Personal:4711"), QStringLiteral("Personal:4712"), note}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Keys and values alternate in the list, so it is walked in steps of two.
        for (qsizetype i = 0; i + 1 < c.settings.size(); i += 2) {
            // "-" is a mark of this table and is never stored. Deleting the key is a different
            // case from storing an empty text: the first reads as on, the second as off.
            if (c.settings.at(i + 1) == QLatin1String("-"))
                TIBValueList(dmDaten->dbMandant).DeleteKey(QStringLiteral("EINSTELLUNG"), c.settings.at(i));
            else
                WriteEinstellung(c.settings.at(i), c.settings.at(i + 1));
        }
        const TExchangeFile file = ExportAndRead(c.monatID);
        EXPECT_EQ(Summary(file), c.summary);
        // Also holds for the row IDs 0 and 72: the header takes the month number handed to Export
        // and does not look it up from the row ID.
        EXPECT_EQ(file.Attribute(QStringLiteral("Monat")), QStringLiteral("3")) << "the month handed over";
        // Puts all six switches back to "1", including a deleted one, because the cases share one
        // database. EXPMONAT is not among them and keeps "abc" for the cases that follow, which do
        // not depend on it.
        for (const QString &key :
             {QStringLiteral("EXP_KTR"), QStringLiteral("EXP_KST"), QStringLiteral("EXP_LOHNARTEN"),
              QStringLiteral("EXP_PERSONALDATEN"), QStringLiteral("EXP_BEWEGDATEN"),
              QStringLiteral("EXP_BENACHRICHTIGUNGEN")})
            WriteEinstellung(key, QStringLiteral("1"));
    }
}

TEST_F(XMLExportTest, TheFileNameGetsXmlUnlessItHoldsItAlready)
{
    // The search for ".xml" is case-sensitive and finds it anywhere in the name. "Mai.XML"
    // therefore gets a second extension, and "Mai.xml.bak" is left alone although it ends
    // differently.
    const struct {
        const char *given;
        const char *written;
    } names[] = {
        {"Mai", "Mai.xml"}, {"Mai.xml", "Mai.xml"}, {"Mai.XML", "Mai.XML.xml"}, {"Mai.xml.bak", "Mai.xml.bak"}};
    for (const auto &n : names) {
        SCOPED_TRACE(n.given);
        EXPECT_EQ(TXMLExport::ExportFileName(QString::fromLatin1(n.given)), QString::fromLatin1(n.written));
        Export(QString::fromLatin1(n.given));
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QString::fromLatin1(n.written)));
    }
    // Four exports leave three files, because "Mai" and "Mai.xml" both lead to Mai.xml and the
    // second export replaces the first one's file.
    QStringList files = Files();
    // The sort is case-sensitive and capitals come before small letters, which puts Mai.XML.xml
    // ahead of Mai.xml.
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("Mai.XML.xml"), QStringLiteral("Mai.xml"),
                                  QStringLiteral("Mai.xml.bak")}));
}

TEST_F(XMLExportTest, AControlCharacterStopsTheExportAndLeavesTheEarlierFile)
{
    // The message names the record being written, which need not be the table holding the text.
    // With EXP_KST off, the damaged cost centre has no record of its own and is first met as a
    // reference in wage type 100. With EXP_LOHNARTEN off, the damaged wage type code first turns
    // up in the movement row of 4711.
    const struct {
        const char *table;
        const char *column;
        qint64 id;
        const char *text; // the column's text before and after the case
        const char *off;  // a kind switched off, so that a later one meets the text
        QString message;
    } cases[] = {
        {"KVR_PERSONAL", "NAME", 41, "Muster", nullptr,
         Steuerzeichen.arg(QStringLiteral("Name"), QStringLiteral("Personal 4711"))},
        {"KVR_KTR", "BEZEICHNUNG", 11, "Auftrag", nullptr,
         Steuerzeichen.arg(QStringLiteral("Bezeichnung"), QStringLiteral("Kostenträger 10"))},
        {"KVR_KST", "BEZEICHNUNG", 21, "Verwaltung", nullptr,
         Steuerzeichen.arg(QStringLiteral("Bezeichnung"), QStringLiteral("Kostenstelle 100"))},
        {"KVR_LOHNART", "VERSTEUERUNG", 31, "steuerfrei", nullptr,
         Steuerzeichen.arg(QStringLiteral("LohnartSteuerpflichtigNach"), QStringLiteral("Lohnart 100"))},
        {"KVR_KST", "KOSTENSTELLE", 21, "100", "EXP_KST",
         Steuerzeichen.arg(QStringLiteral("Kostenstelle"), QStringLiteral("Lohnart 100"))},
        {"KVR_LOHNART", "LOHNART", 31, "       100", "EXP_LOHNARTEN",
         Steuerzeichen.arg(QStringLiteral("Lohnart"), QStringLiteral("Bewegdaten für Personal 4711"))},
        {"KVR_BENACHRICHTIGUNGEN", "NACHRICHT", 61, "Bitte prüfen\r\nDanke", nullptr,
         Steuerzeichen.arg(QStringLiteral("Nachricht"), QStringLiteral("Benachrichtigung für Personal 4711"))},
    };
    // A small file that differs from any export of this data, so overwriting or truncating it
    // would show in the byte comparison.
    const QByteArray earlier = "<?xml version=\"1.0\"?><QOR-Kolvarendaten Version=\"4\"/>";
    TestEnv::WriteFile(folder + QStringLiteral("/Export.xml"), earlier);
    const qint64 transactions = OpenTransactions();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        // Decoded from UTF-8 because of the umlaut in the note, so that the cut below counts
        // characters and not bytes.
        const QString text = QString::fromUtf8(c.text);
        // Replaces the second character by the control character U+0007, so "Muster" becomes "M",
        // U+0007, "ster". The length stays the same: a padded wage type code keeps its ten
        // characters and still fits its column.
        SetText(table, column, c.id, text.left(1) + QChar(u'\x07') + text.mid(2));
        if (c.off)
            WriteEinstellung(QString::fromLatin1(c.off), QStringLiteral("0"));

        // The name already holds ".xml", so the export aims at the very file written above.
        EXPECT_EQ(TestEnv::ExceptionText<EXMLControlCharacter>([&] { Export(QStringLiteral("Export.xml")); }),
                  c.message);
        // Checked within the loop, so that a leftover is charged to the case that caused it.
        EXPECT_EQ(Files(), QStringList{QStringLiteral("Export.xml")}) << "no work file stays behind";
        EXPECT_EQ(TestEnv::ReadFile(folder + QStringLiteral("/Export.xml")), earlier);
        // The exception must end the export's transaction too, not only a successful run.
        EXPECT_EQ(OpenTransactions(), transactions);

        // Both the text and the switch have to be restored, or the next case would stop at this
        // one's character and report the wrong record.
        SetText(table, column, c.id, text);
        if (c.off)
            WriteEinstellung(QString::fromLatin1(c.off), QStringLiteral("1"));
    }
    // Has to come before the export below, which succeeds and raises its message.
    EXPECT_TRUE(messages.Messages().empty()) << "no success reported";
    // With everything restored the same call works and replaces the earlier file, which shows that
    // the damaged texts alone had stopped it.
    Export(QStringLiteral("Export.xml"));
    EXPECT_EQ(Summary(ReadExchangeFile(folder + QStringLiteral("/Export.xml"))), EverythingOfMarch);
}

TEST_F(XMLExportTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    // A folder that bears the target's name: the path exists but cannot be replaced by a file. The
    // other name points into a folder that does not exist.
    QDir().mkpath(folder + QStringLiteral("/Ordner.xml"));
    for (const QString &name : {QStringLiteral("fehlt/Export.xml"), QStringLiteral("Ordner.xml")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + QLatin1Char('/') + name;
        // No exception type is given here, unlike for the control characters; the test goes by the
        // text.
        const QString message = TestEnv::ExceptionText([&] { Export(name); });
        // Compares only the beginning with the full path. The reason after the colon differs
        // between the two cases and is left open.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: ").arg(path)))
            << message.toStdString();
    }
    // The folder Ordner.xml does not count here, since Files lists files only; a work file left
    // beside it would.
    EXPECT_TRUE(Files().isEmpty());
    // The export must not create the missing folder on its own.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/fehlt")));
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
