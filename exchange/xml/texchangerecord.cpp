/*
 * Cuts field texts out of one shared string by start and length.
 */
#include "exchange/xml/texchangerecord.h"

QString TExchangeRecord::Field(const QString &name) const
{
    // The first match wins; a missing field and an empty one both give empty text.
    for (const TSpan &span : Spans)
        if (Names->at(span.Name) == name)
            return Texts.mid(span.Start, span.Length);
    return QString();
}

QString TExchangeRecord::FieldText(qsizetype field) const
{
    // The index counts this record's fields, not the shared names.
    const TSpan &span = Spans.at(std::size_t(field));
    return Texts.mid(span.Start, span.Length);
}

bool TExchangeRecord::IsKind(const QString &name) const
{
    return Kind.compare(name, Qt::CaseInsensitive) == 0;
}
