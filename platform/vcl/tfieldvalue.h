#pragma once
// One stored field value as the dataset keeps it: null, a 64-bit integer,
// a double or a text. Each field type says which form it uses: integers and
// exact decimals (scaled) are integers, dates are Julian days, times are
// milliseconds since midnight, date-times are Julian day * 86400000 plus
// milliseconds; floats are doubles; strings and memos are texts.

#include <QString>

struct TFieldValue
{
    enum TKind : quint8 { vkNull, vkInt, vkFloat, vkText };

    TKind Kind = vkNull;
    qint64 Int = 0;
    double Float = 0;
    QString Text;

    static TFieldValue FromInt(qint64 v) { TFieldValue r; r.Kind = vkInt; r.Int = v; return r; }
    static TFieldValue FromFloat(double v) { TFieldValue r; r.Kind = vkFloat; r.Float = v; return r; }
    static TFieldValue FromText(const QString &v) { TFieldValue r; r.Kind = vkText; r.Text = v; return r; }

    bool IsNull() const { return Kind == vkNull; }
    bool operator==(const TFieldValue &o) const
    {
        if (Kind != o.Kind)
            return false;
        switch (Kind) {
        case vkInt: return Int == o.Int;
        case vkFloat: return Float == o.Float;
        case vkText: return Text == o.Text;
        default: return true;
        }
    }
    bool operator!=(const TFieldValue &o) const { return !(*this == o); }
};
