// The six record importers of TXMLImport and their look-ups, all in the
// import's write transaction. Master data and employees are matched with
// the client's rows and updated; movement rows are only added.

#include "exchange/import/txmlimport.h"

#include "app/start/kvreinstellung.h"
#include "exchange/xml/texchangeformat.h"
#include "framework/core/qorstrutils.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/eiberror.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"

#include <QStringList>

#include <iterator>
#include <limits>

using namespace ExchangeFormat;

namespace {

// Wage-type codes are stored right-aligned in this width.
constexpr int LohnartWidth = 10;
// NUMERIC(15,2): the engine keeps it in 64 bits and takes more digits than
// it declares, which its sums then cannot add up.
constexpr int AmountScale = 2;
// Counts all digits of the scaled value, the two decimals included: the largest amount let through
// is 999999999999999 hundredths, that is 9999999999999.99.
constexpr int AmountDigits = 15;

// The capture-column names; a column's position is its order FOLGE.
const QStringList BewoptFeldnamen = {
    QStringLiteral("ANFANGSDATUM"),   QStringLiteral("ENDDATUM"),       QStringLiteral("KOSTENSTELLE"),
    QStringLiteral("KOSTENTRAEGER"),  QStringLiteral("LOHNART"),        QStringLiteral("ARBEITSMENGE"),
    QStringLiteral("ARBEITSSTUNDEN"), QStringLiteral("VERGUETUNG"),     QStringLiteral("UEBERSTUNDEN"),
    QStringLiteral("UEBERSTUNDENZUSCHLAG")};

// In the order of TXMLImport::TStatement.
const char *const StatementTexts[] = {
    "select ID from KVR_KTR where KOSTENTRAEGER = :KOSTENTRAEGER and MANDANTID = :MANDANTID",
    "insert into KVR_KTR (ID, GEAENDERT, AKTIV, KOSTENTRAEGER, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
    "values (GEN_ID(NEXTID, 1), 'NOW', :AKTIV, :KOSTENTRAEGER, :BEZEICHNUNG, :MANDANTID, :IMPORTIERT)",
    "update KVR_KTR set GEAENDERT = 'NOW', AKTIV = :AKTIV, KOSTENTRAEGER = :KOSTENTRAEGER, "
    "BEZEICHNUNG = :BEZEICHNUNG, IMPORTIERT = :IMPORTIERT where (ID = :ID)",

    "select ID from KVR_KST where KOSTENSTELLE = :KOSTENSTELLE and MANDANTID = :MANDANTID",
    "insert into KVR_KST (ID, GEAENDERT, AKTIV, KOSTENSTELLE, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
    "values (GEN_ID(NEXTID, 1), 'NOW', :AKTIV, :KOSTENSTELLE, :BEZEICHNUNG, :MANDANTID, :IMPORTIERT)",
    "update KVR_KST set GEAENDERT = 'NOW', AKTIV = :AKTIV, KOSTENSTELLE = :KOSTENSTELLE, "
    "BEZEICHNUNG = :BEZEICHNUNG, IMPORTIERT = :IMPORTIERT where (ID = :ID)",

    "select ID from KVR_LOHNART where LOHNART = :LOHNART and MANDANTID = :MANDANTID",
    "insert into KVR_LOHNART (ID, GEAENDERT, LOHNART, BEZEICHNUNG, BEZUGSART, VERARBKZ, BUCHART, FAKTOR, "
    "VSVORSCHLAGEN, VS, LOHNSATZ, VERSTEUERUNG, PAUSCHALSTAN, PAUSCHALSATZ, SVPFL, EINMALZAHL, KOSTENSTELLE, "
    "KOSTENTRAEGER, MANDANTID, IMPORTIERT) values (GEN_ID(NEXTID, 1), 'NOW', :LOHNART, :BEZEICHNUNG, :BEZUGSART, "
    ":VERARBKZ, :BUCHART, :FAKTOR, :VSVORSCHLAGEN, :VS, :LOHNSATZ, :VERSTEUERUNG, :PAUSCHALSTAN, :PAUSCHALSATZ, "
    ":SVPFL, :EINMALZAHL, :KOSTENSTELLE, :KOSTENTRAEGER, :MANDANTID, :IMPORTIERT)",
    "update KVR_LOHNART set GEAENDERT = 'NOW', LOHNART = :LOHNART, BEZEICHNUNG = :BEZEICHNUNG, "
    "BEZUGSART = :BEZUGSART, VERARBKZ = :VERARBKZ, BUCHART = :BUCHART, FAKTOR = :FAKTOR, "
    "VSVORSCHLAGEN = :VSVORSCHLAGEN, VS = :VS, LOHNSATZ = :LOHNSATZ, VERSTEUERUNG = :VERSTEUERUNG, "
    "PAUSCHALSTAN = :PAUSCHALSTAN, PAUSCHALSATZ = :PAUSCHALSATZ, SVPFL = :SVPFL, EINMALZAHL = :EINMALZAHL, "
    "KOSTENSTELLE = :KOSTENSTELLE, KOSTENTRAEGER = :KOSTENTRAEGER, IMPORTIERT = :IMPORTIERT where (ID = :ID)",

    "select ID from KVR_BEWOPT where FELDNAME = :FELDNAME and MANDANTID = :MANDANTID",
    "insert into KVR_BEWOPT (ID, GEAENDERT, FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, EINTRAG, BREITE, UEBERNAHME, "
    "MANDANTID, IMPORTIERT) values (GEN_ID(NEXTID, 1), 'NOW', :FELDNAME, :FOLGE, :BEZEICHNUNG, :EINGEBEN, "
    ":EINTRAG, :BREITE, :UEBERNAHME, :MANDANTID, :IMPORTIERT)",
    "update KVR_BEWOPT set GEAENDERT = 'NOW', FOLGE = :FOLGE, BEZEICHNUNG = :BEZEICHNUNG, EINGEBEN = :EINGEBEN, "
    "EINTRAG = :EINTRAG, BREITE = :BREITE, UEBERNAHME = :UEBERNAHME, IMPORTIERT = :IMPORTIERT where (ID = :ID)",

    "select ID from KVR_PERSONAL where PERSONALNR = :PERSONALNR and ABRMONAT = :ABRMONAT and MANDANTID = :MANDANTID",
    "insert into KVR_PERSONAL (ID, AKTIV, GEAENDERT, PERSONALNR, ANREDE, TITEL, NZUSATZ, NVORSATZ, NAME, VORNAME, "
    "NATIONALITAET, STRASSE, HAUSNUMMER, LAND, PLZ, ORT, ORTSTEIL, ZUSATZ, TELEFON, GEBDATUM, GEBORT, GESCHLECHT, "
    "GEBNAME, VERSICHERUNGSNUMMER, STEUERID, EINTRITT, ABRMONAT, MANDANTID, IMPORTIERT) values (GEN_ID(NEXTID, 1), "
    ":AKTIV, 'NOW', :PERSONALNR, :ANREDE, :TITEL, :NZUSATZ, :NVORSATZ, :NAME, :VORNAME, :NATIONALITAET, :STRASSE, "
    ":HAUSNUMMER, :LAND, :PLZ, :ORT, :ORTSTEIL, :ZUSATZ, :TELEFON, :GEBDATUM, :GEBORT, :GESCHLECHT, :GEBNAME, "
    ":VERSICHERUNGSNUMMER, :STEUERID, :EINTRITT, :ABRMONAT, :MANDANTID, :IMPORTIERT)",
    "update KVR_PERSONAL set AKTIV = :AKTIV, GEAENDERT = 'NOW', PERSONALNR = :PERSONALNR, ANREDE = :ANREDE, "
    "TITEL = :TITEL, NZUSATZ = :NZUSATZ, NVORSATZ = :NVORSATZ, NAME = :NAME, VORNAME = :VORNAME, "
    "NATIONALITAET = :NATIONALITAET, STRASSE = :STRASSE, HAUSNUMMER = :HAUSNUMMER, LAND = :LAND, PLZ = :PLZ, "
    "ORT = :ORT, ORTSTEIL = :ORTSTEIL, ZUSATZ = :ZUSATZ, TELEFON = :TELEFON, GEBDATUM = :GEBDATUM, "
    "GEBORT = :GEBORT, GESCHLECHT = :GESCHLECHT, GEBNAME = :GEBNAME, VERSICHERUNGSNUMMER = :VERSICHERUNGSNUMMER, "
    "STEUERID = :STEUERID, EINTRITT = :EINTRITT, ABRMONAT = :ABRMONAT, IMPORTIERT = :IMPORTIERT where (ID = :ID)",

    "insert into KVR_BEWDAT (ID, GEAENDERT, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, KOSTENSTELLE, "
    "KOSTENTRAEGER, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG, "
    "MANDANTID, IMPORTIERT) values (GEN_ID(NEXTID, 1), 'NOW', :PERSONALNUMMER, :AMONAT, :ANFANGSDATUM, "
    ":ENDDATUM, :KOSTENSTELLE, :KOSTENTRAEGER, :LOHNART, :ARBEITSTAGE, :ARBEITSSTUNDEN, :VERGUETUNG, "
    ":UEBERSTUNDEN, :UEBERSTUNDENZUSCHLAG, :MANDANTID, :IMPORTIERT)",
};
// One field of a record refused: which, and why.
class EFieldError : public Exception
{
public:
    // The reason becomes the exception's message and the field name travels beside it, because the
    // helpers that throw this do not know the record's line. ImportRecords joins the three into
    // one text.
    EFieldError(const QString &field, const QString &reason)
        : Exception(reason), FField(field)
    {
    }
    const QString &Field() const { return FField; }

private:
    QString FField;
};

// The start of a long text, enough to find it in the file.
QString Shown(const QString &text)
{
    // A text of 40 characters is shown whole; one of 41 is cut to 40 with an ellipsis behind it.
    constexpr qsizetype ShownLength = 40;
    return text.size() <= ShownLength ? text : text.left(ShownLength) + QChar(0x2026);
}

// The text of Field converted; a text that does not convert names the field.
template <typename TConvert>
auto Converted(const TExchangeRecord &record, const char *field, TConvert convert)
{
    // The result type follows from the converter, so amounts, flags, numbers and dates share this
    // one place that ties a conversion error to its field. Exceptions of other kinds pass through
    // unchanged.
    const QString name = QString::fromLatin1(field);
    const QString text = record.Field(name);
    try {
        return convert(text);
    } catch (const EConvertError &e) {
        throw EFieldError(name, e.Message());
    }
}

// A number its column cannot hold, refused with the column's bounds.
EFieldError OutOfRange(const QString &field, const QString &value, const QString &lowest, const QString &highest)
{
    return EFieldError(field, QStringLiteral("Der Wert %1 liegt außerhalb des gültigen Bereichs (%2 bis %3).")
                                  .arg(value, lowest, highest));
}

// Amounts are handled as whole hundredths. The range test comes after the conversion and builds
// its own field error, since a number with too many digits may still convert well.
TNumeric Amount(const TExchangeRecord &record, const char *field)
{
    const TNumeric amount =
        Converted(record, field, [](const QString &text) { return ParseDecimal(text, AmountScale); });
    // Tested on the scaled value: 1000000000000000 has 16 digits and is refused, although as an
    // amount it reads 10000000000000.00. Both bounds in the message go through the same formatter,
    // so they show the same two decimals.
    if (!FieldFormat::FitsDigits(amount.Value, AmountDigits)) {
        const qint64 largest = FieldFormat::Pow10(AmountDigits) - 1;
        throw OutOfRange(QString::fromLatin1(field), FieldFormat::FormatDecimal(amount.Value, AmountScale, QString()),
                         FieldFormat::FormatDecimal(-largest, AmountScale, QString()),
                         FieldFormat::FormatDecimal(largest, AmountScale, QString()));
    }
    return amount;
}

bool Flag(const TExchangeRecord &record, const char *field)
{
    return Converted(record, field, ParseFlag);
}

qint32 Integer(const TExchangeRecord &record, const char *field)
{
    return Converted(record, field, ParseInteger);
}

// A number of a SMALLINT column.
qint16 SmallInteger(const TExchangeRecord &record, const char *field)
{
    const qint32 value = Integer(record, field);
    // Compared in 32 bits before the cast. 32767 passes and 32768 is refused; cast unchecked,
    // 32768 would turn into -32768 and be stored without any error.
    constexpr qint32 lowest = std::numeric_limits<qint16>::min();
    constexpr qint32 highest = std::numeric_limits<qint16>::max();
    if (value < lowest || value > highest)
        throw OutOfRange(QString::fromLatin1(field), QString::number(value), QString::number(lowest),
                         QString::number(highest));
    return qint16(value);
}

QDate Date(const TExchangeRecord &record, const char *field)
{
    return Converted(record, field, ParseDate);
}

// A date that may be missing: invalid (NULL) for an empty text.
QDate OptionalDate(const TExchangeRecord &record, const char *field)
{
    // Only a text that is really empty skips the parser. Anything else must be a date, so a
    // malformed one is still refused with its field name instead of becoming NULL.
    return Converted(record, field, [](const QString &text) { return text.isEmpty() ? QDate() : ParseDate(text); });
}

// A text as it stands, or refused whole when its column cannot hold it.
void SetText(TIBXSQLVAR &param, const QString &field, const QString &text)
{
    // All checks run before the parameter is touched, and both kinds of failure leave here as
    // EFieldError. The result of the encoding is not used: the call is made only to find out
    // whether the text can be encoded.
    try {
        param.CheckTextFits(text);
        // A column of one byte a character takes only what the 8-bit code
        // page holds.
        if (param.MaxTextLength() == param.Size())
            Ansi::Encode(text);
    } catch (const EConvertError &e) {
        throw EFieldError(field, e.Message());
    } catch (const EIBTextTooLong &e) {
        // The message gives the full length but only the start of the text, so an overlong field
        // cannot flood the message list.
        throw EFieldError(field, QStringLiteral("Der Text \"%1\" ist %2 Zeichen lang, erlaubt sind höchstens %3.")
                                     .arg(Shown(text))
                                     .arg(e.Length())
                                     .arg(e.MaxLength()));
    }
    param.SetAsString(text);
}

// For columns that take the field's text unchanged. A caller that alters the text first, as the
// wage-type code is padded, uses the other overload and names the field itself.
void SetText(TIBXSQLVAR &param, const TExchangeRecord &record, const char *field)
{
    const QString name = QString::fromLatin1(field);
    SetText(param, name, record.Field(name));
}

// A reference column: NULL for no row.
void SetReference(TIBXSQLVAR &param, qint64 id)
{
    // 0 is what FindID returns for "not found". It must become NULL here, or the column would hold
    // the number 0 as if it were a row's ID.
    if (id == 0)
        param.Clear();
    else
        param.SetAsInt64(id);
}

void SetFlag(TIBXSQLVAR &param, bool value)
{
    // Flags are kept in the tables as the integers 1 and 0.
    param.SetAsInteger(value ? 1 : 0);
}

} // namespace

