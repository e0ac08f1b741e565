#include "exchange/xml/ixmlkostentraegertype.h"

#include <iterator>

namespace {

// In the order of the enumeration of the fields.
constexpr const char *FieldNames[] = {
    "Kostentraeger", "Bezeichnung"
};

} // namespace

IXMLKostentraegerType::IXMLKostentraegerType()
    : TXMLRecord("Kostentraeger", FieldNames, std::size(FieldNames))
{
    static_assert(std::size(FieldNames) == fCount);
}
