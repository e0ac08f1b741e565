// Numbers at and beyond what their columns hold: every SMALLINT, INTEGER
// and NUMERIC(15,2) column the import writes takes its limits, and one past
// them is refused naming record, line, number and field, with nothing kept.

#include "tests/exchange/import/tst_import_fixture.h"
#include "tests/support/exceptiontext.h"

#include <iterator>
#include <vector>

namespace {

using namespace importtest;

// Where a number goes: the record that carries it (with the number in
// place of %1) and the stored value it becomes.
struct TColumn
{
    // Name of the field in the file. The test also picks the set of numbers by it, so a new
    // SMALLINT or INTEGER column has to be added to the conditions there; otherwise it is tried
    // with the amounts.
    const char *Field;
    // A plain function pointer, so only lambdas without captures can be stored here.
    QString (*Records)(const QString &value);
    // Column name in the database, placed directly into the select.
    const char *Stored;
    // Refusals name the record so: kind, line and number.
    const char *Where;
};

QString LohnartWith(const char *field, const QString &value)
{
    QStringList fields{QStringLiteral("Lohnart"), QStringLiteral("77")};
    // The number goes into the field whose name matches and the other three get 0, so a refusal
    // can come from that field only. A name that is not in this list would drop the value
    // unnoticed.
    for (const char *number : {"Faktor", "Verguetungsvorschlag", "Lohnsatz", "PauschalSteuersatz"})
        fields << QString::fromLatin1(number) << (qstrcmp(number, field) == 0 ? value : QStringLiteral("0"));
    for (const char *flag : {"VerguetungVorschlagen", "ANTraegtPauschalsteuer", "SVPflichtig", "Einmalzahlung"})
        fields << QString::fromLatin1(flag) << QStringLiteral("False");
    return Record(QStringLiteral("Lohnarten"), fields);
}

QString BewegdatenWith(const char *field, const QString &value)
{
    QStringList fields{QStringLiteral("Personalnummer"), QStringLiteral("1001"), QStringLiteral("Lohnart"),
                       QStringLiteral("100")};
    for (const char *amount : {"Arbeitstage", "Arbeitsstunden", "Verguetung", "Ueberstunden", "Ueberstundenzuschlag"})
        fields << QString::fromLatin1(amount) << (qstrcmp(amount, field) == 0 ? value : QStringLiteral("1"));
    return Personal(QStringLiteral("1001"), QStringLiteral("True"), QStringLiteral("Muster"))
           + Record(QStringLiteral("Bewegdaten"), fields);
}

// The field name is pasted into the body as a literal. Passing it as a variable would need a
// capture, and the lambda would no longer convert to the function pointer.
#define LOHNART(field) [](const QString &v) { return LohnartWith(field, v); }
#define BEWEGDATEN(field) [](const QString &v) { return BewegdatenWith(field, v); }

// Eight blanks and 77 make the ten characters under which the code is stored. The leading blank of
// the text separates it from the column name before it.
const char *const LohnartRow = " from KVR_LOHNART where LOHNART = '        77' and MANDANTID = 5";
// Every accepted import adds another movement row, so the one just written is the one with the
// highest ID.
const char *const NewestBewdat = " from KVR_BEWDAT where ID = (select max(ID) from KVR_BEWDAT)";

// Where repeats the line and number that the record functions produce; a change to the records or
// to the head of the file has to be followed here.
const TColumn Columns[] = {
    {"Faktor", LOHNART("Faktor"), "FAKTOR", "Lohnarten in Zeile 3 (Lohnart 77)"},
    {"Verguetungsvorschlag", LOHNART("Verguetungsvorschlag"), "VS", "Lohnarten in Zeile 3 (Lohnart 77)"},
    {"Lohnsatz", LOHNART("Lohnsatz"), "LOHNSATZ", "Lohnarten in Zeile 3 (Lohnart 77)"},
    {"PauschalSteuersatz", LOHNART("PauschalSteuersatz"), "PAUSCHALSATZ", "Lohnarten in Zeile 3 (Lohnart 77)"},
    {"Breite",
     [](const QString &v) {
         // The option needs a name the import knows, since an unknown one is skipped and its width
         // would never be checked.
         return Record(QStringLiteral("Bewegdatenoptionen"),
                       {QStringLiteral("FeldName"), QStringLiteral("VERGUETUNG"), QStringLiteral("Folge"),
                        QStringLiteral("8"), QStringLiteral("Bezeichnung"), QStringLiteral("Vergütung"),
                        QStringLiteral("Eingabepflicht"), QStringLiteral("0"), QStringLiteral("Erfassen"),
                        QStringLiteral("True"), QStringLiteral("AutoUebernahme"), QStringLiteral("0"),
                        QStringLiteral("Breite"), v});
     },
     "BREITE", "Bewegdatenoptionen in Zeile 3 (FeldName VERGUETUNG)"},
    {"Arbeitstage", BEWEGDATEN("Arbeitstage"), "ARBEITSTAGE", "Bewegdaten in Zeile 4 (Personalnummer 1001)"},
    {"Arbeitsstunden", BEWEGDATEN("Arbeitsstunden"), "ARBEITSSTUNDEN", "Bewegdaten in Zeile 4 (Personalnummer 1001)"},
    {"Verguetung", BEWEGDATEN("Verguetung"), "VERGUETUNG", "Bewegdaten in Zeile 4 (Personalnummer 1001)"},
    {"Ueberstunden", BEWEGDATEN("Ueberstunden"), "UEBERSTUNDEN", "Bewegdaten in Zeile 4 (Personalnummer 1001)"},
    {"Ueberstundenzuschlag", BEWEGDATEN("Ueberstundenzuschlag"), "UEBERSTUNDENZUSCHLAG",
     "Bewegdaten in Zeile 4 (Personalnummer 1001)"},
};

// A number of the file and what becomes of it: the stored value, or, when
// Stored is empty, the reason of the refusal.
struct TNumber
{
    const char *Text;
    // The value as the query returns it, with a decimal point. Null marks a number that has to be
    // refused.
    const char *Stored;
    // The message up to the range, which the test appends; for INTEGER columns it is already
    // complete.
    const char *Refused;
};

// Fifteen digits, two of them after the comma, are what NUMERIC(15,2) holds.
const QString Amounts = QStringLiteral("(-9999999999999,99 bis 9999999999999,99)");
const QString Small = QStringLiteral("(-32768 bis 32767)");

// 9999999999999,995 is rounded before it is checked, so the message names 10000000000000. The last
// number is the largest signed 64-bit integer when counted in hundredths: it can still be read and
// is refused for its range.
const TNumber AmountNumbers[] = {
    {"9999999999999,99", "9999999999999.99", nullptr},
    {"-9999999999999,99", "-9999999999999.99", nullptr},
    {"10000000000000", nullptr, "Der Wert 10000000000000 liegt außerhalb des gültigen Bereichs "},
    {"-10000000000000", nullptr, "Der Wert -10000000000000 liegt außerhalb des gültigen Bereichs "},
    {"9999999999999,995", nullptr, "Der Wert 10000000000000 liegt außerhalb des gültigen Bereichs "},
    {"9999999999999999", nullptr, "Der Wert 9999999999999999 liegt außerhalb des gültigen Bereichs "},
    {"92233720368547758,07", nullptr, "Der Wert 92233720368547758,07 liegt außerhalb des gültigen Bereichs "},
};
// A number beyond 32 bits already fails as an integer, so the message is a different one and names
// no range.
const TNumber IntegerNumbers[] = {
    {"2147483647", "2147483647", nullptr},
    {"-2147483648", "-2147483648", nullptr},
    {"2147483648", nullptr, "'2147483648' ist kein gültiger Integerwert"},
    {"-2147483649", nullptr, "'-2147483649' ist kein gültiger Integerwert"},
};
// The last two would fall back into the range if they were cut to 16 bits: 70000 would become 4464
// and -40000 would become 25536. They show that the check comes before any such cut.
const TNumber SmallNumbers[] = {
    {"32767", "32767", nullptr},
    {"-32768", "-32768", nullptr},
    {"32768", nullptr, "Der Wert 32768 liegt außerhalb des gültigen Bereichs "},
    {"-32769", nullptr, "Der Wert -32769 liegt außerhalb des gültigen Bereichs "},
    {"70000", nullptr, "Der Wert 70000 liegt außerhalb des gültigen Bereichs "},
    {"-40000", nullptr, "Der Wert -40000 liegt außerhalb des gültigen Bereichs "},
};

using XmlImportRangeTest = ImportTest;

TEST_F(XmlImportRangeTest, EveryNumberColumnTakesItsLimitsAndRefusesOnePastThemByName)
{
    // The file's month is the current one: no question comes first.
    Exec({QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (8, '2014-03-01')")});
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("8"));
    for (const TColumn &column : Columns) {
        const QString field = QString::fromLatin1(column.Field);
        const bool lohnart = QString::fromLatin1(column.Where).startsWith(QLatin1String("Lohnarten"));
        const QString stored = QStringLiteral("select ") + QLatin1String(column.Stored)
                               + QLatin1String(lohnart ? LohnartRow
                                               : field == QLatin1String("Breite")
                                                   ? " from KVR_BEWOPT where FELDNAME = 'VERGUETUNG' and MANDANTID = 5"
                                                   : NewestBewdat);
        const bool small = field == QLatin1String("PauschalSteuersatz") || field == QLatin1String("Breite");
        const bool integer = field == QLatin1String("Lohnsatz");
        // The three arrays differ in length and so in type; copied into vectors they can be the
        // results of one conditional.
        const auto numbers = small     ? std::vector<TNumber>(std::begin(SmallNumbers), std::end(SmallNumbers))
                             : integer ? std::vector<TNumber>(std::begin(IntegerNumbers), std::end(IntegerNumbers))
                                       : std::vector<TNumber>(std::begin(AmountNumbers), std::end(AmountNumbers));
        for (const TNumber &number : numbers) {
            SCOPED_TRACE((field + QLatin1Char(' ') + QLatin1String(number.Text)).toStdString());
            const QString path = PeerFile(column.Records(QString::fromLatin1(number.Text)));
            // The host collects tasks over all imports of this test, so the list is emptied to let
            // the checks below see this run alone.
            host.Tasks.clear();
            if (number.Stored) {
                RunImport(path);
                EXPECT_EQ(host.Tasks.size(), 1u);
                EXPECT_EQ(Rows(stored), QStringList{QString::fromLatin1(number.Stored)});
                continue;
            }
            // Taken anew for each refusal, because the accepted numbers before it have left rows
            // in the same database.
            const QStringList before = Snapshot();
            const QString message = TestEnv::ExceptionText([&] { RunImport(path); });
            // Gives, for example, "Lohnarten in Zeile 3 (Lohnart 77), Feld PauschalSteuersatz: Der
            // Wert 32768 liegt außerhalb des gültigen Bereichs (-32768 bis 32767)."
            QString expected = QLatin1String(column.Where) + QStringLiteral(", Feld ") + field + QStringLiteral(": ")
                               + QString::fromUtf8(number.Refused);
            if (!integer)
                expected += (small ? Small : Amounts) + QLatin1Char('.');
            EXPECT_EQ(message, expected);
            // The refusal has to come before the host is shown any tasks.
            EXPECT_TRUE(host.Tasks.empty());
            EXPECT_EQ(Snapshot(), before);
        }
    }
}

} // namespace