// Creates and prepares a statement at its first use and hands out the same object from then on, so
// a long file does not prepare its insert for every record. Since the object is shared, each
// importer sets all parameters of the statement for each record. The transaction must exist before
// the first call, and the statements stay bound to it.
TIBSQL &TXMLImport::Statement(TStatement statement)
{
    // This compares the number of texts only. A text put in the wrong place still compiles and
    // would run under another statement's name, so the enum and the array have to be changed
    // together.
    static_assert(std::size(StatementTexts) == stCount, "one text per statement");
    std::unique_ptr<TIBSQL> &sql = FStatements[statement];
    if (!sql) {
        sql = std::make_unique<TIBSQL>();
        sql->SetDatabase(FDatabase);
        sql->SetTransaction(FTransaction.get());
        sql->SetSQL(QString::fromUtf8(StatementTexts[statement]));
        sql->Prepare();
    }
    return *sql;
}

// Returns the ID of the row with this value, or 0 for none, and remembers either answer. A
// thousand movement rows with the same cost centre cost one query, and so do a thousand with the
// same unknown one. The cache key holds neither client nor month, so both must stay the same as
// long as the cache is kept.
qint64 TXMLImport::FindID(TStatement statement, const QString &param, const QString &value)
{
    QHash<QString, qint64> &found = FFoundIDs[statement];
    const auto known = found.constFind(value);
    if (known != found.constEnd())
        return *known;
    TIBSQL &sql = Statement(statement);
    TIBXSQLVAR &number = sql.ParamByName(param);
    qint64 id = 0;
    // A value longer than the column cannot be stored in it, so the answer is 0 without a query:
    // twelve characters against a column of ten. For master data the insert that follows then
    // refuses the text with its length. A maximum of 0 switches this test off.
    if (number.MaxTextLength() == 0 || value.size() <= number.MaxTextLength()) {
        number.SetAsString(value);
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMandantID);
        // Of the five look-ups only this one is bound to a month: the same personnel number has a
        // row of its own in each month.
        if (statement == stFindPersonal)
            sql.ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(FMonatID);
        sql.ExecQuery();
        // No row gives 0, the mark for "not found" that all callers test.
        id = sql.Eof() ? 0 : sql.Field(0).AsInt64();
        // The cursor has to be closed before the same prepared statement can be executed for the
        // next value.
        sql.Close();
    }
    found.insert(value, id);
    return id;
}

