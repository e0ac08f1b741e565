#pragma once
// Reads an exchange file in one pass into memory, before the import touches
// the database: the attributes of the document element and every element
// directly below it as a record (its name, the line of its start tag and
// its field elements). A field holds text only; its text is its character
// content, CR LF kept as written.
//
// Accepted: UTF-8 with or without a byte-order mark, UTF-16 with one, and
// a declared ISO-8859-1 or windows-1252. Refused as damaged, with
// EExchangeFileError naming the file, the reason, line and column, and
// nothing returned: a file that cannot be opened or is not well-formed, an
// element inside a field (at any depth, found without recursion), a
// document type definition or an entity reference (so no entity is ever
// expanded or fetched), and bytes after the document element that do not
// make whole characters.
//
// The records are kept packed (TExchangeRecordList), so a file of two
// hundred thousand records costs a few tens of MiB.

#include "exchange/xml/texchangerecordlist.h"
#include "platform/vcl/exception.h"

#include <QList>
#include <QPair>
#include <QString>

class EExchangeFileError : public Exception
{
public:
    using Exception::Exception;
};

struct TExchangeFile
{
    QString FileName;
    QString RootName; // "QOR-Kolvarendaten" in a file of ours
    // The document element's attributes in file order: name as written, value.
    QList<QPair<QString, QString>> Attributes;
    // Every child element of the document element, in file order.
    TExchangeRecordList Records;

    // Whether an attribute's name equals Name ignoring letter case.
    bool HasAttribute(const QString &name) const;
    // The value of the attribute named exactly Name; "" when there is none.
    QString Attribute(const QString &name) const;
};

TExchangeFile ReadExchangeFile(const QString &fileName);
