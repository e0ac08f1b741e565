#pragma once
// One record element of an exchange file while it is written: the element
// name of its kind and one text per field element, in the order in which
// the file lists them. The typed accessors of the kinds (IXMLPersonalType
// and its siblings) fill it; the writer writes it whole, every field in
// this order whatever order they were set in, and a field that was not set
// as an empty element.
//
// A text holding a character that XML 1.0 does not allow is refused as it
// is set, with EXMLControlCharacter naming the field and the kind.

#include "platform/ibx/tibxsqlvar.h"

#include <QString>
#include <QStringList>

class TXMLRecord
{
public:
    TXMLRecord(const TXMLRecord &) = delete;
    TXMLRecord &operator=(const TXMLRecord &) = delete;

    const QString &Name() const { return FName; }
    qsizetype FieldCount() const { return FFieldNames.size(); }
    const QString &FieldName(qsizetype field) const { return FFieldNames.at(field); }
    const QString &Text(qsizetype field) const { return FTexts.at(field); }

    // Every field empty again.
    void Clear();

protected:
    // Count field names; names are ASCII, as every element name of the file.
    TXMLRecord(const char *name, const char *const *fieldNames, qsizetype count);
    ~TXMLRecord() = default;

    void SetText(qsizetype field, const QString &text);
    // In the value forms of the exchange file (ExchangeFormat).
    void SetDecimal(qsizetype field, const TNumeric &value);
    void SetInteger(qsizetype field, qint64 value);

private:
    QString FName;
    QStringList FFieldNames;
    QStringList FTexts;
};