// Needed with every insert, because FindID has just remembered 0 for the value. Example: cost
// centre 100 stands twice in the file. The first record finds nothing, forgets the 0 and inserts;
// the second queries again, sees the new row in the same transaction and updates it. With the 0
// left in the cache it would be inserted twice, and later references to it would stay empty.
void TXMLImport::Forget(TStatement statement, const QString &value)
{
    FFoundIDs[statement].remove(value);
}

qint64 TXMLImport::FindKostentraegerID(const QString &number)
{
    return FindID(stFindKostentraeger, QStringLiteral("KOSTENTRAEGER"), number);
}

qint64 TXMLImport::FindKostenstelleID(const QString &number)
{
    return FindID(stFindKostenstelle, QStringLiteral("KOSTENSTELLE"), number);
}

qint64 TXMLImport::FindLohnartID(const QString &code)
{
    // Pads to the stored form, so "200" is looked up as ten characters with the digits at the
    // right end. ImportLohnarten passes a code already padded and later forgets it under that
    // text, so padding must leave a code of full width unchanged or the cache keys would differ.
    return FindID(stFindLohnart, QStringLiteral("LOHNART"), PadLeft(code, LohnartWidth));
}

qint64 TXMLImport::FindPersonalID(const QString &personalNr)
{
    // Finds the employee in the import's month only; one who exists just in another month gives 0.
    return FindID(stFindPersonal, QStringLiteral("PERSONALNR"), personalNr);
}

