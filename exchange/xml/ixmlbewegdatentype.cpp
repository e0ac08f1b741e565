/*
 * Hands the record name and the field names of a movement row to TXMLRecord.
 */
#include "exchange/xml/ixmlbewegdatentype.h"

#include <iterator>

namespace {

// In the order of the enumeration of the fields.
constexpr const char *FieldNames[] = {
    "Personalnummer", "Abrechnungsjahr", "Abrechnungsmonat", "Anfangsdatum", "Enddatum", "Kostenstelle",
    "Kostentraeger", "Lohnart", "Arbeitstage", "Arbeitsstunden", "Verguetung", "Ueberstunden",
    "Ueberstundenzuschlag"
};

} // namespace

IXMLBewegdatenType::IXMLBewegdatenType()
    : TXMLRecord("Bewegdaten", FieldNames, std::size(FieldNames))
{
    // Stops the build when a name is added without its constant; two swapped names still compile.
    static_assert(std::size(FieldNames) == fCount);
}
