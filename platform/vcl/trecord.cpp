/*
 * Reads packed rows back into field values. The block holds an 8-byte id, a 2-byte count, the cell
 * bytes and then the values without padding or an offset table. A value is therefore found by
 * adding up the sizes of those before it; Unpack does this once for the whole row, Value anew for
 * each call. CellBytes and Decode must both match what TRecordWriter stores for a cell, or all
 * later values of the row are misread.
 */
#include "platform/vcl/trecord.h"

#include "platform/vcl/ansistring.h"
#include "platform/vcl/trecordwriter.h"

#include <cstring>

namespace {

// Copies the bytes because values lie at arbitrary offsets: in a record of one cell the first
// value starts at byte 11, where a cast pointer would be misaligned.
template <typename T>
T Read(const quint8 *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// What the value at P takes, its length word included.
size_t CellBytes(TRecord::TCell cell, const quint8 *p)
{
    switch (cell) {
    case TRecord::cInt8: return 1;
    case TRecord::cInt16: return 2;
    case TRecord::cInt32: return 4;
    case TRecord::cInt64:
    case TRecord::cFloat: return 8;
    case TRecord::cAnsiShort:
    case TRecord::cUtf8Short: return 1 + size_t(*p);
    case TRecord::cAnsiLong:
    case TRecord::cUtf8Long: return 4 + size_t(Read<quint32>(p));
    // The stored length counts UTF-16 units, not bytes: 5 units take 4 + 10 = 14 bytes.
    case TRecord::cUtf16: return 4 + 2 * size_t(Read<quint32>(p));
    // cNull has a cell byte but no bytes among the values.
    default: return 0;
    }
}

QString Utf16(const quint8 *p)
{
    const auto units = qsizetype(Read<quint32>(p));
    QString text(units, Qt::Uninitialized);
    std::memcpy(text.data(), p + 4, size_t(units) * sizeof(char16_t));
    return text;
}

TFieldValue Decode(TRecord::TCell cell, const quint8 *p)
{
    const auto *chars = reinterpret_cast<const char *>(p);
    switch (cell) {
    case TRecord::cInt8: return TFieldValue::FromInt(Read<qint8>(p));
    case TRecord::cInt16: return TFieldValue::FromInt(Read<qint16>(p));
    case TRecord::cInt32: return TFieldValue::FromInt(Read<qint32>(p));
    case TRecord::cInt64: return TFieldValue::FromInt(Read<qint64>(p));
    case TRecord::cFloat: return TFieldValue::FromFloat(Read<double>(p));
    // fromRawData wraps the record's bytes without copying them; the wrapper lives only for this
    // call.
    case TRecord::cAnsiShort: return TFieldValue::FromText(Ansi::Decode(QByteArray::fromRawData(chars + 1, *p)));
    case TRecord::cAnsiLong:
        return TFieldValue::FromText(Ansi::Decode(QByteArray::fromRawData(chars + 4, qsizetype(Read<quint32>(p)))));
    case TRecord::cUtf8Short: return TFieldValue::FromText(QString::fromUtf8(chars + 1, *p));
    case TRecord::cUtf8Long: return TFieldValue::FromText(QString::fromUtf8(chars + 4, qsizetype(Read<quint32>(p))));
    case TRecord::cUtf16: return TFieldValue::FromText(Utf16(p));
    default: return {};
    }
}

} // namespace

TRecord::TRecord(qint64 id, const std::vector<TFieldValue> &values)
{
    // Goes through the writer so that there is one packing routine; Finish throws above 65535
    // values.
    TRecordWriter writer;
    writer.Begin();
    for (const TFieldValue &value : values)
        writer.Add(value);
    *this = writer.Finish(id, int(values.size()));
}

qint64 TRecord::Id() const
{
    return FData ? Read<qint64>(FData.get()) : 0;
}

int TRecord::Count() const
{
    return FData ? int(Read<quint16>(FData.get() + sizeof(qint64))) : 0;
}

bool TRecord::IsNull(int index) const
{
    // An index outside the record counts as null, and so does any index of an empty record.
    if (!FData || index < 0 || index >= Count())
        return true;
    return FData[HeaderBytes + size_t(index)] == cNull;
}

TFieldValue TRecord::Value(int index) const
{
    const int count = Count();
    if (index < 0 || index >= count)
        return {};
    const quint8 *cells = FData.get() + HeaderBytes;
    const quint8 *p = cells + count;
    // With the cells cInt8, cAnsiShort holding "abc" and cInt32, index 2 skips 1 and then 1 + 3
    // bytes and reads 5 bytes after the first value.
    for (int i = 0; i < index; ++i)
        p += CellBytes(TCell(cells[i]), p);
    return Decode(TCell(cells[index]), p);
}

void TRecord::Unpack(std::vector<TFieldValue> &values) const
{
    const int count = Count();
    values.resize(size_t(count));
    // Past this test FData is set, since a record without a block counts 0 values.
    if (count == 0)
        return;
    const quint8 *cells = FData.get() + HeaderBytes;
    const quint8 *p = cells + count;
    for (int i = 0; i < count; ++i) {
        const auto cell = TCell(cells[i]);
        values[size_t(i)] = Decode(cell, p);
        p += CellBytes(cell, p);
    }
}
