/*
 * Builds the drop-down lines for three coded columns and leads back from a code to its line or
 * from a line to its code. Items joins each row of a constant table into one line, and the list
 * functions keep the result for later calls. The lookups work on whatever list the caller passes
 * and rely on the colon as the end of the code.
 */
#include "app/masterdata/lohnartcodes.h"

#include <cstddef>

namespace {

struct TCode
{
    // Must hold no colon, because CodeOfItem cuts a line at its first one.
    const char *Code;
    const char *Beschreibung;
};

// N is deduced from the table, so a new row needs no count changed here. The lines keep the order
// of the rows.
template <std::size_t N> QStringList Items(const TCode (&codes)[N])
{
    QStringList items;
    items.reserve(int(N));
    // The texts are decoded as UTF-8 because of the umlauts, which occur even in a code such as
    // "ÜG".
    for (const TCode &code : codes)
        items << QString::fromUtf8(code.Code) + QStringLiteral(": ") + QString::fromUtf8(code.Beschreibung);
    return items;
}

const TCode Buchart[] = {
    {"FB", "Festbetrag"},
    {"G", "Gehalt"},
    {"MES", "Mengen/Stunden-Vergütung"},
    {"MEN", "Mengen-Vergütung"},
    {"STM", "Stunden/Mengen-Vergütung"},
    {"STD", "Stunden-Vergütung"},
    {"U", "Urlaubstage"},
    {"ZUM", "Zuschläge für Menge"},
    {"ZUS", "Zuschläge für Stunden"},
    {"RS", "Restschuld"},
    {"OB", "Ohne Betrag"},
    {"FM", "Formel"},
};

// The code "pauschal" is spelled out again as LohnartCodes::Pauschal in the header, so the two
// must change together.
const TCode Versteuerung[] = {
    {"nein", "keine Versteuerung"},
    {"Tabelle", "Lohnsteuertabelle"},
    {"pauschal", "pauschale Versteuerung"},
    {"DBA", "Doppelbesteuerungsabkommen"},
    {"ATE", "Auslandstätigkeitserlass"},
};

// The codes beginning with SFN switch the wage formula to the premium
// calculation; their texts name the premium and its tax-free ceiling.
const TCode VerarbKZ[] = {
    {"VWL", "VWL ohne Sparzulage"},
    {"ABB", "Abfindung, beitragsfrei"},
    {"ABA", "Abfindung, steuerpflichtiger Teil"},
    {"VB", "Verpflegungsbezug"},
    {"SG", "Sachbezug (geldwerter Vorteil)"},
    {"SB", "Sonstiger Bezug"},
    {"FG", "Fahrgeld (Fahrtkostenzuschuss)"},
    {"FGSB", "Fahrgeld als sonstiger Bezug"},
    {"VP", "Verpflegungspauschale"},
    {"ESZ", "Erschwerniszulage"},
    {"DOH", "Doppelte Haushaltsführung"},
    {"KG", "Krankengeldzuschuss"},
    {"HU", "Heimarbeiterzuschlag"},
    {"KUG", "Kurzarbeitergeld"},
    {"KKG", "Kurzarbeitergeld bei Krankheit"},
    {"KUV", "Kurzarbeit, Ausfallvergütung"},
    {"KUGF", "Kurzarbeitergeld an Feiertagen"},
    {"LFZ1", "Lohnfortzahlung - Kürzung nach Dreißigstel-Methode"},
    {"LFZ2", "Lohnfortzahlung - Kürzung nach Arbeitstagen"},
    {"LFZ3", "Lohnfortzahlung - Kürzung nach Stunden"},
    {"MUG", "Mutterschutzlohn"},
    {"ZMG", "Zuschuss zum Mutterschaftsgeld"},
    {"ANB", "Anwesenheitsprämie"},
    {"FIB", "Firmenbeitrag zur Gesundheitsförderung"},
    {"BMB", "Belegschaftsrabatt"},
    {"SFV", "Steuerfreie Verpflegungsmehraufwendungen"},
    {"SFT", "Steuerfreie Trinkgelder"},
    {"WGZ", "Wegegeld (Zulage)"},
    {"WGA", "Wegegeld (Auslöse)"},
    {"WGDRV", "Wegegeld, rentenversicherungspflichtig"},
    {"PKAG", "Private Krankenversicherung - Arbeitgeberzuschuss"},
    {"PKAN", "Private Krankenversicherung - Arbeitnehmerbeitrag"},
    {"PKAUF", "Private Krankenversicherung - Aufstockung"},
    {"EGUW", "Entgeltumwandlung"},
    {"NETTO", "Nettobetrag"},
    {"ZN", "Zuschuss netto"},
    {"ZNB", "Zuschuss netto, beitragspflichtig"},
    {"SFN1", "Nachtzuschlag 1 (20:00 - 6:00 Uhr) bis 25%"},
    {"SFN2", "Nachtzuschlag 2 (0:00 - 4:00 Uhr) bis 40%"},
    {"SFN3", "Sonntagszuschlag bis 50%"},
    {"SFN4", "Feiertagszuschlag 1 (ges. Feiertage, 31.12.) bis 125%"},
    {"SFN5", "Feiertagszuschlag 2 (Weihnachten, 01.05.) bis 150%"},
    {"SFN6", "Sonntagszuschlag + Nachtzuschlag 1 bis 75%"},
    {"SFN7", "Sonntagszuschlag + Nachtzuschlag 2 bis 90%"},
    {"SFN8", "Feiertagszuschlag 1 + Nachtzuschlag 1 bis 150%"},
    {"SFN9", "Feiertagszuschlag 1 + Nachtzuschlag 2 bis 165%"},
    {"SFN10", "Feiertagszuschlag 2 + Nachtzuschlag 1 bis 175%"},
    {"SFN11", "Feiertagszuschlag 2 + Nachtzuschlag 2 bis 190%"},
    {"AGKK", "Arbeitgeberzuschuss zur Krankenversicherung"},
    {"SKUG", "Saison-Kurzarbeitergeld"},
    {"SKUGF", "Saison-Kurzarbeitergeld an Feiertagen"},
    {"SKUKG", "Saison-Kurzarbeitergeld bei Krankheit"},
    {"SKUFB", "Saison-Kurzarbeitergeld, fiktives Entgelt"},
    {"ZWG", "Zuschuss-Wintergeld"},
    {"MWG", "Mehraufwands-Wintergeld"},
    {"ÜG", "Überstunden-Grundvergütung"},
    {"ÜGZ", "Überstundenzuschlag"},
    {"KW", "Kilometergeld"},
    {"BU", "Bauurlaub"},
    {"BUZ", "Bauurlaub, zusätzliches Urlaubsgeld"},
    {"BV", "Bereitschaftsvergütung"},
    {"BVZ", "Bereitschaftsvergütung, Zuschlag"},
    {"VOR", "Vorschuss"},
    {"LAG", "Lohnausgleich"},
    {"LAF", "Lohnausgleich an Feiertagen"},
    {"BT", "Bautage"},
};

} // namespace

