// Writing an exchange file through its binding: the document element and
// its attributes, every kind's fields in the file's order whatever order
// they were set in, the texts as they stand, records that go out one by
// one, and texts the file cannot hold.

#include "exchange/xml/exmlcontrolcharacter.h"
#include "exchange/xml/ixmlqorlohntype.h"
#include "exchange/xml/texchangereader.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testenv.h"

#include <QBuffer>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Drives the exchange writer through its binding and checks both the raw bytes and the document
// read back by ReadExchangeFile. The fixture opens a memory buffer and hands it to GetQORLohn; the
// tests set the root's attributes, add records through the list of each kind and fill them by
// setters. An added record stays open until the next Add or Finish, so it must be filled before
// either. The field lists here give the order in which a kind's fields are expected in the file.
const QStringList KostentraegerFields = {QStringLiteral("Kostentraeger"), QStringLiteral("Bezeichnung")};
const QStringList KostenstellenFields = {QStringLiteral("Kostenstelle"), QStringLiteral("Bezeichnung")};
// Compared as a whole with the names read back, so both a missing and a misplaced field fail. A
// change here also touches the count checked in EveryKindWritesAllItsFieldsInTheFilesOrder.
const QStringList LohnartenFields = {
    QStringLiteral("Lohnart"), QStringLiteral("Bezeichnung"), QStringLiteral("Bezugsart"),
    QStringLiteral("VerarbeitungsKZ"), QStringLiteral("Buchungsart"), QStringLiteral("Faktor"),
    QStringLiteral("VerguetungVorschlagen"), QStringLiteral("Verguetungsvorschlag"), QStringLiteral("Lohnsatz"),
    QStringLiteral("LohnartSteuerpflichtigNach"), QStringLiteral("ANTraegtPauschalsteuer"),
    QStringLiteral("PauschalSteuersatz"), QStringLiteral("SVPflichtig"), QStringLiteral("Einmalzahlung"),
    QStringLiteral("Kostenstelle"), QStringLiteral("Kostentraeger")};
const QStringList PersonalFields = {
    QStringLiteral("Personalnummer"), QStringLiteral("Anrede"), QStringLiteral("Titel"),
    QStringLiteral("Namenszusatz"), QStringLiteral("Vorsatzwort"), QStringLiteral("Name"), QStringLiteral("Vorname"),
    QStringLiteral("Staatsangehoerigkeit"), QStringLiteral("Strasse"), QStringLiteral("HausNummer"),
    QStringLiteral("Land"), QStringLiteral("PLZ"), QStringLiteral("Ort"), QStringLiteral("Ortsteil"),
    QStringLiteral("Zusatz"), QStringLiteral("Telefon"), QStringLiteral("Geburtsdatum"), QStringLiteral("Geschlecht"),
    QStringLiteral("Geburtsname"), QStringLiteral("VersicherungsNummer"), QStringLiteral("Geburtsort"),
    QStringLiteral("SteuerID"), QStringLiteral("Eintrittsdatum")};
const QStringList BewegdatenFields = {
    QStringLiteral("Personalnummer"), QStringLiteral("Abrechnungsjahr"), QStringLiteral("Abrechnungsmonat"),
    QStringLiteral("Anfangsdatum"), QStringLiteral("Enddatum"), QStringLiteral("Kostenstelle"),
    QStringLiteral("Kostentraeger"), QStringLiteral("Lohnart"), QStringLiteral("Arbeitstage"),
    QStringLiteral("Arbeitsstunden"), QStringLiteral("Verguetung"), QStringLiteral("Ueberstunden"),
    QStringLiteral("Ueberstundenzuschlag")};
const QStringList BenachrichtigungFields = {QStringLiteral("Art"), QStringLiteral("Nachricht")};

// Collects the names by position and not by lookup, which keeps the order they have in the file.
QStringList FieldNames(const TExchangeRecord &record)
{
    QStringList names;
    for (qsizetype field = 0; field < record.FieldCount(); ++field)
        names << record.FieldName(field);
    return names;
}