TXMLImport::TUnknownNumbers::TUnknownNumbers(const char *unknown, const char *without)
    : FUnknown(QString::fromUtf8(unknown)), FWithout(QString::fromUtf8(without))
{
}

// Passes the ID through unchanged, so that a look-up can be wrapped in it on the way to
// SetReference, and counts the numbers that were not found.
qint64 TXMLImport::TUnknownNumbers::Note(const QString &number, qint64 id)
{
    // Wage-type codes come padded; the number is shown as the user knows it.
    const QString shown = number.trimmed();
    // An empty number means that the record has no reference at all. That is no unknown number and
    // gives no warning.
    if (id != 0 || shown.isEmpty())
        return id;
    // FIndex leads from a number to its place in FCounts. The counts themselves sit in a sequence,
    // so the report lists the numbers in the order in which they first appeared.
    const auto found = FIndex.constFind(shown);
    if (found != FIndex.constEnd()) {
        ++FCounts[std::size_t(*found)].second;
        return id;
    }
    // The place is taken before the entry is appended: with two entries present the new one gets
    // index 2. Appending first would make every index one too high.
    FIndex.insert(shown, int(FCounts.size()));
    FCounts.emplace_back(shown, 1);
    return id;
}

// One warning for each number instead of one for each record, for example "Unbekannte Kostenstelle
// 4711: 3 Lohnarten ohne Kostenstelle". The texts are filled in by a single call, so a percent
// sign inside a number from the file is not taken for a placeholder.
void TXMLImport::TUnknownNumbers::Report(TMessageList &messages, const TKindWords &words) const
{
    for (const auto &[number, count] : FCounts)
        messages.AddMessage(TqorTaskDialog::mtWarning,
                            QStringLiteral("%1 %2: %3 %4 ohne %5")
                                .arg(FUnknown, number, QString::number(count),
                                     QString::fromUtf8(count == 1 ? words.One : words.Many), FWithout));
}

