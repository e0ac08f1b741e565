#include "exchange/xml/ixmlkostenstellentype.h"

#include <iterator>

namespace {

// In the order of the enumeration of the fields.
constexpr const char *FieldNames[] = {
    "Kostenstelle", "Bezeichnung"
};

} // namespace

IXMLKostenstellenType::IXMLKostenstellenType()
    : TXMLRecord("Kostenstellen", FieldNames, std::size(FieldNames))
{
    static_assert(std::size(FieldNames) == fCount);
}