// A document written into memory; Bytes holds what went out so far.
class ExchangeWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The buffer has to be open before the writer gets it, as the writer sends its output
        // there.
        buffer.open(QIODevice::WriteOnly);
        root = GetQORLohn(&buffer);
    }

    // Refers to the buffer's own array, so each call shows what has been written up to that
    // moment; a record still open is not in it.
    const QByteArray &Bytes() const { return buffer.data(); }

    // The finished document, read back through the import's reader.
    TExchangeFile ReadBack()
    {
        // Finish writes the record still open and closes the root. Without it the bytes are no
        // complete document and the reader would refuse them.
        root->Finish();
        const QString path = TestEnv::NewDir(QStringLiteral("writer")) + QStringLiteral("/datei.xml");
        TestEnv::WriteFile(path, Bytes());
        return ReadExchangeFile(path);
    }

    // Called before the first Add in these tests, because the root's start tag, which carries the
    // attributes, goes out ahead of the first record. MultiMonat is left unset on purpose.
    void SetAttributes()
    {
        root->SetVersion(4);
        root->SetJahr(2014);
        root->SetMonat(3);
        root->SetBetriebsNummer(QStringLiteral("12345678"));
    }

    // Declared before root: members are destroyed in reverse order, so the writer goes while its
    // buffer still exists.
    QBuffer buffer;
    std::unique_ptr<IXMLQORLohnType> root;
};