// Completes and runs a statement whose other parameters the importer has set. An ID of 0 means
// insert. The two forms differ in their parameters: only the insert has MANDANTID and only the
// update has ID, so an update cannot move a row to another client.
TXMLImport::TOutcome TXMLImport::Write(TIBSQL &sql, qint64 id)
{
    SetFlag(sql.ParamByName(QStringLiteral("IMPORTIERT")), true);
    if (id == 0)
        sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMandantID);
    else
        sql.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
    sql.ExecQuery();
    return id == 0 ? Created : Updated;
}

// Runs the work on each record of one kind in file order and counts what it did. The first failure
// ends the kind: it leaves here as an exception, with no attempt at the next record. Nothing is
// committed or rolled back here, so the counts reported describe writes in a transaction that is
// still open.
void TXMLImport::ImportRecords(const TKindWords &words, const std::function<TOutcome(const TExchangeRecord &)> &work)
{
    int created = 0;
    int updated = 0;
    const auto summary = [&] {
        const auto line = [&words](int count, const char *verb) {
            return QString::number(count) + QLatin1Char(' ')
                   + QString::fromUtf8(count == 1 ? words.One : words.Many) + QLatin1Char(' ')
                   + QLatin1String(verb);
        };
        // A count of zero gives no line, so a kind without records, or with skipped ones only,
        // adds nothing to the messages. Otherwise the line reads like "1 Lohnart angelegt" or "12
        // Lohnarten aktualisiert".
        if (created > 0)
            FMessages.AddInfo(line(created, "angelegt"));
        if (updated > 0)
            FMessages.AddInfo(line(updated, "aktualisiert"));
    };
    const QString kind = QString::fromUtf8(words.Record);
    // "Personal in Zeile 12 (Personalnummer 1001)".
    const auto where = [&words](const TExchangeRecord &record) {
        // The key may itself be what is missing; the text then reads "Personal in Zeile 12 (ohne
        // Personalnummer)", and the line number still leads to the record.
        const QString key = QString::fromLatin1(words.Key);
        const QString number = record.Field(key);
        return QStringLiteral("%1 in Zeile %2 (%3)")
            .arg(QString::fromLatin1(words.Record))
            .arg(record.Line)
            .arg(number.isEmpty() ? QStringLiteral("ohne ") + key : key + QLatin1Char(' ') + Shown(number));
    };
    // Puts the record's place in front of a failure. A field error also names its field; database
    // errors and conversion errors that did not come as field errors get the place alone. A plain
    // Exception from the work passes unchanged, which ImportBewegdaten relies on: its message
    // about a missing employee already names the line.
    const auto outcome = [&](const TExchangeRecord &record) {
        try {
            return work(record);
        } catch (const EFieldError &e) {
            throw Exception(QStringLiteral("%1, Feld %2: %3").arg(where(record), e.Field(), e.Message()));
        } catch (const EDatabaseError &e) {
            throw Exception(QStringLiteral("%1: %2").arg(where(record), e.Message()));
        } catch (const EConvertError &e) {
            throw Exception(QStringLiteral("%1: %2").arg(where(record), e.Message()));
        }
    };
    try {
        // Only the records of this kind are unpacked, one at a time.
        for (qsizetype i = 0; i < FFile.Records.size(); ++i) {
            // The kind is asked by index, before at() unpacks anything, so records of other kinds
            // cost next to nothing.
            if (!FFile.Records.IsKind(i, kind))
                continue;
            // Counted before the work, so skipped records and one that fails are included. The
            // counter is a member and runs on when the next kind is imported.
            ++FProcessedCount;
            switch (outcome(FFile.Records.at(i))) {
            case Created:
                ++created;
                break;
            case Updated:
                ++updated;
                break;
            case Skipped:
                break;
            }
            DoProgress(FProcessedCount);
        }
    } catch (...) {
        // What was done so far is told even when the import ends here.
        summary();
        // Rethrown unchanged: the caller has to learn that the kind was not finished.
        throw;
    }
    summary();
}

void TXMLImport::ImportKostentraeger()
{
    // Singular and plural are the same word here, so all four words are equal.
    ImportKosten({"Kostentraeger", "Kostentraeger", "Kostentraeger", "Kostentraeger"}, QStringLiteral("Kostentraeger"),
                 stFindKostentraeger, stInsertKostentraeger, stUpdateKostentraeger);
}

void TXMLImport::ImportKostenstellen()
{
    // The records are called by the plural, while the field with the number has the singular; that
    // is why the field is passed separately from the words.
    ImportKosten({"Kostenstellen", "Kostenstelle", "Kostenstellen", "Kostenstelle"}, QStringLiteral("Kostenstelle"),
                 stFindKostenstelle, stInsertKostenstelle, stUpdateKostenstelle);
}

