#include "platform/vcl/trecord.h"

#include <cstring>

// Layout in 64-bit words: [0] id, [1] value count, then ceil(count / 8)
// words of kind bytes, then one word per value, then the text (UTF-16).
namespace {

int KindWords(int count)
{
    return (count + 7) / 8;
}

} // namespace

TRecord::TRecord(qint64 id, const std::vector<TFieldValue> &values)
{
    const int count = int(values.size());
    size_t chars = 0;
    for (const TFieldValue &v : values) {
        if (v.Kind == TFieldValue::vkText)
            chars += size_t(v.Text.size());
    }
    const size_t fixed = 2 + size_t(KindWords(count)) + size_t(count);
    const size_t words = fixed + (chars * sizeof(char16_t) + 7) / 8;
    FData.reset(new quint64[words]);
    quint64 *d = FData.get();
    d[0] = quint64(id);
    d[1] = quint64(count);
    auto *kinds = reinterpret_cast<quint8 *>(d + 2);
    std::memset(kinds, 0, size_t(KindWords(count)) * 8);
    quint64 *slots = d + 2 + KindWords(count);
    auto *text = reinterpret_cast<char16_t *>(d + fixed);
    quint32 offset = 0;
    for (int i = 0; i < count; ++i) {
        const TFieldValue &v = values[size_t(i)];
        kinds[i] = v.Kind;
        switch (v.Kind) {
        case TFieldValue::vkInt:
            std::memcpy(&slots[i], &v.Int, 8);
            break;
        case TFieldValue::vkFloat:
            std::memcpy(&slots[i], &v.Float, 8);
            break;
        case TFieldValue::vkText: {
            const auto length = quint32(v.Text.size());
            std::memcpy(text + offset, v.Text.utf16(), length * sizeof(char16_t));
            slots[i] = (quint64(offset) << 32) | length;
            offset += length;
            break;
        }
        default:
            slots[i] = 0;
            break;
        }
    }
}

qint64 TRecord::Id() const
{
    return FData ? qint64(FData[0]) : 0;
}

int TRecord::Count() const
{
    return FData ? int(FData[1]) : 0;
}

bool TRecord::IsNull(int index) const
{
    if (!FData || index < 0 || index >= Count())
        return true;
    return reinterpret_cast<const quint8 *>(FData.get() + 2)[index] == TFieldValue::vkNull;
}

TFieldValue TRecord::Value(int index) const
{
    TFieldValue v;
    if (!FData || index < 0 || index >= Count())
        return v;
    const quint64 *d = FData.get();
    const int count = Count();
    const quint64 slot = d[2 + KindWords(count) + index];
    v.Kind = TFieldValue::TKind(reinterpret_cast<const quint8 *>(d + 2)[index]);
    switch (v.Kind) {
    case TFieldValue::vkInt:
        std::memcpy(&v.Int, &slot, 8);
        break;
    case TFieldValue::vkFloat:
        std::memcpy(&v.Float, &slot, 8);
        break;
    case TFieldValue::vkText: {
        const auto *text = reinterpret_cast<const QChar *>(d + 2 + KindWords(count) + count);
        v.Text = QString(text + (slot >> 32), qsizetype(slot & 0xffffffffu));
        break;
    }
    default:
        break;
    }
    return v;
}

void TRecord::Unpack(std::vector<TFieldValue> &values) const
{
    const int count = Count();
    values.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = Value(i);
}