TEST_F(ExchangeWriterTest, TheDocumentStartsWithItsDeclarationAndTheRootsAttributesInOrder)
{
    SetAttributes();
    root->Kostentraeger().Add().SetKostentraeger(QStringLiteral("10"));
    root->Finish();
    // A byte-order mark would put three bytes ahead of the declaration and make startsWith fail.
    EXPECT_TRUE(Bytes().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << "no byte-order mark";
    // Bezeichnung was not set, yet it is written as an empty element; an unset attribute such as
    // MultiMonat is left out altogether.
    EXPECT_TRUE(Bytes().contains(
        "<QOR-Kolvarendaten Version=\"4\" Jahr=\"2014\" Monat=\"3\" BetriebsNummer=\"12345678\">"
        "<Kostentraeger><Kostentraeger>10</Kostentraeger><Bezeichnung></Bezeichnung></Kostentraeger>"
        "</QOR-Kolvarendaten>"))
        << Bytes().toStdString();
    EXPECT_FALSE(Bytes().contains("MultiMonat"));
    EXPECT_FALSE(Bytes().contains("\n<")) << "no indentation";
}

TEST_F(ExchangeWriterTest, AFileWithoutRecordsIsTheRootAlone)
{
    // No Add ever triggers the start tag here, so Finish has to write the root and its attributes.
    SetAttributes();
    const TExchangeFile file = ReadBack();
    EXPECT_EQ(file.RootName, QStringLiteral("QOR-Kolvarendaten"));
    EXPECT_EQ(file.Attributes.size(), 4);
    EXPECT_EQ(file.Attribute(QStringLiteral("BetriebsNummer")), QStringLiteral("12345678"));
    EXPECT_TRUE(file.Records.isEmpty());
}

TEST_F(ExchangeWriterTest, EveryKindWritesAllItsFieldsInTheFilesOrder)
{
    SetAttributes();
    // Set out of order and incompletely: the file's order holds anyway.
    IXMLKostentraegerType &ktr = root->Kostentraeger().Add();
    ktr.SetBezeichnung(QStringLiteral("Auftrag"));
    ktr.SetKostentraeger(QStringLiteral("10"));
    // This Add writes out the first record, so ktr is not used any more after it.
    root->Kostentraeger().Add().SetKostentraeger(QStringLiteral("20"));
    root->Kostenstellen().Add().SetBezeichnung(QStringLiteral("Verwaltung"));
    IXMLLohnartenType &lohnart = root->Lohnarten().Add();
    lohnart.SetKostentraeger(QStringLiteral("10"));
    // TNumeric holds the digits and the number of decimals: 750 with 2 is 7.50 and is written as
    // "7,5", with a comma and without the trailing zero. In the same way 2000 with 2 gives "20"
    // and 25 with 2 gives "0,25".
    lohnart.SetFaktor(TNumeric{750, 2});
    lohnart.SetLohnart(QStringLiteral("       100"));
    lohnart.SetLohnsatz(-3);
    IXMLPersonalType &personal = root->Personal().Add();
    personal.SetEintrittsdatum(QStringLiteral("01.04.2010"));
    personal.SetName(QStringLiteral("Müller"));
    personal.SetPersonalnummer(QStringLiteral("4711"));
    IXMLBewegdatenType &bewegdaten = root->Bewegdaten().Add();
    bewegdaten.SetVerguetung(TNumeric{2000, 2});
    bewegdaten.SetArbeitsstunden(TNumeric{25, 2});
    // A null string still leaves the element in the file, as the full field list expected below
    // shows.
    bewegdaten.SetKostenstelle(QString());
    root->Benachrichtigung().Add().SetNachricht(QStringLiteral("Zeile 1\r\nZeile 2"));

    const TExchangeFile file = ReadBack();
    // One entry for each Add above, in the same order; Kostentraeger stands twice because two such
    // records were added.
    const struct {
        const char *kind;
        const QStringList &fields;
    } expected[] = {
        {"Kostentraeger", KostentraegerFields}, {"Kostentraeger", KostentraegerFields},
        {"Kostenstellen", KostenstellenFields}, {"Lohnarten", LohnartenFields},
        {"Personal", PersonalFields},           {"Bewegdaten", BewegdatenFields},
        {"Benachrichtigung", BenachrichtigungFields},
    };
    // ASSERT and not EXPECT, since the loop takes its length from the records read and would index
    // past expected if there were more.
    ASSERT_EQ(file.Records.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < file.Records.size(); ++i) {
        SCOPED_TRACE(expected[i].kind);
        EXPECT_EQ(file.Records.at(i).Kind, QString::fromLatin1(expected[i].kind));
        EXPECT_EQ(FieldNames(file.Records.at(i)), expected[i].fields);
    }
    // These counts guard the lists themselves. The comparison above would still pass if the writer
    // and a list had lost the same field.
    EXPECT_EQ(PersonalFields.size(), 23);
    EXPECT_FALSE(PersonalFields.contains(QStringLiteral("Aktiv")));
    EXPECT_EQ(LohnartenFields.size(), 16);
    EXPECT_EQ(BewegdatenFields.size(), 13);

    EXPECT_EQ(file.Records.at(0).Field(QStringLiteral("Kostentraeger")), QStringLiteral("10"));
    EXPECT_EQ(file.Records.at(0).Field(QStringLiteral("Bezeichnung")), QStringLiteral("Auftrag"));
    // Positions follow the Add calls: 0 and 1 Kostentraeger, 2 Kostenstellen, 3 Lohnarten, 4
    // Personal, 5 Bewegdaten, 6 Benachrichtigung.
    const TExchangeRecord &l = file.Records.at(3);
    EXPECT_EQ(l.Field(QStringLiteral("Lohnart")), QStringLiteral("       100")) << "the leading blanks stay";
    EXPECT_EQ(l.Field(QStringLiteral("Faktor")), QStringLiteral("7,5"));
    EXPECT_EQ(l.Field(QStringLiteral("Lohnsatz")), QStringLiteral("-3"));
    EXPECT_EQ(file.Records.at(4).Field(QStringLiteral("Name")), QStringLiteral("Müller"));
    EXPECT_EQ(file.Records.at(4).Field(QStringLiteral("Eintrittsdatum")), QStringLiteral("01.04.2010"));
    EXPECT_EQ(file.Records.at(5).Field(QStringLiteral("Verguetung")), QStringLiteral("20"));
    EXPECT_EQ(file.Records.at(5).Field(QStringLiteral("Arbeitsstunden")), QStringLiteral("0,25"));
    EXPECT_EQ(file.Records.at(6).Field(QStringLiteral("Nachricht")), QStringLiteral("Zeile 1\r\nZeile 2"));

    EXPECT_TRUE(Bytes().contains("<Name>M\xc3\xbcller</Name>")) << "UTF-8";
    // The carriage return goes out as a reference because a parser would drop a literal one before
    // the line feed; the line feed itself can stand as it is.
    EXPECT_TRUE(Bytes().contains("<Nachricht>Zeile 1&#13;\nZeile 2</Nachricht>"));
}

TEST_F(ExchangeWriterTest, ARecordGoesOutWhenTheNextOneIsAdded)
{
    SetAttributes();
    root->Kostentraeger().Add().SetKostentraeger(QStringLiteral("10"));
    EXPECT_FALSE(Bytes().contains("<QOR-Kolvarendaten")) << "nothing but the declaration while the first is open";
    IXMLKostentraegerType &second = root->Kostentraeger().Add();
    // endsWith proves two things: the first record is complete, and nothing of the second has gone
    // out yet.
    EXPECT_TRUE(Bytes().endsWith("<Kostentraeger><Kostentraeger>10</Kostentraeger><Bezeichnung></Bezeichnung>"
                                 "</Kostentraeger>"))
        << Bytes().toStdString();
    second.SetBezeichnung(QStringLiteral("Projekt"));
    // Adding a record of another kind also closes the open one, so records keep the order of the
    // Add calls across kinds.
    root->Personal().Add().SetPersonalnummer(QStringLiteral("4711"));
    // The second record never got a number. If the 10 of the first showed up here, Add would have
    // failed to clear the fields.
    EXPECT_TRUE(Bytes().endsWith("<Kostentraeger><Kostentraeger></Kostentraeger><Bezeichnung>Projekt</Bezeichnung>"
                                 "</Kostentraeger>"))
        << "the reused record starts empty";
    const TExchangeFile file = ReadBack();
    ASSERT_EQ(file.Records.size(), 3);
    EXPECT_EQ(file.Records.at(2).Field(QStringLiteral("Personalnummer")), QStringLiteral("4711"));
}

TEST_F(ExchangeWriterTest, AControlCharacterIsRefusedAndTabAndLineBreaksAreKept)
{
    SetAttributes();
    IXMLPersonalType &personal = root->Personal().Add();
    // A selection from below 0x20 around the three allowed characters, tab (09), line feed (0A)
    // and carriage return (0D), with both ends of the range, 00 and 1F.
    for (const char16_t c : {u'\x00', u'\x01', u'\x08', u'\x0b', u'\x0c', u'\x1b', u'\x1f'}) {
        SCOPED_TRACE(int(c));
        // Joined as a QChar, so that even the zero character becomes part of the text and does not
        // end it.
        const QString text = QStringLiteral("Mül") + QChar(c) + QStringLiteral("ler");
        const QString message =
            TestEnv::ExceptionText<EXMLControlCharacter>([&] { personal.SetName(text); });
        EXPECT_EQ(message, QStringLiteral("Das Feld Name von Personal enthält ein Steuerzeichen, das in einer "
                                          "XML-Datei nicht erlaubt ist."));
    }
    // Attributes are checked like fields; the message then names the root element in place of a
    // record kind.
    EXPECT_EQ(TestEnv::ExceptionText<EXMLControlCharacter>([&] { root->SetBetriebsNummer(QStringLiteral("1\x0c")); }),
              QStringLiteral("Das Feld BetriebsNummer von QOR-Kolvarendaten enthält ein Steuerzeichen, das in einer "
                             "XML-Datei nicht erlaubt ist."));
    // Must come before the next Add, which writes this record out. The refused attempts above left
    // the record usable.
    personal.SetName(QStringLiteral("A\tB\nC\rD\x7f\u00a0E"));
    // Add succeeds and only SetArt throws, so the new record remains open and is written with an
    // empty Art. That is why two records are read back.
    EXPECT_EQ(TestEnv::ExceptionText<EXMLControlCharacter>(
                  [&] { root->Benachrichtigung().Add().SetArt(QStringLiteral("\x02")); }),
              QStringLiteral("Das Feld Art von Benachrichtigung enthält ein Steuerzeichen, das in einer XML-Datei "
                             "nicht erlaubt ist."));
    const TExchangeFile file = ReadBack();
    ASSERT_EQ(file.Records.size(), 2);
    // The lone carriage return would come back as a line feed if it had been written literally.
    EXPECT_EQ(file.Records.at(0).Field(QStringLiteral("Name")), QStringLiteral("A\tB\nC\rD\x7f\u00a0E"));
    EXPECT_EQ(file.Records.at(1).Field(QStringLiteral("Art")), QString()) << "the refused text was not kept";
}

} // namespace