namespace LohnartCodes {

const QStringList &BuchartItems()
{
    // Built on the first call and shared afterwards, so callers may keep the reference while the
    // program runs.
    static const QStringList items = Items(Buchart);
    return items;
}

const QStringList &VersteuerungItems()
{
    static const QStringList items = Items(Versteuerung);
    return items;
}

const QStringList &VerarbKZItems()
{
    static const QStringList items = QStringList{QString()} + Items(VerarbKZ);
    return items;
}

QString ItemOfCode(const QStringList &items, const QString &code)
{
    for (const QString &item : items) {
        // Passing the line's own length means the code is not cut before the comparison. The
        // isEmpty test keeps an empty code from matching the empty line of VerarbKZItems. The code
        // is not trimmed here, so "G " finds nothing.
        if (!code.isEmpty() && CodeOfItem(item, int(item.size())) == code)
            return item;
    }
    return QString();
}

QString ItemBeginningWith(const QStringList &items, const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // The colon makes the prefix a whole code: "SFN1" becomes "SFN1:", which passes over "SFN10:
    // ..." and "SFN11: ...". Trimming first lets a blank-padded "G   " still find "G: Gehalt".
    const QString prefix = trimmed + QLatin1Char(':');
    for (const QString &item : items) {
        if (item.startsWith(prefix))
            return item;
    }
    return QString();
}

QString CodeOfItem(const QString &item, int maxLength)
{
    // Only the first colon counts, so the times in "SFN1: Nachtzuschlag 1 (20:00 - 6:00 Uhr) bis
    // 25%" do no harm and the code is "SFN1". With maxLength 2 it would be "SF".
    return item.section(QLatin1Char(':'), 0, 0).left(maxLength);
}

} // namespace LohnartCodes
