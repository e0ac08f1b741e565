// Damaged and hostile files through the real import on a real database:
// every one is refused with a German message that says where (line, and
// the record and field where one is to blame), nothing crashes and no row
// of the client changes.

#include "exchange/xml/texchangereader.h"
#include "tests/exchange/import/tst_import_fixture.h"
#include "tests/support/exceptiontext.h"

namespace {

using namespace importtest;

const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray Root = "<QOR-Kolvarendaten Version=\"4\" Jahr=\"2014\" Monat=\"3\" BetriebsNummer=\"12345678\">\n";
const QByteArray End = "</QOR-Kolvarendaten>\n";

// A new employee 2001 on line 3 of a file, with Name and Aktiv as given.
QByteArray Employee(const QByteArray &name, const QByteArray &aktiv = "True")
{
    return "  <Personal><Personalnummer>2001</Personalnummer><Aktiv>" + aktiv + "</Aktiv><Name>" + name
           + "</Name><SVEintrittsdatum>01.01.2010</SVEintrittsdatum></Personal>\n";
}

QByteArray File(const QByteArray &records, const QByteArray &head = Head)
{
    return head + Root + records + End;
}

// A Name nested Depth elements deep.
QByteArray Nested(int depth)
{
    return Employee(QByteArray("<b>").repeated(depth) + "Schmidt" + QByteArray("</b>").repeated(depth));
}

QString WriteBytes(const QByteArray &bytes)
{
    const QString path = TestEnv::NewDir(QStringLiteral("xml")) + QStringLiteral("/import.xml");
    TestEnv::WriteFile(path, bytes);
    return path;
}

struct TDamaged
{
    const char *Name;
    QByteArray Bytes;
    // What the message must say, besides the file's name for a damaged file.
    QStringList Says;
    bool DamagedFile; // refused by the reader, before the database is touched
};

const QString NotXml = QStringLiteral("ist keine gültige XML-Datei: ");
const QString NestedName =
    QStringLiteral("Das Feld \"Name\" des Datensatzes \"Personal\" enthält das Element \"b\"; ein Feld enthält nur Text. "
                   "(Zeile 3, Spalte ");
const QString Dtd = QStringLiteral("Die Datei enthält eine Dokumenttypdefinition. (Zeile ");
const QString NameTooLong = QStringLiteral("Personal in Zeile 3 (Personalnummer 2001), Feld Name: Der Text ");

const TDamaged DamagedFiles[] = {
    {"nested 10 deep", File(Nested(10)), {NotXml, NestedName}, true},
    {"nested 10,000 deep", File(Nested(10000)), {NotXml, NestedName}, true},
    {"nested 200,000 deep", File(Nested(200000)), {NotXml, NestedName}, true},
    {"a Name of 31 characters",
     File(Employee(QByteArray(31, 'X'))),
     {NameTooLong + QStringLiteral("\"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\" ist 31 Zeichen lang, erlaubt sind höchstens 30.")},
     false},
    {"a Name of 65,543 characters",
     File(Employee("Schmidt" + QByteArray(65536, 'X'))),
     {NameTooLong + QStringLiteral("\"SchmidtXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX…\" ist 65543 Zeichen lang, erlaubt sind "
                                   "höchstens 30.")},
     false},
    {"an empty flag",
     File(Employee("Schmidt", "")),
     {QStringLiteral("Personal in Zeile 3 (Personalnummer 2001), Feld Aktiv: '' ist kein gültiger boolescher Wert")},
     false},
    {"a bad flag",
     File(Employee("Schmidt", "Vielleicht")),
     {QStringLiteral("Personal in Zeile 3 (Personalnummer 2001), Feld Aktiv: 'Vielleicht' ist kein gültiger "
                     "boolescher Wert")},
     false},
    {"an external entity",
     File(Employee("&xxe;"), Head + "<!DOCTYPE QOR-Kolvarendaten [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n"),
     {NotXml, Dtd},
     true},
    {"an internal entity",
     File(Employee("&firma;"), Head + "<!DOCTYPE QOR-Kolvarendaten [<!ENTITY firma \"Korn\">]>\n"),
     {NotXml, Dtd},
     true},
    {"a DTD", File(Employee("Schmidt"), Head + "<!DOCTYPE QOR-Kolvarendaten>\n"), {NotXml, Dtd}, true},
    {"an undeclared entity", File(Employee("&xxe;")), {NotXml, QStringLiteral("(Zeile 3, Spalte ")}, true},
    {"trailing bytes",
     File(Employee("Schmidt")) + "\xC3",
     {NotXml, QStringLiteral("Die Datei endet mit einem unvollständigen Zeichen. (Zeile ")},
     true},
    {"invalid UTF-8 in the document",
     File(Employee("M\xFCller")),
     {NotXml, QStringLiteral("Die Datei enthält ein Byte, das kein gültiges UTF-8-Zeichen beginnt oder fortsetzt. "
                             "(Zeile 3, Spalte 76).")},
     true},
    {"invalid UTF-8 after the document", File(Employee("Schmidt")) + "\xFF\xFE\n", {NotXml, QStringLiteral("(Zeile ")},
     true},
};

using XmlImportDamagedTest = ImportTest;

TEST_F(XmlImportDamagedTest, EveryDamagedFileIsRefusedWithWhereAndNothingChanges)
{
    // The file's month is the current one: no question comes first.
    Exec({QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (8, '2014-03-01')")});
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("8"));
    const QStringList before = Snapshot();
    for (const TDamaged &d : DamagedFiles) {
        SCOPED_TRACE(d.Name);
        const QString path = WriteBytes(d.Bytes);
        const QString message = TestEnv::ExceptionText([&] { RunImport(path); });
        for (const QString &part : d.Says)
            EXPECT_TRUE(message.contains(part)) << message.left(300).toStdString();
        if (d.DamagedFile) {
            EXPECT_TRUE(message.startsWith(QStringLiteral("Die Datei \"%1\" ").arg(path)))
                << message.left(300).toStdString();
        }
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // The same employee imports once the file is mended.
    RunImport(WriteBytes(File(Employee("Schmidt"))));
    EXPECT_EQ(Rows(QStringLiteral("select NAME from KVR_PERSONAL where PERSONALNR = '2001'")),
              QStringList{"Schmidt"});
}

} // namespace
