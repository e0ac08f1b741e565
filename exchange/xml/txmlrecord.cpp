/*
 * Keeps the names and texts of one record in two lists of equal length, matched by index; the
 * setters turn each value into text at once, ready for writing.
 */
#include "exchange/xml/txmlrecord.h"

#include "exchange/xml/exmlcontrolcharacter.h"
#include "exchange/xml/texchangeformat.h"

TXMLRecord::TXMLRecord(const char *name, const char *const *fieldNames, qsizetype count)
    : FName(QLatin1String(name))
{
    for (qsizetype field = 0; field < count; ++field)
        FFieldNames.append(QLatin1String(fieldNames[field]));
    FTexts.resize(count);
}

void TXMLRecord::Clear()
{
    for (QString &text : FTexts)
        text.clear();
}

void TXMLRecord::SetText(qsizetype field, const QString &text)
{
    // Checked before the assignment, so a refused text leaves the field's former text in place.
    if (EXMLControlCharacter::Contains(text))
        throw EXMLControlCharacter(FFieldNames.at(field), FName);
    FTexts[field] = text;
}

void TXMLRecord::SetDecimal(qsizetype field, const TNumeric &value)
{
    FTexts[field] = ExchangeFormat::FormatDecimal(value);
}

void TXMLRecord::SetInteger(qsizetype field, qint64 value)
{
    FTexts[field] = ExchangeFormat::FormatInteger(value);
}
