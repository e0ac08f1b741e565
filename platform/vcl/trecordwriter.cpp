/*
 * Packs a row in two work buffers, the cell bytes in FCells and the values in FPayload, and copies
 * both behind a header into one block of exact size. Reserve appends a cell and makes room for its
 * value in one step, which keeps the buffers matched; NULL adds a cell only. Finish does not reset
 * the buffers, so Begin must come before each row.
 */
#include "platform/vcl/trecordwriter.h"

#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

template <typename T>
void Write(char *p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

template <typename T>
bool Fits(qint64 value)
{
    // Both limits are included: 127 is stored in one byte, 128 takes two.
    return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

} // namespace

void TRecordWriter::Begin()
{
    FCells.clear();
    // FPayload keeps its size and old bytes; FUsed alone tells how much of it belongs to the row.
    FUsed = 0;
}

char *TRecordWriter::Reserve(TRecord::TCell cell, size_t bytes)
{
    FCells.push_back(cell);
    // At least doubles the buffer: with 100 bytes, 90 of them used, a request for 20 makes it 200.
    // From 0 it grows to just what is needed.
    if (FUsed + bytes > FPayload.size())
        FPayload.resize(std::max(FPayload.size() * 2, FUsed + bytes));
    // Valid only until the next Reserve, whose resize may move the buffer.
    char *p = FPayload.data() + FUsed;
    FUsed += bytes;
    return p;
}

void TRecordWriter::AddNull()
{
    FCells.push_back(TRecord::cNull);
}

void TRecordWriter::AddInt(qint64 value)
{
    if (Fits<qint8>(value))
        Write(Reserve(TRecord::cInt8, 1), qint8(value));
    else if (Fits<qint16>(value))
        Write(Reserve(TRecord::cInt16, 2), qint16(value));
    else if (Fits<qint32>(value))
        Write(Reserve(TRecord::cInt32, 4), qint32(value));
    else
        Write(Reserve(TRecord::cInt64, 8), value);
}

void TRecordWriter::AddFloat(double value)
{
    Write(Reserve(TRecord::cFloat, 8), value);
}

void TRecordWriter::AddBytes(TRecord::TCell shortCell, TRecord::TCell longCell, const char *bytes, qsizetype length)
{
    const auto size = size_t(length);
    // 255 bytes still fit the one-byte length and take 256 in all; 256 bytes need the long form
    // and take 260.
    if (size <= std::numeric_limits<quint8>::max()) {
        char *p = Reserve(shortCell, 1 + size);
        Write(p, quint8(size));
        std::memcpy(p + 1, bytes, size);
    } else {
        char *p = Reserve(longCell, 4 + size);
        Write(p, quint32(size));
        std::memcpy(p + 4, bytes, size);
    }
}

void TRecordWriter::AddAnsi(const char *bytes, qsizetype length)
{
    AddBytes(TRecord::cAnsiShort, TRecord::cAnsiLong, bytes, length);
}

void TRecordWriter::AddUtf8(const char *bytes, qsizetype length)
{
    AddBytes(TRecord::cUtf8Short, TRecord::cUtf8Long, bytes, length);
}

void TRecordWriter::AddText(const QString &text)
{
    bool ok = false;
    const QByteArray bytes = Ansi::TryEncode(text, &ok);
    if (ok) {
        AddAnsi(bytes.constData(), bytes.size());
        return;
    }
    // Reached when the code page cannot hold the whole text. The count is in UTF-16 units, so a
    // character outside the basic plane counts as two.
    const auto units = size_t(text.size());
    char *p = Reserve(TRecord::cUtf16, 4 + units * sizeof(char16_t));
    Write(p, quint32(units));
    std::memcpy(p + 4, text.utf16(), units * sizeof(char16_t));
}

void TRecordWriter::Add(const TFieldValue &value)
{
    switch (value.Kind) {
    case TFieldValue::vkInt: AddInt(value.Int); break;
    case TFieldValue::vkFloat: AddFloat(value.Float); break;
    case TFieldValue::vkText: AddText(value.Text); break;
    default: AddNull(); break;
    }
}

TRecord TRecordWriter::Finish(qint64 id, int count)
{
    // Three values added with a count of 5 get two NULL cells. Values beyond the count are kept,
    // not cut off.
    if (FCells.size() < size_t(count))
        FCells.resize(size_t(count), TRecord::cNull);
    // Tested after the padding, as the header stores the final number of cells in 16 bits.
    if (FCells.size() > std::numeric_limits<quint16>::max())
        throw EDatabaseError(QStringLiteral("Ein Datensatz kann höchstens %1 Felder haben.")
                                 .arg(std::numeric_limits<quint16>::max()));
    const size_t cells = FCells.size();
    std::unique_ptr<quint8[]> data(new quint8[TRecord::HeaderBytes + cells + FUsed]);
    auto *p = reinterpret_cast<char *>(data.get());
    Write(p, id);
    Write(p + sizeof(qint64), quint16(cells));
    // An empty vector may return a null pointer, which memcpy must not be given even for 0 bytes.
    if (cells > 0)
        std::memcpy(p + TRecord::HeaderBytes, FCells.data(), cells);
    if (FUsed > 0)
        std::memcpy(p + TRecord::HeaderBytes + cells, FPayload.data(), FUsed);
    return TRecord(std::move(data));
}
