#pragma once
// One record of an exchange file as the import reads it: an element
// directly below the document element, the line of its start tag and its
// field elements, each a name and a text.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TExchangeRecord
{
    QString Kind; // the element's name as written in the file
    qint64 Line = 0;

    // The text of the first field element of exactly that name (letter case
    // counts); "" when the record has none.
    QString Field(const QString &name) const;
    // Whether the record's kind is Name, ignoring letter case.
    bool IsKind(const QString &name) const;
    // The field elements in file order: how many, the name of one as
    // written, its text.
    qsizetype FieldCount() const { return qsizetype(Spans.size()); }
    QString FieldName(qsizetype field) const { return Names->at(Spans.at(std::size_t(field)).Name); }
    QString FieldText(qsizetype field) const;

    // Where one field's name and text are kept.
    struct TSpan
    {
        int Name;
        int Start;
        int Length;
    };
    // The field names of the whole file, shared by its records.
    std::shared_ptr<const QStringList> Names;
    // The texts of the fields, one after the other, in file order.
    QString Texts;
    std::vector<TSpan> Spans;
};
