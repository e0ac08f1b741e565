#pragma once
// Reads an exchange file in one pass into memory, before the import touches
// the database: the attributes of the document element and every element
// directly below it as a record (its name, the line of its start tag and
// its field elements). Deeper elements are not records; the text of a
// field is its whole character content, CR LF kept as written.
//
// Accepted: UTF-8 with or without a byte-order mark, UTF-16 with one, and
// a declared ISO-8859-1 or windows-1252. External entities are never
// fetched. A file that cannot be opened or is not well-formed throws
// EExchangeFileError naming the file, the parser's reason, line and column;
// nothing is returned then.

#include "platform/vcl/exception.h"

#include <QList>
#include <QPair>
#include <QString>

class EExchangeFileError : public Exception
{
public:
    using Exception::Exception;
};

struct TExchangeRecord
{
    QString Kind; // the element's name as written in the file
    qint64 Line = 0;
    // The field elements in file order: name as written, text.
    QList<QPair<QString, QString>> Fields;

    // The text of the first field element of exactly that name (letter case
    // counts); "" when the record has none.
    QString Field(const QString &name) const;
    // Whether the record's kind is Name, ignoring letter case.
    bool IsKind(const QString &name) const;
};

struct TExchangeFile
{
    QString FileName;
    QString RootName; // "QOR-Kolvarendaten" in a file of ours
    // The document element's attributes in file order: name as written, value.
    QList<QPair<QString, QString>> Attributes;
    // Every child element of the document element, in file order.
    QList<TExchangeRecord> Records;

    // Whether an attribute's name equals Name ignoring letter case.
    bool HasAttribute(const QString &name) const;
    // The value of the attribute named exactly Name; "" when there is none.
    QString Attribute(const QString &name) const;
};

TExchangeFile ReadExchangeFile(const QString &fileName);
