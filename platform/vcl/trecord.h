#pragma once
// One buffered row, packed into a single block of bytes: the row's identity
// (its bookmark), the value count, one cell byte per value telling its stored
// form, then the values one after the other in that form. Integers take the
// fewest bytes that hold them; text stays in the bytes it came in (the 8-bit
// code page, or UTF-8 from a Unicode connection) and becomes a QString only
// when it is read, and only text the code page cannot hold is kept as
// UTF-16. Moving a TRecord moves a pointer. TRecordWriter builds them.

#include "platform/vcl/tfieldvalue.h"

#include <memory>
#include <vector>

class TRecord
{
public:
    // The stored forms of a value.
    enum TCell : quint8 {
        cNull,
        cInt8, cInt16, cInt32, cInt64,
        cFloat,
        cAnsiShort, cAnsiLong, // 8-bit code page text after a one- or four-byte length
        cUtf8Short, cUtf8Long, // UTF-8 text after a one- or four-byte length
        cUtf16                 // a four-byte count of UTF-16 units, then the units
    };

    TRecord() = default;
    TRecord(qint64 id, const std::vector<TFieldValue> &values);

    bool IsEmpty() const { return !FData; }
    qint64 Id() const;
    int Count() const;
    TFieldValue Value(int index) const;
    bool IsNull(int index) const;
    void Unpack(std::vector<TFieldValue> &values) const;

private:
    friend class TRecordWriter;
    // The id, then the value count.
    static constexpr size_t HeaderBytes = sizeof(qint64) + sizeof(quint16);
    explicit TRecord(std::unique_ptr<quint8[]> data) : FData(std::move(data)) {}

    std::unique_ptr<quint8[]> FData;
};