// Cost centres and cost units differ only in table and names, so both run through here. The
// statements passed in must belong to the same table, and insert and update must use the same
// parameter names for the flag, the number and the description.
void TXMLImport::ImportKosten(const TKindWords &words, const QString &field, TStatement find, TStatement insert,
                              TStatement update)
{
    // The number's column is the field's name in capitals.
    const QString column = field.toUpper();
    ImportRecords(words, [&](const TExchangeRecord &record) {
        const QString number = record.Field(field);
        const qint64 id = FindID(find, column, number);
        // The look-up alone decides between insert and update; Write reaches the same decision
        // from the same ID.
        TIBSQL &sql = Statement(id == 0 ? insert : update);
        // An inactive one the file brings again is active again.
        SetFlag(sql.ParamByName(QStringLiteral("AKTIV")), true);
        SetText(sql.ParamByName(column), field, number);
        SetText(sql.ParamByName(QStringLiteral("BEZEICHNUNG")), record, "Bezeichnung");
        // Only after a miss: an updated row keeps its ID and its number, so the remembered answer
        // stays right.
        if (id == 0)
            Forget(find, number);
        return Write(sql, id);
    });
}

// Wage types refer to cost centres and cost units by number. Those must be in the tables before
// this runs; a number not found is stored as NULL with a warning and is not filled in when its row
// arrives later.
void TXMLImport::ImportLohnarten()
{
    const TKindWords words{"Lohnarten", "Lohnart", "Lohnarten", "Lohnart"};
    TUnknownNumbers kostenstellen("Unbekannte Kostenstelle", "Kostenstelle");
    TUnknownNumbers kostentraeger("Unbekannter Kostenträger", "Kostenträger");
    // Also when the import ends here: the tasks before are told too.
    const auto report = [&] {
        kostenstellen.Report(FMessages, words);
        kostentraeger.Report(FMessages, words);
    };
    try {
        ImportRecords(words, [&](const TExchangeRecord &record) {
            // Padded once and used for the look-up, the stored text and the cache key, so that all
            // three agree.
            const QString code = PadLeft(record.Field(QStringLiteral("Lohnart")), LohnartWidth);
            const qint64 id = FindLohnartID(code);
            TIBSQL &sql = Statement(id == 0 ? stInsertLohnart : stUpdateLohnart);
            const auto param = [&sql](const char *name) -> TIBXSQLVAR & {
                return sql.ParamByName(QString::fromLatin1(name));
            };
            const auto field = [&record](const char *name) { return record.Field(QString::fromLatin1(name)); };
            SetText(param("LOHNART"), QStringLiteral("Lohnart"), code);
            SetText(param("BEZEICHNUNG"), record, "Bezeichnung");
            SetText(param("BEZUGSART"), record, "Bezugsart");
            SetText(param("VERARBKZ"), record, "VerarbeitungsKZ");
            SetText(param("BUCHART"), record, "Buchungsart");
            param("FAKTOR").SetAsNumeric(Amount(record, "Faktor"));
            SetFlag(param("VSVORSCHLAGEN"), Flag(record, "VerguetungVorschlagen"));
            param("VS").SetAsNumeric(Amount(record, "Verguetungsvorschlag"));
            // This column takes the whole 32-bit range, unlike PAUSCHALSATZ below, which is
            // limited to 16 bits.
            param("LOHNSATZ").SetAsInteger(Integer(record, "Lohnsatz"));
            SetText(param("VERSTEUERUNG"), record, "LohnartSteuerpflichtigNach");
            SetFlag(param("PAUSCHALSTAN"), Flag(record, "ANTraegtPauschalsteuer"));
            param("PAUSCHALSATZ").SetAsInteger(SmallInteger(record, "PauschalSteuersatz"));
            SetFlag(param("SVPFL"), Flag(record, "SVPflichtig"));
            SetFlag(param("EINMALZAHL"), Flag(record, "Einmalzahlung"));
            const QString kostenstelle = field("Kostenstelle");
            // The look-up runs first, Note counts a miss, and SetReference turns the 0 into NULL.
            // An unknown cost centre therefore costs the wage type its reference but does not stop
            // the import.
            SetReference(param("KOSTENSTELLE"), kostenstellen.Note(kostenstelle, FindKostenstelleID(kostenstelle)));
            const QString ktr = field("Kostentraeger");
            SetReference(param("KOSTENTRAEGER"), kostentraeger.Note(ktr, FindKostentraegerID(ktr)));
            if (id == 0)
                Forget(stFindLohnart, code);
            return Write(sql, id);
        });
    } catch (...) {
        // ImportRecords has already added its counts when the exception arrives here, so the
        // warnings follow the summary just as they do after a complete run.
        report();
        throw;
    }
    report();
}

