#include "exchange/xml/ixmlbenachrichtigungtype.h"

#include <iterator>

namespace {

// In the order of the enumeration of the fields.
constexpr const char *FieldNames[] = {
    "Art", "Nachricht"
};

} // namespace

IXMLBenachrichtigungType::IXMLBenachrichtigungType()
    : TXMLRecord("Benachrichtigung", FieldNames, std::size(FieldNames))
{
    static_assert(std::size(FieldNames) == fCount);
}
