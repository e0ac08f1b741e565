#pragma once
// One buffered row, packed into a single block: a header with the row's
// identity (its bookmark) and value count, one kind byte per value, eight
// bytes per value (integer or double, or offset and length of a text) and
// the UTF-16 text of all text values. Moving a TRecord moves a pointer.

#include "platform/vcl/tfieldvalue.h"

#include <memory>
#include <vector>

class TRecord
{
public:
    TRecord() = default;
    TRecord(qint64 id, const std::vector<TFieldValue> &values);

    bool IsEmpty() const { return !FData; }
    qint64 Id() const;
    int Count() const;
    TFieldValue Value(int index) const;
    bool IsNull(int index) const;
    void Unpack(std::vector<TFieldValue> &values) const;

private:
    std::unique_ptr<quint64[]> FData;
};