void TXMLImport::ImportBewegdatenoptionen()
{
    ImportRecords({"Bewegdatenoptionen", "Bewegdatenoption", "Bewegdatenoptionen", "FeldName"},
                  [this](const TExchangeRecord &record) {
                      const QString feldName = record.Field(QStringLiteral("FeldName"));
                      // Exact names only; the position gives the order, whatever
                      // the record's Folge says.
                      const qsizetype position = BewoptFeldnamen.indexOf(feldName);
                      // A name outside the list is passed over without a message; it shows up in
                      // the progress count only. Upper and lower case matter, so "Lohnart" is not
                      // "LOHNART".
                      if (position < 0)
                          return Skipped;
                      const qint64 id = FindID(stFindBewopt, QStringLiteral("FELDNAME"), feldName);
                      TIBSQL &sql = Statement(id == 0 ? stInsertBewopt : stUpdateBewopt);
                      // Counted from 1: "LOHNART" is at index 4 of the list and gets FOLGE 5.
                      // Reordering the list therefore changes what the next import writes for
                      // existing rows as well.
                      sql.ParamByName(QStringLiteral("FOLGE")).SetAsInteger(int(position) + 1);
                      SetText(sql.ParamByName(QStringLiteral("BEZEICHNUNG")), record, "Bezeichnung");
                      SetFlag(sql.ParamByName(QStringLiteral("EINGEBEN")), Flag(record, "Eingabepflicht"));
                      SetFlag(sql.ParamByName(QStringLiteral("EINTRAG")), Flag(record, "Erfassen"));
                      SetFlag(sql.ParamByName(QStringLiteral("UEBERNAHME")), Flag(record, "AutoUebernahme"));
                      sql.ParamByName(QStringLiteral("BREITE")).SetAsInteger(SmallInteger(record, "Breite"));
                      // Only the insert has a FELDNAME parameter; the update finds its row by ID
                      // and leaves the name alone. The name needs no length check as a field,
                      // being one of the constants of the list.
                      if (id == 0) {
                          sql.ParamByName(QStringLiteral("FELDNAME")).SetAsString(feldName);
                          Forget(stFindBewopt, feldName);
                      }
                      return Write(sql, id);
                  });
}

// Employees are kept by month: one who has a row only in an earlier month counts as new and gets
// another row for the import's month, and the earlier row stays as it is.
void TXMLImport::ImportPersonal()
{
    // Read once before the loop, so that one setting holds for all records of the run.
    const bool onlyActive = KvrEinstellung::IsOn(FImpPersonaldaten);
    ImportRecords({"Personal", "Personal", "Personal-Daten", "Personalnummer"}, [this, onlyActive](const TExchangeRecord &record) {
        const auto field = [&record](const char *name) { return record.Field(QString::fromLatin1(name)); };
        const QString aktiv = field("Aktiv");
        const QString personalNr = field("Personalnummer");
        const qint64 id = FindPersonalID(personalNr);
        // A new employee comes only when active, and only "True" says so;
        // an existing one is updated whatever he is.
        if (id == 0 && onlyActive && aktiv != QLatin1String("True"))
            return Skipped;
        // A record skipped above never gets here, so its remaining fields are not checked. A new
        // employee marked "true" in small letters is left out without an error when only active
        // ones are wanted.
        TIBSQL &sql = Statement(id == 0 ? stInsertPersonal : stUpdatePersonal);
        const auto param = [&sql](const char *name) -> TIBXSQLVAR & {
            return sql.ParamByName(QString::fromLatin1(name));
        };
        SetFlag(param("AKTIV"), Flag(record, "Aktiv"));
        // Column and field names differ too much to derive one from the other, for instance
        // NVORSATZ from Vorsatzwort. A further text column needs an entry here and a parameter in
        // both the insert and the update text.
        const struct
        {
            const char *Column;
            const char *Field;
        } texts[] = {
            {"PERSONALNR", "Personalnummer"},
            {"ANREDE", "Anrede"},
            {"TITEL", "Titel"},
            {"NZUSATZ", "Namenszusatz"},
            {"NVORSATZ", "Vorsatzwort"},
            {"NAME", "Name"},
            {"VORNAME", "Vorname"},
            {"NATIONALITAET", "Staatsangehoerigkeit"},
            {"STRASSE", "Strasse"},
            {"HAUSNUMMER", "HausNummer"},
            {"LAND", "Land"},
            {"PLZ", "PLZ"},
            {"ORT", "Ort"},
            {"ORTSTEIL", "Ortsteil"},
            {"ZUSATZ", "Zusatz"},
            {"TELEFON", "Telefon"},
        };
        for (const auto &text : texts)
            SetText(param(text.Column), record, text.Field);
        param("GEBDATUM").SetAsDate(OptionalDate(record, "Geburtsdatum"));
        SetText(param("GEBORT"), record, "Geburtsort");
        SetText(param("GESCHLECHT"), record, "Geschlecht");
        SetText(param("GEBNAME"), record, "Geburtsname");
        SetText(param("VERSICHERUNGSNUMMER"), record, "VersicherungsNummer");
        SetText(param("STEUERID"), record, "SteuerID");
        // The entry date is required: an empty one is no date.
        param("EINTRITT").SetAsDate(Date(record, "SVEintrittsdatum"));
        // The same month the look-up used, so for an update this writes back the value the row
        // already has.
        param("ABRMONAT").SetAsInt64(FMonatID);
        if (id == 0)
            Forget(stFindPersonal, personalNr);
        return Write(sql, id);
    });
}

