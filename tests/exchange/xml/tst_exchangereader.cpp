// Reading an exchange file into records before anything touches the
// database: encodings, names, texts, and files that are not well-formed.

#include "exchange/xml/texchangereader.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testenv.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Checks what ReadExchangeFile makes of a file on disk. Byte strings, several of them cut or
// re-encoded from one sample document, are written out by this helper, and the returned path goes
// to the reader. A good file comes back as a TExchangeFile, whose root name, attributes and
// records the tests look up. A bad one ends in an EExchangeFileError, whose German text is checked
// for the path, the cause and the place.
QString WriteFile(const QByteArray &bytes)
{
    const QString path = TestEnv::NewDir(QStringLiteral("xml")) + QStringLiteral("/datei.xml");
    TestEnv::WriteFile(path, bytes);
    return path;
}

// The oddities are needed by the tests: a record and a field in lower case, Name given twice, a
// CDATA section running on into plain text, and a carriage return written as a reference. The line
// breaks count too, since the tests expect positions in this text.
const char *const Sample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<QOR-Kolvarendaten Version=\"4\" Jahr=\"2014\" Monat=\"3\" BetriebsNummer=\"12345678\">\n"
    "  <kostentraeger><Kostentraeger>200</Kostentraeger><bezeichnung>Halle</bezeichnung></kostentraeger>\n"
    "  <Personal><Personalnummer>4711</Personalnummer><Name>Müller</Name>"
    "<Name>Zweiter</Name><Zusatz><![CDATA[fett]]> und mehr</Zusatz></Personal>\n"
    "  <Benachrichtigung><Nachricht>Zeile 1&#13;\nZeile 2</Nachricht></Benachrichtigung>\n"
    "</QOR-Kolvarendaten>\n";

TEST(ExchangeReader, RecordsAreTheRootsChildrenWithTheirFieldsByExactName)
{
    const TExchangeFile file = ReadExchangeFile(WriteFile(Sample));
    EXPECT_EQ(file.RootName, QStringLiteral("QOR-Kolvarendaten"));
    ASSERT_EQ(file.Attributes.size(), 4);
    EXPECT_EQ(file.Attributes.at(3).first, QStringLiteral("BetriebsNummer"));
    // HasAttribute ignores letter case but Attribute does not, so the same lower-case name is
    // reported as present and still yields an empty value.
    EXPECT_TRUE(file.HasAttribute(QStringLiteral("betriebsnummer")));
    EXPECT_EQ(file.Attribute(QStringLiteral("BetriebsNummer")), QStringLiteral("12345678"));
    EXPECT_EQ(file.Attribute(QStringLiteral("betriebsnummer")), QString()) << "the value is found by its exact name";
    EXPECT_FALSE(file.HasAttribute(QStringLiteral("MultiMonat")));

    // ASSERT ends the test on a wrong count, because the at() calls below need three records.
    ASSERT_EQ(file.Records.size(), 3);
    const TExchangeRecord &ktr = file.Records.at(0);
    EXPECT_TRUE(ktr.IsKind(QStringLiteral("Kostentraeger")));
    EXPECT_EQ(ktr.Line, 3);
    EXPECT_EQ(ktr.Field(QStringLiteral("Kostentraeger")), QStringLiteral("200"));
    EXPECT_EQ(ktr.Field(QStringLiteral("Bezeichnung")), QString()) << "a field name's letter case counts";

    const TExchangeRecord &personal = file.Records.at(1);
    EXPECT_EQ(personal.Field(QStringLiteral("Name")), QStringLiteral("Müller")) << "the first of two";
    EXPECT_EQ(personal.Field(QStringLiteral("Zusatz")), QStringLiteral("fett und mehr"));
    EXPECT_EQ(personal.Field(QStringLiteral("Ort")), QString());
    // An XML parser turns a literal CR LF into a lone LF. The CR comes through here because the
    // sample writes it as &#13;.
    EXPECT_EQ(file.Records.at(2).Field(QStringLiteral("Nachricht")), QStringLiteral("Zeile 1\r\nZeile 2"));
}

