#include "exchange/xml/texchangerecordlist.h"

namespace {

// Numbers are written in 7 bits a byte, the highest bit saying that more
// follow; nearly every number of a record fits one byte.
void AppendNumber(QByteArray &data, quint64 value)
{
    while (value >= 0x80) {
        data.append(char(0x80 | (value & 0x7F)));
        value >>= 7;
    }
    data.append(char(value));
}

quint64 ReadNumber(const char *&at)
{
    quint64 value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = uchar(*at++);
        value |= quint64(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return value;
        shift += 7;
    }
}

} // namespace

TExchangeRecordList::TExchangeRecordList()
    : FNames(std::make_shared<QStringList>())
{
}

// A record's bytes: its kind, how many fields, each field's name and the
// length of its text in UTF-16 code units, the length of the UTF-8 bytes
// of all texts, those bytes.
void TExchangeRecordList::Append(int kind, qint64 line, const QString &texts,
                                 const std::vector<TExchangeRecord::TSpan> &spans)
{
    FStarts.append({FData.size(), line});
    AppendNumber(FData, quint64(kind));
    AppendNumber(FData, spans.size());
    for (const TExchangeRecord::TSpan &span : spans) {
        AppendNumber(FData, quint64(span.Name));
        AppendNumber(FData, quint64(span.Length));
    }
    const QByteArray utf8 = texts.toUtf8();
    AppendNumber(FData, quint64(utf8.size()));
    FData.append(utf8);
}

bool TExchangeRecordList::IsKind(qsizetype index, const QString &name) const
{
    const char *at = FData.constData() + FStarts.at(index).Offset;
    return FKinds.at(qsizetype(ReadNumber(at))).compare(name, Qt::CaseInsensitive) == 0;
}

TExchangeRecord TExchangeRecordList::at(qsizetype index) const
{
    const TStart &start = FStarts.at(index);
    const char *at = FData.constData() + start.Offset;
    TExchangeRecord record;
    record.Kind = FKinds.at(qsizetype(ReadNumber(at)));
    record.Line = start.Line;
    record.Names = FNames;
    const auto count = std::size_t(ReadNumber(at));
    record.Spans.reserve(count);
    int position = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int name = int(ReadNumber(at));
        const int length = int(ReadNumber(at));
        record.Spans.push_back({name, position, length});
        position += length;
    }
    const auto bytes = qsizetype(ReadNumber(at));
    record.Texts = QString::fromUtf8(at, bytes);
    return record;
}