// Adds a row for each record without looking for an equal one, so reading the same file twice
// doubles the movements. Cost centres, cost units and wage types that are unknown leave their
// reference empty with a warning, whereas an unknown employee ends the import.
void TXMLImport::ImportBewegdaten()
{
    const TKindWords words{"Bewegdaten", "Bewegdaten", "Bewegdaten", "Personalnummer"};
    TUnknownNumbers kostenstellen("Unbekannte Kostenstelle", "Kostenstelle");
    TUnknownNumbers kostentraeger("Unbekannter Kostenträger", "Kostenträger");
    TUnknownNumbers lohnarten("Unbekannte Lohnart", "Lohnart");
    const auto report = [&] {
        kostenstellen.Report(FMessages, words);
        kostentraeger.Report(FMessages, words);
        lohnarten.Report(FMessages, words);
    };
    // The last day of the chosen month, for rows that do not keep the
    // file's dates.
    const QDate monatEnde = FMonatDatum.isValid() ? FMonatDatum.addDays(FMonatDatum.daysInMonth() - FMonatDatum.day())
                                                  : QDate();
    try {
        ImportRecords(words, [&](const TExchangeRecord &record) {
            const auto field = [&record](const char *name) { return record.Field(QString::fromLatin1(name)); };
            TIBSQL &sql = Statement(stInsertBewegdaten);
            const auto param = [&sql](const char *name) -> TIBXSQLVAR & {
                return sql.ParamByName(QString::fromLatin1(name));
            };
            const QString personalNr = field("Personalnummer");
            // Looked up here but judged only after the other fields. A record with both a
            // malformed amount and an unknown employee is reported for the amount, and its unknown
            // cost centre has been counted by then.
            const qint64 personalID = FindPersonalID(personalNr);
            param("AMONAT").SetAsInt64(FMonatID);
            // Abrechnungsjahr and Abrechnungsmonat are not read: every row
            // goes to the import's month.
            const QString anfang = field("Anfangsdatum");
            const QString ende = field("Enddatum");
            // With the file's dates the texts are parsed and a malformed one ends the import.
            // Without them the file decides only whether a date is set at all, and its text is
            // never parsed.
            if (FUseFileDates) {
                param("ANFANGSDATUM").SetAsDate(OptionalDate(record, "Anfangsdatum"));
                param("ENDDATUM").SetAsDate(OptionalDate(record, "Enddatum"));
            } else {
                param("ANFANGSDATUM").SetAsDate(anfang.isEmpty() ? QDate() : FMonatDatum);
                // monatEnde adds the days still left in the month: from 1 February 2024 that is 29
                // - 1 = 28 days, giving 29 February. It works from any day of the month, and an
                // invalid month date gives NULL.
                param("ENDDATUM").SetAsDate(ende.isEmpty() ? QDate() : monatEnde);
            }
            const QString kostenstelle = field("Kostenstelle");
            SetReference(param("KOSTENSTELLE"), kostenstellen.Note(kostenstelle, FindKostenstelleID(kostenstelle)));
            const QString ktr = field("Kostentraeger");
            SetReference(param("KOSTENTRAEGER"), kostentraeger.Note(ktr, FindKostentraegerID(ktr)));
            const QString lohnart = field("Lohnart");
            // The column holds the ID of the wage type's row, not its code. The code is noted as
            // it stands in the file; the padding happens inside the look-up.
            SetReference(param("LOHNART"), lohnarten.Note(lohnart, FindLohnartID(lohnart)));
            param("ARBEITSTAGE").SetAsNumeric(Amount(record, "Arbeitstage"));
            param("ARBEITSSTUNDEN").SetAsNumeric(Amount(record, "Arbeitsstunden"));
            param("VERGUETUNG").SetAsNumeric(Amount(record, "Verguetung"));
            param("UEBERSTUNDEN").SetAsNumeric(Amount(record, "Ueberstunden"));
            param("UEBERSTUNDENZUSCHLAG").SetAsNumeric(Amount(record, "Ueberstundenzuschlag"));
            // Client and import mark are set here because this importer does not go through Write:
            // there is no ID to choose between insert and update.
            param("MANDANTID").SetAsInt64(FMandantID);
            SetFlag(param("IMPORTIERT"), true);
            // A row needs its employee in the import's month; the table
            // would refuse it too, but in the engine's words.
            if (personalID == 0)
                throw Exception(QStringLiteral("Bewegdaten in Zeile %1: Die Personalnummer %2 gibt es im "
                                               "Abrechnungsmonat nicht.")
                                    .arg(record.Line)
                                    .arg(personalNr));
            // Despite its name the column takes the ID of the employee's row for this month, not
            // the personnel number from the file.
            param("PERSONALNUMMER").SetAsInt64(personalID);
            sql.ExecQuery();
            return Created;
        });
    } catch (...) {
        // The warnings are given on failure too, and they include the numbers of the record that
        // failed if its references had been looked up before the error.
        report();
        throw;
    }
    report();
}
