/*
 * Hands the record name and the field names of a wage type to TXMLRecord.
 */
#include "exchange/xml/ixmllohnartentype.h"

#include <iterator>

namespace {

// In the order of the enumeration of the fields.
constexpr const char *FieldNames[] = {
    "Lohnart", "Bezeichnung", "Bezugsart", "VerarbeitungsKZ", "Buchungsart", "Faktor", "VerguetungVorschlagen",
    "Verguetungsvorschlag", "Lohnsatz", "LohnartSteuerpflichtigNach", "ANTraegtPauschalsteuer",
    "PauschalSteuersatz", "SVPflichtig", "Einmalzahlung", "Kostenstelle", "Kostentraeger"
};

} // namespace

IXMLLohnartenType::IXMLLohnartenType()
    : TXMLRecord("Lohnarten", FieldNames, std::size(FieldNames))
{
    // Compares only the counts, 16 each; a name in the wrong place would put values under another
    // field.
    static_assert(std::size(FieldNames) == fCount);
}
