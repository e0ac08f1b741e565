/*
 * Hands the record name and the field names of an employee to TXMLRecord.
 */
#include "exchange/xml/ixmlpersonaltype.h"

#include <iterator>

namespace {

// In the order of the enumeration of the fields.
constexpr const char *FieldNames[] = {
    "Personalnummer", "Anrede", "Titel", "Namenszusatz", "Vorsatzwort", "Name", "Vorname", "Staatsangehoerigkeit",
    "Strasse", "HausNummer", "Land", "PLZ", "Ort", "Ortsteil", "Zusatz", "Telefon", "Geburtsdatum", "Geschlecht",
    "Geburtsname", "VersicherungsNummer", "Geburtsort", "SteuerID", "Eintrittsdatum"
};

} // namespace

IXMLPersonalType::IXMLPersonalType()
    : TXMLRecord("Personal", FieldNames, std::size(FieldNames))
{
    // Both sides are 23; a field added on one side only does not compile, a changed order does.
    static_assert(std::size(FieldNames) == fCount);
}