TEST(ExchangeReader, EveryEncodingAFileMayComeInReadsAlike)
{
    const QString utf8 = QString::fromUtf8(Sample);
    // Swaps the declaration inside the text first and encodes afterwards, so that the declared
    // name and the bytes agree. Both UTF-16 cases declare plain UTF-16 and leave the byte order to
    // the BOM.
    auto encoded = [&](const char *codec, const QString &declaration, bool bom) {
        QString text = utf8;
        text.replace(QStringLiteral("encoding=\"UTF-8\""), declaration);
        QStringEncoder encoder(codec, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(text));
    };
    // The last entry drops everything up to the first line break, that is the declaration, and XML
    // then falls back to UTF-8.
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"UTF-8 with BOM", encoded("UTF-8", QStringLiteral("encoding=\"UTF-8\""), true)},
        {"UTF-16 with BOM", encoded("UTF-16LE", QStringLiteral("encoding=\"UTF-16\""), true)},
        {"UTF-16 big-endian with BOM", encoded("UTF-16BE", QStringLiteral("encoding=\"UTF-16\""), true)},
        {"ISO-8859-1", encoded("ISO-8859-1", QStringLiteral("encoding=\"ISO-8859-1\""), false)},
        {"windows-1252", encoded("windows-1252", QStringLiteral("encoding=\"windows-1252\""), false)},
        {"no declaration", QByteArray(Sample).mid(QByteArray(Sample).indexOf('\n') + 1)},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const TExchangeFile file = ReadExchangeFile(WriteFile(f.bytes));
        ASSERT_EQ(file.Records.size(), 3);
        EXPECT_EQ(file.Records.at(1).Field(QStringLiteral("Name")), QStringLiteral("Müller"));
        EXPECT_EQ(file.Records.at(2).Field(QStringLiteral("Nachricht")), QStringLiteral("Zeile 1\r\nZeile 2"));
    }
}

TEST(ExchangeReader, AFileThatIsNotWellFormedIsRefusedWithWhereItBroke)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char *where;
    } broken[] = {
        {"unclosed record", "<QOR-Kolvarendaten Version=\"4\">\n<Personal><Name>A</Personal>\n</QOR-Kolvarendaten>",
         "(Zeile 2, Spalte"},
        {"cut off", QByteArray(Sample).left(200), "(Zeile "},
        {"empty", "", "(Zeile 1, Spalte"},
        {"text after the document element", QByteArray(Sample) + "<zweites/>", "(Zeile 8, Spalte"},
        {"an element inside a field",
         "<QOR-Kolvarendaten>\n<Personal><Zusatz>a<b>fett</b></Zusatz></Personal>\n</QOR-Kolvarendaten>",
         "Das Feld \"Zusatz\" des Datensatzes \"Personal\" enthält das Element \"b\"; ein Feld enthält nur Text. "
         "(Zeile 2, Spalte"},
        {"a character cut off at the end", QByteArray(Sample) + "\xE2\x82",
         "Die Datei endet mit einem unvollständigen Zeichen. (Zeile"},
    };
    for (const auto &b : broken) {
        SCOPED_TRACE(b.name);
        const QString path = WriteFile(b.bytes);
        const QString message = TestEnv::ExceptionText<EExchangeFileError>([&] { ReadExchangeFile(path); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Die Datei \"%1\" ist keine gültige XML-Datei: ").arg(path)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(b.where))) << message.toStdString();
    }
    // A file that cannot be opened gets a different opening from one that is not well-formed, and
    // no position is expected.
    const QString missing = TestEnv::RootDir() + QStringLiteral("/fehlt.xml");
    EXPECT_TRUE(TestEnv::ExceptionText<EExchangeFileError>([&] { ReadExchangeFile(missing); })
                    .startsWith(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: ").arg(missing)));
}

TEST(ExchangeReader, AnExternalEntityIsNeverFetchedAndTheFileIsRefused)
{
    // The entity points at a file that exists, so its text could turn up if the reader followed
    // the reference.
    const QString secret = TestEnv::NewDir(QStringLiteral("secret")) + QStringLiteral("/geheim.txt");
    TestEnv::WriteFile(secret, "Geheimnis");
    const QString path = WriteFile(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret.toUtf8() + "\">]>\n"
        "<QOR-Kolvarendaten><Personal><Name>A&x;B</Name></Personal></QOR-Kolvarendaten>");
    const QString message = TestEnv::ExceptionText<EExchangeFileError>([&] { ReadExchangeFile(path); });
    EXPECT_TRUE(message.contains(QStringLiteral("Die Datei enthält eine Dokumenttypdefinition. (Zeile 2, Spalte")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Geheimnis")));
}

} // namespace
